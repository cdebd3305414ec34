// Number reading: the number grammar of typed and stored text, scanned by
// hand rather than with strtod so that no locale, "INF", "NAN" or "0x" form
// slips in, and so that "D" works as an exponent letter. The decimal digits
// are then converted by std::from_chars on a normalised copy, which gives
// the correctly rounded double.
#include "platform/numbers/number_reading.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "platform/failure.h"

namespace orvane {
namespace {

// A hexadecimal constant holds one 16-bit word.
constexpr int kMaxHexDigits = 4;
constexpr unsigned kHexBase = 16;
constexpr unsigned kDecimalBase = 10;
// Significant digits handed to from_chars. No midpoint between two doubles
// has more than 767 significant digits, so keeping more than that and
// standing in for any further nonzero digits with one '1' rounds the same.
constexpr std::size_t kMaxKeptDigits = 800;
// Exponent digits are read with saturation at this magnitude, far beyond any
// double, so a huge exponent cannot overflow the arithmetic.
constexpr long long kExponentSaturation = 1'000'000'000;
// Powers of ten of the leading digit beyond this are out of any double's
// range either way (overflow above, zero below); from_chars decides within.
constexpr long long kMaxLeadingPower = 400;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + static_cast<int>(kDecimalBase);
  if (c >= 'a' && c <= 'f') return c - 'a' + static_cast<int>(kDecimalBase);
  return -1;
}

// "&H" at position: digits up to the first non-hex character.
NumberScan ScanHex(std::string_view text, std::size_t position) {
  NumberScan scan;
  scan.found = true;
  unsigned word = 0;
  int significant = 0;
  for (; position < text.size(); ++position) {
    const int digit = HexDigitValue(text[position]);
    if (digit < 0) break;
    if (significant == 0 && digit == 0) continue;  // leading zeros don't count
    if (++significant <= kMaxHexDigits) {
      word = word * kHexBase + static_cast<unsigned>(digit);
    }
  }
  scan.length = position;
  if (significant > kMaxHexDigits) {
    scan.overflow = true;
  } else {
    // The word is a two's-complement 16-bit value: &HFFFF is -1.
    scan.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
  }
  return scan;
}

std::size_t SkipDigits(std::string_view text, std::size_t position) {
  while (position < text.size() && IsDigit(text[position])) ++position;
  return position;
}

// The significant digits of integer_digits followed by fraction_digits,
// without leading zeros, cut to kMaxKeptDigits (plus a '1' for a nonzero
// remainder), and the power of ten of the first of them.
struct Significand {
  std::string digits;
  long long leading_power = 0;
};

Significand NormaliseDigits(std::string_view integer_digits, std::string_view fraction_digits) {
  Significand significand;
  bool nonzero_dropped = false;
  const auto integer_count = static_cast<long long>(integer_digits.size());
  auto take = [&](char digit, long long power) {
    if (significand.digits.empty()) {
      if (digit == '0') return;
      significand.leading_power = power;
    }
    if (significand.digits.size() < kMaxKeptDigits) {
      significand.digits.push_back(digit);
    } else if (digit != '0') {
      nonzero_dropped = true;
    }
  };
  for (std::size_t i = 0; i < integer_digits.size(); ++i) {
    take(integer_digits[i], integer_count - 1 - static_cast<long long>(i));
  }
  for (std::size_t i = 0; i < fraction_digits.size(); ++i) {
    take(fraction_digits[i], -1 - static_cast<long long>(i));
  }
  if (nonzero_dropped) significand.digits.push_back('1');
  return significand;
}

}  // namespace

NumberScan ScanNumber(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() && IsBlank(text[position])) ++position;

  if (position + 1 < text.size() && text[position] == '&' &&
      (text[position + 1] == 'H' || text[position + 1] == 'h')) {
    return ScanHex(text, position + 2);
  }

  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }
  const std::size_t integer_start = position;
  position = SkipDigits(text, position);
  const std::string_view integer_digits = text.substr(integer_start, position - integer_start);
  std::string_view fraction_digits;
  if (position < text.size() && text[position] == '.') {
    const std::size_t fraction_start = position + 1;
    position = SkipDigits(text, fraction_start);
    fraction_digits = text.substr(fraction_start, position - fraction_start);
  }
  if (integer_digits.empty() && fraction_digits.empty()) {
    return {};  // a sign or point alone is no number
  }

  long long exponent = 0;
  if (position < text.size() && IsExponentLetter(text[position])) {
    std::size_t exponent_position = position + 1;
    bool exponent_negative = false;
    if (exponent_position < text.size() &&
        (text[exponent_position] == '+' || text[exponent_position] == '-')) {
      exponent_negative = text[exponent_position] == '-';
      ++exponent_position;
    }
    // Without a digit the letter belongs to the text after the number.
    if (exponent_position < text.size() && IsDigit(text[exponent_position])) {
      for (; exponent_position < text.size() && IsDigit(text[exponent_position]);
           ++exponent_position) {
        if (exponent < kExponentSaturation) {
          exponent = exponent * kDecimalBase + (text[exponent_position] - '0');
        }
      }
      if (exponent_negative) exponent = -exponent;
      position = exponent_position;
    }
  }

  NumberScan scan;
  scan.found = true;
  scan.length = position;
  const Significand significand = NormaliseDigits(integer_digits, fraction_digits);
  if (significand.digits.empty()) {
    return scan;  // zero, whatever the exponent
  }
  const long long leading_power = significand.leading_power + exponent;
  if (leading_power > kMaxLeadingPower) {
    scan.overflow = true;
    return scan;
  }
  if (leading_power < -kMaxLeadingPower) {
    return scan;  // underflow reads as zero
  }

  // digits x 10^(power of the last digit), e.g. "15e-1" for 1.5.
  const long long last_power =
      leading_power - (static_cast<long long>(significand.digits.size()) - 1);
  const std::string normalised = significand.digits + "e" + std::to_string(last_power);
  double magnitude = 0;
  const auto result = std::from_chars(normalised.data(), normalised.data() + normalised.size(),
                                      magnitude, std::chars_format::scientific);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range above one means too large; below one, too small to be seen.
    if (leading_power > 0) scan.overflow = true;
    return scan;
  }
  scan.value = negative ? -magnitude : magnitude;
  return scan;
}

double NumericValue(std::string_view text) {
  const NumberScan scan = ScanNumber(text);
  if (scan.overflow) Fail(kErrOverflow);
  return scan.value;
}

std::optional<std::int16_t> RoundedInteger(double value) {
  constexpr double kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int16_t>::max();
  // Anything beyond one past the limits cannot round into range; checking it
  // first also keeps the rounding below exact. NaN fails every comparison.
  if (!(value >= kLowest - 1 && value <= kHighest + 1)) return std::nullopt;
  const double below = std::floor(value);
  const double fraction = value - below;
  constexpr double kHalf = 0.5;
  const bool below_is_odd = std::fmod(below, 2) != 0;
  double rounded = below;
  if (fraction > kHalf || (fraction == kHalf && below_is_odd)) {
    rounded = below + 1;  // above the half, or a tie with an odd number below
  }
  if (rounded < kLowest || rounded > kHighest) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::int16_t ToInteger(double value) {
  const std::optional<std::int16_t> rounded = RoundedInteger(value);
  if (!rounded) Fail(kErrOverflow);
  return *rounded;
}

}  // namespace orvane
