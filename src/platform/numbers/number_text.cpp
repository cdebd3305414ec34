// Number text: the file forms, plain screen numbers, format masks and hex
// text. All real forms start from the shortest decimal digits that read back
// as the same double, so 0.56 is written as .56 and not as the binary
// value's longer expansion; rounding is then done on that digit string.
#include "platform/numbers/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace orvane {
namespace {

// A real keeps at most this many significant digits in its file form.
constexpr std::size_t kMaxSignificantDigits = 16;
// Plain (non-exponent) file form is used while the last digit's power of ten
// is at least this and the number has at most kMaxSignificantDigits places
// before the point.
constexpr int kLowestPlainPower = -16;
// The exponent of the exponent form has at least this many digits (D+05).
constexpr std::size_t kMinExponentDigits = 2;
// Room for any double in shortest scientific form ("-2.2250738585072014e-308").
constexpr std::size_t kShortestTextCapacity = 32;
// Room for a 16-bit value in hex digits.
constexpr std::size_t kHexTextCapacity = 8;
constexpr int kHexBase = 16;
constexpr char kExponentLetter = 'D';
constexpr char kMaskPoint = '.';
constexpr char kOverflowMark = '%';

// A non-negative value as significant digits d1..dn (no leading or trailing
// zeros) and the power of ten of d1: value = d1.d2..dn x 10^exponent.
// Zero has no digits.
struct Decimal {
  std::string digits;
  long exponent = 0;
};

void DropTrailingZeros(Decimal& decimal) {
  while (!decimal.digits.empty() && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
  }
}

// The shortest digits that read back as magnitude (finite, not negative).
Decimal ShortestDecimal(double magnitude) {
  Decimal decimal;
  if (magnitude == 0 || !std::isfinite(magnitude)) {
    return decimal;
  }
  std::array<char, kShortestTextCapacity> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                     std::chars_format::scientific);
  const char* cursor = text.data();
  const char* const end = written.ptr;
  for (; cursor != end && *cursor != 'e'; ++cursor) {
    if (*cursor != '.') {
      decimal.digits.push_back(*cursor);
    }
  }
  if (cursor != end) {
    ++cursor;  // the 'e'
    if (cursor != end && *cursor == '+') {
      ++cursor;  // from_chars takes a '-' but not a '+'
    }
    int exponent = 0;
    std::from_chars(cursor, end, exponent);
    decimal.exponent = exponent;
  }
  DropTrailingZeros(decimal);
  return decimal;
}

// Rounds to the first `keep` digits, a 5 or more in the first dropped digit
// rounding up in magnitude. keep may be zero or negative (rounding to a power
// of ten above the first digit).
void RoundDigits(Decimal& decimal, long keep) {
  if (keep >= static_cast<long>(decimal.digits.size())) {
    return;
  }
  if (keep < 0) {
    decimal.digits.clear();  // all digits lie below the rounding half-unit
    return;
  }
  const auto kept = static_cast<std::size_t>(keep);
  const bool up = decimal.digits[kept] >= '5';
  decimal.digits.resize(kept);
  if (up) {
    std::size_t position = kept;
    while (position > 0 && decimal.digits[position - 1] == '9') {
      decimal.digits[--position] = '0';
    }
    if (position > 0) {
      ++decimal.digits[position - 1];
    } else {
      // All nines (or nothing kept): the carry makes a new leading 1.
      decimal.digits.insert(decimal.digits.begin(), '1');
      ++decimal.exponent;
    }
  }
  DropTrailingZeros(decimal);
  if (decimal.digits.empty()) {
    decimal.exponent = 0;
  }
}

std::string ExponentForm(const Decimal& decimal) {
  std::string text(1, decimal.digits.front());
  if (decimal.digits.size() > 1) {
    text += '.';
    text.append(decimal.digits, 1);
  }
  text += kExponentLetter;
  text += decimal.exponent < 0 ? '-' : '+';
  std::string exponent_digits = std::to_string(std::labs(decimal.exponent));
  if (exponent_digits.size() < kMinExponentDigits) {
    exponent_digits.insert(0, kMinExponentDigits - exponent_digits.size(), '0');
  }
  return text + exponent_digits;
}

// Whether the digits stand for more than any double can hold.
bool ExceedsLargestDouble(const Decimal& decimal) {
  if (decimal.digits.empty() || decimal.exponent < std::numeric_limits<double>::max_exponent10) {
    return false;
  }
  std::string text = decimal.digits.substr(0, 1) + "." + decimal.digits.substr(1) + "e" +
                     std::to_string(decimal.exponent);
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc::result_out_of_range;
}

