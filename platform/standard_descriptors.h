// SPDX-License-Identifier: MIT
#ifndef VORELTA_PLATFORM_STANDARD_DESCRIPTORS_H_
#define VORELTA_PLATFORM_STANDARD_DESCRIPTORS_H_

namespace vorelta {

/// Called first thing: puts the null device on each of descriptors 0, 1
/// and 2 that is not open, so that no file opened later gets one of their
/// numbers (an input file taken for standard output, records written into
/// a file opened for reading). Returns the error that writes to standard
/// output are to report when it was not open (EBADF, "Bad file
/// descriptor"; on Windows ERROR_INVALID_HANDLE), else 0.
int settleStandardDescriptors();

/// The error that reading standard input is to report when it was not open
/// when the program started (as settleStandardDescriptors found it), else
/// 0: the null device put in its place is no input to take as empty.
int standardInputError();

}  // namespace vorelta

#endif  // VORELTA_PLATFORM_STANDARD_DESCRIPTORS_H_
