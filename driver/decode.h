// SPDX-License-Identifier: MIT
#ifndef VORELTA_DRIVER_DECODE_H_
#define VORELTA_DRIVER_DECODE_H_

#include <string_view>

#include "text/input_stream.h"
#include "text/output_stream.h"

namespace vorelta {

/// Decodes every MGA.MON record of `in`, in input order, into a timing
/// record on `out` that converts back to it; records are parted by an empty
/// line. A record that is not decoded gives one warning on `warnings`
/// ("FILE:LINE:COL: warning: ..."), unless that is null, and the walk goes
/// on. Returns how many records were not decoded.
int decodeRecords(InputStream& in, std::string_view fileName, OutputStream& out,
                  OutputStream* warnings);

}  // namespace vorelta

#endif  // VORELTA_DRIVER_DECODE_H_
