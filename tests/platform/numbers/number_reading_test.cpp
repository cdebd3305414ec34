// Tests of number reading: the grammar of the leading number in a text
// (length taken, exponent letters, hex words, texts without a number,
// out-of-range values), long digit strings, and rounding reals to integers.
#include "platform/numbers/number_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/failure.h"

namespace orvane {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The length counts from the start of the text, leading blanks included: "  -3.25xyz" gives 7. On
// overflow, found stays true and the length still covers the whole number, but the value is 0.
struct ScanCase {
  const char* text;
  double value;
  std::size_t length;
  bool found;
  bool overflow;
};

// The text comes separately from the case because the long ones are built at run time; those cases
// leave their own text field empty. Messages show at most 40 characters of it.
void ExpectScan(const std::string& text, const ScanCase& expected) {
  const NumberScan scan = ScanNumber(text);
  const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
  // Exact comparison, with no tolerance, since the reading must be correctly rounded. As -0 equals
  // 0, the sign of a zero isn't checked.
  EXPECT_EQ(scan.value, expected.value) << '"' << shown << '"';
  EXPECT_EQ(scan.length, expected.length) << '"' << shown << '"';
  EXPECT_EQ(scan.found, expected.found) << '"' << shown << '"';
  EXPECT_EQ(scan.overflow, expected.overflow) << '"' << shown << '"';
}

TEST(NumberReading, TakesTheLeadingNumber) {
  // The scan takes the longest valid start and leaves the rest: "1E+" gives 1 with length 1. "&H"
  // alone already counts as a number, 0, but "&" doesn't, and a sign before "&H" isn't accepted.
  // Hex words of 0x8000 and above turn negative: &HD010 is 53264, less 65536 gives -12272.
  // Overflow depends on the value, not on the size of the exponent, so "0E99999" is plainly 0.
  const ScanCase cases[] = {
      {"12.5", 12.5, 4, true, false},
      {"  -3.25xyz", -3.25, 7, true, false},
      {"\t+.5", 0.5, 4, true, false},
      {"7.", 7, 2, true, false},
      {"-0", 0, 2, true, false},
      {"1,2", 1, 1, true, false},
      {"1.2.3", 1.2, 3, true, false},
      {"12 34", 12, 2, true, false},
      {"0X1P4", 0, 1, true, false},
      // Exponents with E or D in either case.
      {"1E3", 1000, 3, true, false},
      {"1e3", 1000, 3, true, false},
      {"1D3", 1000, 3, true, false},
      {"25d-2", 0.25, 5, true, false},
      {"2.5E+2", 250, 6, true, false},
      {".5D+1 mm", 5, 5, true, false},
      // An exponent letter without digits is left to the text that follows.
      {"1E", 1, 1, true, false},
      {"1E+", 1, 1, true, false},
      {"1Dx", 1, 1, true, false},
      {"1 E3", 1, 1, true, false},
      // Hex words, two's complement, leading zeros not counted.
      {"&H300", 768, 5, true, false},
      {"&HFFFF", -1, 6, true, false},
      {"&hd010", -12272, 6, true, false},
      {"&H7FFF", 32767, 6, true, false},
      {"&H8000", -32768, 6, true, false},
      {"&H0000FFFF", -1, 10, true, false},
      {" &H12 rest", 18, 5, true, false},
      {"&H", 0, 2, true, false},
      {"&HG", 0, 2, true, false},
      {"&H10000", 0, 7, true, true},
      // No number.
      {"", 0, 0, false, false},
      {"   ", 0, 0, false, false},
      {"abc", 0, 0, false, false},
      {"INF", 0, 0, false, false},
      {"NAN", 0, 0, false, false},
      {"-", 0, 0, false, false},
      {".", 0, 0, false, false},
      {"+.E5", 0, 0, false, false},
      {"E5", 0, 0, false, false},
      {"&", 0, 0, false, false},
      {"-&H10", 0, 0, false, false},
      // The ends of the double range: overflow fails, underflow is zero.
      {"5E-324", std::numeric_limits<double>::denorm_min(), 6, true, false},
      {"1.7976931348623157D+308", std::numeric_limits<double>::max(), 23, true, false},
      {"1.797693134862316D+308", 0, 22, true, true},
      {"1E400", 0, 5, true, true},
      {"-1D999", 0, 6, true, true},
      {"1E99999999999999999999", 0, 22, true, true},
      {"1E-400", 0, 6, true, false},
      {"2E-324", 0, 6, true, false},
      {"0E99999", 0, 7, true, false},
  };
  for (const ScanCase& c : cases) {
    ExpectScan(c.text, c);
  }
}

// Digits and exponent must be weighed together: ten thousand ones with E-9999 is about 1.11,
// although the digits alone would overflow. Likewise, a 1 behind 9,999 zeros after the point is
// brought back to 1 by E10000.
TEST(NumberReading, LongDigitStringsAreCorrectlyRounded) {
  constexpr std::size_t kLong = 10'000;
  // This is 2^53 + 1, where doubles lie 2 apart, so its neighbours end in 992 and 994. The exact
  // tie goes to 992, but a 1 after a thousand zeros lifts it to 994, so no digit may be ignored
  // however far back it stands.
  const std::string kTieDigits = "9007199254740993";  // halfway between two doubles
  const std::string kFarZeros(1'000, '0');
  const struct {
    std::string text;
    ScanCase expected;
  } cases[] = {
      {std::string(kLong, '1') + "E-9999", {"", 1.1111111111111112, kLong + 6, true, false}},
      {"1" + std::string(kLong, '0') + "E-10000", {"", 1, kLong + 8, true, false}},
      {"." + std::string(kLong - 1, '0') + "1E10000", {"", 1, kLong + 7, true, false}},
      {"0." + std::string(kLong, '0'), {"", 0, kLong + 2, true, false}},
      {std::string(kLong, '9'), {"", 0, kLong, true, true}},
      // A tie goes to the even neighbour; a nonzero digit far behind breaks it.
      {kTieDigits, {"", 9007199254740992.0, 16, true, false}},
      {kTieDigits + "." + kFarZeros, {"", 9007199254740992.0, 1'017, true, false}},
      {kTieDigits + "." + kFarZeros + "1", {"", 9007199254740994.0, 1'018, true, false}},
  };
  for (const auto& c : cases) {
    ExpectScan(c.text, c.expected);
  }
}

// Text without a number gives 0 and trailing text is ignored; neither is a failure.
TEST(NumberReading, NumericValueFailsOnOverflowOnly) {
  EXPECT_EQ(NumericValue(" 12.5mm"), 12.5);
  EXPECT_EQ(NumericValue("abc"), 0);
  EXPECT_EQ(NumericValue("&HFFFF"), -1);
  for (const char* text : {"1E400", "&H10000"}) {
    try {
      NumericValue(text);
      ADD_FAILURE() << text << " did not fail";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kErrOverflow) << text;
    }
  }
}

TEST(NumberToInteger, RoundsHalvesToEven) {
  const struct {
    double value;
    std::int16_t expected;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {62.5, 62},
      {63.5, 64},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {0.49999999999999994, 0},
      {2.5000000000000004, 3},
      {-7.6, -8},
      {32767.4, 32767},
      {32766.5, 32766},
      {-32767.5, -32768},
      {-32768.5, -32768},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToInteger(c.value), c.expected) << "value " << c.value;
  }
}

TEST(NumberToInteger, OutOfRangeFailsWithOverflow) {
  // 32767.5 fails because its even neighbour is 32768, one past the top. NaN needs its own care:
  // every ordered comparison with it is false, so a test for "too small or too large" alone would
  // let it pass.
  const double values[] = {32767.5, 32768,     -32768.50000000001, -32769, 1e10,
                           -1e300,  kInfinity, -kInfinity,         kNaN};
  for (double value : values) {
    try {
      ToInteger(value);
      ADD_FAILURE() << value << " did not fail";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kErrOverflow) << value;
    }
  }
}

}  // namespace
}  // namespace orvane