// The digits of a file form: rounded to 16 significant digits, except that
// the largest doubles, which rounding up would carry past the range of a
// double, keep their first 16 digits so the file can still be read back.
Decimal FileDigits(double magnitude) {
  Decimal decimal = ShortestDecimal(magnitude);
  Decimal rounded = decimal;
  RoundDigits(rounded, static_cast<long>(kMaxSignificantDigits));
  if (!ExceedsLargestDouble(rounded)) return rounded;
  decimal.digits.resize(std::min(decimal.digits.size(), kMaxSignificantDigits));
  DropTrailingZeros(decimal);
  return decimal;
}

// The digits in the file form's layout, without a sign. The plain form
// reaches one place lower for each digit beyond the file form's 16, so the
// exact form of a value differs from its file form only in its last digits.
std::string MagnitudeText(const Decimal& decimal) {
  if (decimal.digits.empty()) {
    return "0";
  }
  const auto digit_count = static_cast<long>(decimal.digits.size());
  const long extra_digits = std::max(0L, digit_count - static_cast<long>(kMaxSignificantDigits));
  const long places_before_point = decimal.exponent + 1;
  const long last_digit_power = places_before_point - digit_count;
  if (last_digit_power < kLowestPlainPower - extra_digits ||
      places_before_point > static_cast<long>(kMaxSignificantDigits)) {
    return ExponentForm(decimal);
  }
  if (places_before_point <= 0) {
    return "." + std::string(static_cast<std::size_t>(-places_before_point), '0') + decimal.digits;
  }
  const auto integer_places = static_cast<std::size_t>(places_before_point);
  if (integer_places >= decimal.digits.size()) {
    return decimal.digits + std::string(integer_places - decimal.digits.size(), '0');
  }
  return decimal.digits.substr(0, integer_places) + "." + decimal.digits.substr(integer_places);
}

}  // namespace

std::string FileNumberText(double value) {
  if (!std::isfinite(value)) {
    return "0";  // readers never produce these; keep the file readable
  }
  std::string magnitude = MagnitudeText(FileDigits(std::fabs(value)));
  // -0 is not below zero, so it comes out as plain "0".
  return (value < 0 ? "-" : "") + magnitude;
}

std::string ExactBareNumberText(double value) {
  if (!std::isfinite(value)) return BareNumberText(value);
  const bool negative = value < 0;
  return (negative ? "-" : " ") + MagnitudeText(ShortestDecimal(std::fabs(value))) + " ";
}

std::string FileIntegerText(int value) { return std::to_string(value); }

std::string BareNumberText(double value) {
  const bool negative = std::isfinite(value) && value < 0;
  return (negative ? "-" : " ") + FileNumberText(std::fabs(value)) + " ";
}

std::string MaskedNumberText(double value, std::string_view mask) {
  const std::size_t width = mask.size();
  const std::size_t point = mask.find(kMaskPoint);
  const bool has_point = point != std::string_view::npos;
  const std::size_t decimals = has_point ? width - point - 1 : 0;

  Decimal decimal = ShortestDecimal(std::isfinite(value) ? std::fabs(value) : 0.0);
  // Keep the digits down to the mask's last decimal place.
  RoundDigits(decimal, decimal.exponent + 1 + static_cast<long>(decimals));

  // The rounded value as a whole number of the mask's smallest unit, with at
  // least one digit before the point.
  std::string units = decimal.digits.empty() ? std::string("0") : decimal.digits;
  if (!decimal.digits.empty()) {
    const long trailing_zeros = decimal.exponent + 1 + static_cast<long>(decimals) -
                                static_cast<long>(decimal.digits.size());
    if (trailing_zeros > 0) {
      units.append(static_cast<std::size_t>(trailing_zeros), '0');
    }
  }
  if (units.size() < decimals + 1) {
    units.insert(0, decimals + 1 - units.size(), '0');
  }

  // A value that rounds to zero shows no minus sign.
  std::string text = (value < 0 && !decimal.digits.empty()) ? "-" : "";
  text.append(units, 0, units.size() - decimals);
  if (has_point) {
    text += kMaskPoint;
    text.append(units, units.size() - decimals, decimals);
  }
  if (text.size() > width) {
    return kOverflowMark + text;
  }
  return std::string(width - text.size(), ' ') + text;
}

std::string HexText(int value) {
  // Taken modulo 2^16, so negative values show their two's-complement form.
  const auto word = static_cast<std::uint16_t>(value);
  std::array<char, kHexTextCapacity> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), word, kHexBase);
  std::string result(text.data(), written.ptr);
  for (char& digit : result) {
    if (digit >= 'a' && digit <= 'f') {
      digit = static_cast<char>(digit - 'a' + 'A');
    }
  }
  return result;
}

}  // namespace orvane
