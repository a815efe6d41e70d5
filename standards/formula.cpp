// SPDX-License-Identifier: MIT
#include "standards/formula.h"

#include "mode/values.h"

namespace vorelta {
namespace {

constexpr int64_t kLargestSize = 65536;

}  // namespace

std::optional<std::string> formulaRequestProblem(std::string_view formula,
                                                 int64_t width, int64_t height,
                                                 Rational rate,
                                                 bool interlaced) {
  const int64_t fewestLines = interlaced ? 2 : 1;
  if (width < 1 || width > kLargestSize || height < fewestLines ||
      height > kLargestSize) {
    return "a " + std::string(formula) +
           " mode is 1 to 65536 pixels wide and high";
  }
  if (rate.overflowed() || !(Rational(0) < rate) || Rational(1000) < rate) {
    return "a " + std::string(formula) +
           " mode's refresh rate is above 0 and at most 1000 Hz";
  }
  return std::nullopt;
}

std::string formulaModeName(int64_t width, int64_t height, bool interlaced,
                            Rational rate, std::string_view formula) {
  // The rate in thousandths, as the names of the other modes give it.
  std::string name = std::to_string(width) + "x" + std::to_string(height);
  if (interlaced) name += 'i';
  name += " @ ";
  name += thousandthsText((rate * Rational(1000)).roundHalfUp());
  name += " Hz, ";
  name += formula;
  return name;
}

}  // namespace vorelta
