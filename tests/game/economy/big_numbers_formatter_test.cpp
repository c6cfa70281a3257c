/*
 * Pins the text FormatValue gives for int and float amounts. Below 1000 the number is printed
 * whole, from 1000 it is divided down with two decimals and a K, and from 1000000 with an M.
 */
#include "game/economy/big_numbers_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace game {
namespace {

TEST(BigNumbersFormatter, FormatsWholeNumbers) {
  struct Case {
    int value;
    const char* text;
  };
  // 1235 rounds up to 1.24K, while 999999 keeps its K and reads 1000.00K instead of moving up to
  // 1.00M. Negative amounts are not shortened, down to the smallest int.
  const Case cases[] = {
      {0, "0"},           {999, "999"},         {1000, "1.00K"},        {1234, "1.23K"},
      {1235, "1.24K"},    {999999, "1000.00K"}, {1000000, "1.00M"},     {1500000, "1.50M"},
      {12345, "12.35K"},  {1005, "1.01K"},      {-5, "-5"},             {-12345, "-12345"},
      {100000, "100.00K"}, {2147483647, "2147.48M"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(BigNumbersFormatter::FormatValue(c.value), c.text) << c.value;
}

TEST(BigNumbersFormatter, FormatsFloatsTheSameWayAndTruncatesSmallOnes) {
  struct Case {
    float value;
    const char* text;
  };
  // The fraction is cut, not rounded, so 999.9 stays at 999, and -0.7 becomes 0 with no minus
  // sign.
  const Case cases[] = {
      {0.0f, "0"},          {999.9f, "999"},     {-0.7f, "0"},          {-3.9f, "-3"},
      {1234.0f, "1.23K"},   {1500000.0f, "1.50M"}, {-3.0e9f, "-3000000000"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(BigNumbersFormatter::FormatValue(c.value), c.text) << c.value;
}

TEST(BigNumbersFormatter, CountingPastAThousandSwitchesToTheShortForm) {
  EXPECT_EQ(BigNumbersFormatter::FormatValue(999), "999");
  EXPECT_EQ(BigNumbersFormatter::FormatValue(1000), "1.00K");
  EXPECT_EQ(BigNumbersFormatter::FormatValue(1100), "1.10K");
}

TEST(BigNumbersFormatter, HugeFloatsStayReadable) {
  const std::string text = BigNumbersFormatter::FormatValue(std::numeric_limits<float>::infinity());
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.back(), 'M');
  EXPECT_EQ(text.find("inf"), std::string::npos);
}

}  // namespace
}  // namespace game
