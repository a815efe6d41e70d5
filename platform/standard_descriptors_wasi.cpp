// SPDX-License-Identifier: MIT
#include "platform/standard_descriptors.h"

// The page's loader always gives the program its three streams.
namespace vorelta {

int settleStandardDescriptors() { return 0; }

int standardInputError() { return 0; }

}  // namespace vorelta
