/*
 * Tests number-to-text conversion. FloatToDotStr prints the shortest digits that read back to the
 * same value. It uses plain digits from 1e-6 up to just below 1e21, and exponent form with an
 * explicit sign otherwise. Negative zero prints as "0", and NaN and the infinities print by name.
 * The float overload finds its shortest digits in single precision, and IntToDotStr prints an
 * integer the way its nearest double prints.
 */
#include "runtime/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace quintra::test {
namespace {

TEST(NumberText, DoublesPrintTheEcmaScriptWay) {
  // 9007199254740993 cannot be held exactly in a double, so it rounds to 2^53 before it is
  // printed.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-42, "-42"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.5, "1.5"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {1.5e21, "1.5e+21"},
      {1e-6, "0.000001"},
      {1.25e-6, "0.00000125"},
      {1e-7, "1e-7"},
      {-2.5e-7, "-2.5e-7"},
      {4294967295.0, "4294967295"},
      {3.141592653589793, "3.141592653589793"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      // Large integers stay in plain digits up to 21 of them.
      {9007199254740992.0, "9007199254740992"},
      {9007199254740993.0, "9007199254740992"},
      {9223372036854775808.0, "9223372036854776000"},
      {1e20, "100000000000000000000"},
      {999999999999999900000.0, "999999999999999900000"},
      {-1e21, "-1e+21"},
      {1.0000000000000001e21, "1.0000000000000001e+21"},
      {1.2345e21, "1.2345e+21"},
      // Around the small end of the plain layout.
      {9.999999999999997e-7, "9.999999999999997e-7"},
      {1.5e-6, "0.0000015"},
      {1.5e-7, "1.5e-7"},
      {1.23e-18, "1.23e-18"},
      {-0.5, "-0.5"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (auto [x, text] : cases) {
    EXPECT_EQ(FloatToDotStr(x), text);
    // NaN and the infinities have no round trip through strtod to check.
    if (std::isfinite(x)) {
      EXPECT_EQ(std::strtod(text, nullptr), x) << text;
    }
  }
}

TEST(NumberText, SinglesPrintTheirOwnShortestText) {
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {16777216.0f, "16777216"},
      {1e-7f, "1e-7"},
      {3.4028235e38f, "3.4028235e+38"},
      {-0.0f, "0"},
      // Whole floats past 2^24 lie further apart than 1: the shortest text
      // ends in zeros, not in the value's exact digits.
      {123456792.0f, "123456790"},
      {-16777218.0f, "-16777218"},
      {16777215.0f, "16777215"},
  };
  for (auto [x, text] : cases) {
    EXPECT_EQ(FloatToDotStr(x), text);
    // Every single-precision text must read back through strtof to exactly the same float.
    EXPECT_EQ(std::strtof(text, nullptr), x) << text;
  }
}

// Integers print as the double nearest to them would, exact or not.
TEST(NumberText, IntegersPrintAsTheirNearestDouble) {
  const int64_t cases[] = {0,
                           1,
                           -1,
                           65535,
                           INT32_MIN,
                           (int64_t{1} << 53) - 1,
                           int64_t{1} << 53,
                           (int64_t{1} << 53) + 1,
                           -(int64_t{1} << 53) - 1,
                           std::numeric_limits<int64_t>::max(),
                           std::numeric_limits<int64_t>::min()};
  // Past 2^53 the conversion to double rounds, so 2^53+1 must print as 9007199254740992 in both
  // functions.
  for (int64_t n : cases) EXPECT_EQ(IntToDotStr(n), FloatToDotStr(static_cast<double>(n))) << n;
  // INT64_MAX rounds to 2^63 as a double, and its shortest round-trip text ends in zeros.
  EXPECT_EQ(IntToDotStr(std::numeric_limits<int64_t>::max()), "9223372036854776000");
  EXPECT_EQ(IntToDotStr(-42), "-42");
}

}  // namespace
}  // namespace quintra::test
