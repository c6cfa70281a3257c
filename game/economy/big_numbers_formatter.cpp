#include "game/economy/big_numbers_formatter.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {
namespace {

// "{0:0.00}" of a non-negative float: 7 significant digits first, then two
// decimals. Rounding the printed digits, not the binary value, is what makes
// 1.235f (1.2350000143...) and 12.345f (12.3450002...) land on ...4 and ...5
// as a person reading the digits expects.
std::string TwoDecimals(float q) {
  char sci[32];
  std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(q));  // d.dddddde+XX
  std::string digits;
  digits.reserve(7);
  digits += sci[0];
  for (int i = 2; i < 8; ++i) digits += sci[i];
  const int exponent = std::atoi(sci + 9);  // after the 'e'
  int intDigits = exponent + 1;             // digits before the decimal point
  if (intDigits < 1) {
    digits.insert(0, static_cast<size_t>(1 - intDigits), '0');
    intDigits = 1;
  }
  const size_t keep = static_cast<size_t>(intDigits) + 2;
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  const bool roundUp = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    bool carry = true;
    for (size_t i = keep; carry && i > 0;) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        carry = false;
      }
    }
    if (carry) {
      digits.insert(0, 1, '1');
      ++intDigits;
    }
  }
  size_t lead = 0;  // "0.xx" keeps one integer digit
  while (lead + 1 < static_cast<size_t>(intDigits) && digits[lead] == '0') ++lead;
  return digits.substr(lead, static_cast<size_t>(intDigits) - lead) + "." +
         digits.substr(static_cast<size_t>(intDigits), 2);
}

// The two abbreviated forms, or an empty string when x is below a thousand.
std::string Abbreviated(float x) {
  const float millions = x / BigNumbersFormatter::M_VALUE;
  if (millions >= 1.0f) return TwoDecimals(millions) + "M";
  const float thousands = x / BigNumbersFormatter::K_VALUE;
  if (thousands >= 1.0f) return TwoDecimals(thousands) + "K";
  return {};
}

}  // namespace

std::string BigNumbersFormatter::FormatValue(int value) {
  std::string text = Abbreviated(static_cast<float>(value));
  return text.empty() ? std::to_string(value) : text;
}

std::string BigNumbersFormatter::FormatValue(float value) {
  if (std::isnan(value)) return "0";
  if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
  std::string text = Abbreviated(value);
  if (!text.empty()) return text;
  // Below a thousand, but possibly far below any int: truncate as a double.
  const double whole = std::trunc(static_cast<double>(value));
  if (whole == 0.0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

}  // namespace game
