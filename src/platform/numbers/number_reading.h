// Number reading: turning typed or stored text into numbers. The leading part
// of a text that forms a number is taken (blanks, sign, digits, point,
// exponent with E or D, or "&H" and hex digits) and the rest left to the
// caller; a real becomes a 16-bit integer by rounding halves to even.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {

struct NumberScan {
  double value = 0;        // 0 when nothing was found or on overflow
  std::size_t length = 0;  // characters taken, leading blanks included; 0 when not found
  bool found = false;      // the text starts with a number
  bool overflow = false;   // the number is beyond the range of its type
};

// Reads the number at the start of text. Grammar: blanks (spaces, tabs);
// then either [+-] digits [. digits] (one digit at least) with an optional
// exponent [EeDd][+-]digits, or "&H" / "&h" and up to four significant hex
// digits read as a 16-bit two's-complement value. An exponent letter that no
// digit follows is not part of the number. Underflow reads as 0.
NumberScan ScanNumber(std::string_view text);

// The numeric value of a typed text: 0 when it does not start with a number;
// fails with kErrOverflow when the number is out of range.
double NumericValue(std::string_view text);

// A real as a 16-bit integer: rounded to nearest, halves to even; fails with
// kErrOverflow when the result is outside -32768..32767 or value is NaN.
std::int16_t ToInteger(double value);
// The same rounding, with no value instead of a failure when out of range.
std::optional<std::int16_t> RoundedInteger(double value);

}  // namespace orvane
