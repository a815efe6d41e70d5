// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_TERMINAL_H_
#define VORELTA_PLATFORM_TERMINAL_H_

// What this header declared is in the console unit now.
#include "platform/console.h"

#endif  // VORELTA_PLATFORM_TERMINAL_H_
