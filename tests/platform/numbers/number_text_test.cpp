// Tests of the written number forms: the file forms of reals and integers
// (including that what is written reads back), plain screen numbers, format
// masks and hex text.
#include "platform/numbers/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/numbers/number_reading.h"

namespace orvane {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();

struct RealCase {
  double value;
  const char* expected;
};

TEST(NumberFileText, WritesRealsInPlainOrExponentForm) {
  const RealCase cases[] = {
      {2, "2"},
      {100, "100"},
      {1.25, "1.25"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {0.001, ".001"},
      {-0.125, "-.125"},
      {1e15, "1000000000000000"},
      {1e16, "1D+16"},
      {-1e16, "-1D+16"},
      {1.5e20, "1.5D+20"},
      {2.5e-20, "2.5D-20"},
      {0, "0"},
      {-0.0, "0"},
      // The shortest digits of the double, not its longer binary expansion.
      {0.56, ".56"},
      {0.07, ".07"},
      {1.0 / 3, ".3333333333333333"},
      // Seventeen shortest digits are rounded to sixteen, carrying upwards.
      {0.1 + 0.2, ".3"},
      {std::nextafter(2.0, 0.0), "2"},
      {1.9999999999999998e-17, "2D-17"},
      {123456789012345678.0, "1.234567890123457D+17"},
      // Edges of the plain form: 16 places before the point, last digit at 1e-16.
      {1234567890123456.0, "1234567890123456"},
      {0.1234567890123456, ".1234567890123456"},
      {1e-16, ".0000000000000001"},
      {1e-17, "1D-17"},
      {1.5e-16, "1.5D-16"},
      {0.01234567890123456, "1.234567890123456D-02"},
      // Three-digit exponents and the ends of the double range.
      {1e100, "1D+100"},
      {kSmallestSubnormal, "5D-324"},
      // Rounding up would pass the largest double and never read back.
      {kLargest, "1.797693134862315D+308"},
      // Never produced by reading; written harmlessly.
      {kInfinity, "0"},
      {kNaN, "0"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(FileNumberText(c.value), c.expected) << "value " << c.value;
  }
}

TEST(NumberFileText, WritesIntegersAsPlainDigits) {
  const struct {
    int value;
    const char* expected;
  } cases[] = {{768, "768"}, {-5, "-5"}, {0, "0"}, {32767, "32767"}, {-32768, "-32768"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FileIntegerText(c.value), c.expected);
  }
}

// A double that a decimal of at most 16 digits stands for has a file form
// that reads back as exactly that double.
TEST(NumberFileText, SixteenDigitValuesReadBackExactly) {
  std::mt19937_64 generator(20240611);
  std::uniform_int_distribution<std::int64_t> mantissa(1, 9'999'999'999'999'999);
  std::uniform_int_distribution<int> exponent(-340, 290);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int i = 0; i < 400; ++i) {
    const std::string decimal = (sign(generator) != 0 ? "-" : "") +
                                std::to_string(mantissa(generator)) + "e" +
                                std::to_string(exponent(generator));
    double value = 0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    EXPECT_EQ(NumericValue(FileNumberText(value)), value) << decimal;
  }
  const double edges[] = {1e-300,  kSmallestSubnormal,
                          1e-310,  0.1,
                          1.0 / 3, -2.0 / 3,
                          2.5e-20, 1e16,
                          1e15,    123.456,
                          -0.001,  1e308};
  for (double value : edges) {
    EXPECT_EQ(NumericValue(FileNumberText(value)), value) << value;
  }
}

// Any double reads back within the 16-digit rounding, and what is read back
// then survives further writes and reads unchanged.
TEST(NumberFileText, AnyDoubleReadsBackWithinSixteenDigits) {
  constexpr double kSixteenDigitError = 5e-16 + std::numeric_limits<double>::epsilon() / 2;
  std::mt19937_64 generator(7);
  int checked = 0;
  while (checked < 400) {
    const double value = std::bit_cast<double>(generator());
    if (!std::isfinite(value) || std::fabs(value) > 1e308) continue;
    ++checked;
    const double read_back = NumericValue(FileNumberText(value));
    EXPECT_LE(std::fabs(read_back - value),
              std::fabs(value) * kSixteenDigitError + kSmallestSubnormal)
        << FileNumberText(value);
    EXPECT_EQ(NumericValue(FileNumberText(read_back)), read_back) << FileNumberText(value);
  }
  // The largest doubles too: a file holding one must still be readable.
  for (double value : {kLargest, -kLargest, std::nextafter(kLargest, 0.0)}) {
    EXPECT_NO_THROW(NumericValue(FileNumberText(value))) << FileNumberText(value);
  }
}

TEST(NumberBareText, BlankOrMinusBeforeAndBlankAfter) {
  const RealCase cases[] = {
      {0.5, " .5 "}, {-2, "-2 "},       {768, " 768 "},     {0, " 0 "},
      {-0.0, " 0 "}, {1e16, " 1D+16 "}, {-0.125, "-.125 "}, {0.1 + 0.2, " .3 "},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(BareNumberText(c.value), c.expected) << "value " << c.value;
  }
}

// Every digit that reads back as the value, laid out as the plain number.
TEST(NumberBareText, ExactFormHoldsEveryDigit) {
  const RealCase cases[] = {
      {393701 * 1e-6, " .39370099999999997 "},
      {-(393701 * 1e-6), "-.39370099999999997 "},
      {0.393701, " .393701 "},
      {std::nextafter(3.0, 4.0), " 3.0000000000000004 "},
      {0.1 + 0.2, " .30000000000000004 "},
      {1e16, " 1D+16 "},
      {2.5e-20, " 2.5D-20 "},
      {0, " 0 "},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(ExactBareNumberText(c.value), c.expected) << "value " << c.value;
    EXPECT_EQ(NumericValue(ExactBareNumberText(c.value)), c.value) << ExactBareNumberText(c.value);
  }
}

TEST(NumberMaskedText, RoundsIntoARightAlignedField) {
  const struct {
    double value;
    const char* mask;
    const char* expected;
  } cases[] = {
      {12.5, "##.###", "12.500"},
      {0, "##.###", " 0.000"},
      {600, "####", " 600"},
      {3, "#", "3"},
      // Ties round away from zero on the decimal digits, as a person rounds,
      // even where the double lies just below the tie (0.15, 2.675).
      {2.0625, "##.###", " 2.063"},
      {1.2345, "##.###", " 1.235"},
      {-0.0005, "##.###", "-0.001"},
      {2.5, "####", "   3"},
      {0.5, "#", "1"},
      {0.15, "####.#", "   0.2"},
      {-2.45, "####.#", "  -2.5"},
      {2.675, "##.##", " 2.68"},
      {0.1 + 0.2, "##.###", " 0.300"},
      // Below 1 a zero stands before the point; a rounded zero has no sign.
      {0.025, "##.###", " 0.025"},
      {-0.25, "##.###", "-0.250"},
      {0.4, "#", "0"},
      {-0.0001, "##.###", " 0.000"},
      {-0.4, "#", "0"},
      // Too wide, the sign included or after a carry: in full behind "%".
      {9.9995, "##.###", "10.000"},
      {99.9996, "##.###", "%100.000"},
      {-12.5, "##.###", "%-12.500"},
      {123.456, "##.###", "%123.456"},
      {10, "#", "%10"},
      {-1, "#", "%-1"},
      {10000, "####", "%10000"},
      {9999.96, "####.#", "%10000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskedNumberText(c.value, c.mask), c.expected)
        << "value " << c.value << " mask " << c.mask;
  }
}

TEST(NumberMaskedText, HugeValuesAreWrittenInFullDigits) {
  EXPECT_EQ(MaskedNumberText(1e300, "##.###"), "%1" + std::string(300, '0') + ".000");
  EXPECT_EQ(MaskedNumberText(-kLargest, "#"), "%-17976931348623157" + std::string(292, '0'));
  EXPECT_EQ(MaskedNumberText(kSmallestSubnormal, "##.###"), " 0.000");
}

TEST(NumberHexText, SixteenBitWordInCapitalDigits) {
  const struct {
    int value;
    const char* expected;
  } cases[] = {
      {768, "300"},     {-1, "FFFF"},    {0, "0"},         {10, "A"},
      {-12272, "D010"}, {32767, "7FFF"}, {-32768, "8000"}, {0x10300, "300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexText(c.value), c.expected) << "value " << c.value;
  }
}

}  // namespace
}  // namespace orvane
