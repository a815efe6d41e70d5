# SPDX-License-Identifier: MIT
# fish completion for vorelta: the options of --help, and file names for
# FILE: any file for a conversion (timing files have no fixed extension),
# MGA.MON records (*.mon, MGA.MON) with -d.

# Whether the words before the one being completed ask for decoding.
function __vorelta_decoding
    for word in (commandline -opc)[2..-1]
        switch $word
            case --
                return 1
            case --decode
                return 0
            case '--*'
            case '-*d*'
                return 0
        end
    end
    return 1
end

# The files that may hold MGA.MON records, and directories to go on into,
# that begin with the word being completed.
function __vorelta_monitor_files
    for path in (commandline -ct)*
        if test -d $path
            echo $path/
        else if string match -qir -- '\.mon$' $path
            echo $path
        end
    end
end

complete -c vorelta -s d -l decode -d 'the way back: MGA.MON records into timing records'
complete -c vorelta -s o -l output -r -F -d 'write to FILE, whole or not at all'
complete -c vorelta -s a -l append -r -F -d 'add the records at the end of FILE'
complete -c vorelta -l from -x -a 'timing mon edid modeline mode' -d 'the notation read'
complete -c vorelta -l mode -x -d 'convert the mode named, with no FILE'
complete -c vorelta -l to -x -a 'timing mon modeline list' -d 'the notation written'
complete -c vorelta -l pick -x -d 'convert only the modes chosen'
complete -c vorelta -s q -l quiet -d 'give no warnings'
complete -c vorelta -l strict -d 'end with status 2 when a warning was given'
complete -c vorelta -l snap -d 'write the counts of the one standard mode that fits the digits'
complete -c vorelta -s h -l help -d 'show the help and exit'
complete -c vorelta -l version -d 'show the version and exit'
# Any file for a conversion, as fish offers by default; with -d only these.
complete -c vorelta -n __vorelta_decoding -f -a '(__vorelta_monitor_files)'
