#pragma once
// BigNumbersFormatter: the short text of a balance. Below a thousand the
// plain number; from a thousand "1.23K", from a million "1.50M".
//
// The quotient is a single-precision float taken to 7 significant digits
// and then rounded to two decimals, a dropped part of one half or more going
// away from zero (1235 -> "1.24K", 999999 -> "1000.00K"). The decimal
// separator is '.'. Negative values are never abbreviated.

#include <string>

namespace game {

class BigNumbersFormatter {
 public:
  static constexpr float K_VALUE = 1000.0f;
  static constexpr float M_VALUE = 1000000.0f;

  static std::string FormatValue(int value);
  // The same rule; below a thousand the value truncated toward zero. Not a
  // number reads "0"; infinities are taken as the largest finite float.
  static std::string FormatValue(float value);

  BigNumbersFormatter() = delete;
};

}  // namespace game
