// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_INTERRUPT_H_
#define VORELTA_PLATFORM_INTERRUPT_H_

// What this header declared is in the console unit now.
#include "platform/console.h"

#endif  // VORELTA_PLATFORM_INTERRUPT_H_
