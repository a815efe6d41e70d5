# SPDX-License-Identifier: MIT
# The shell completions, each where its shell looks for the completions of
# installed programs.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vorelta.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vorelta COMPONENT program)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/_vorelta
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        COMPONENT program)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vorelta.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
        COMPONENT program)
