// SPDX-License-Identifier: MIT
#include "platform/console.h"

namespace vorelta {

void setUpConsole() {}

void restoreConsole() {}

}  // namespace vorelta
