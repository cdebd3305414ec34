// Number text: how the program writes numbers, in the settings and project
// files (file forms), on the screen as plain numbers (with a blank before a
// non-negative value and one after) and in fixed-width format masks such as
// "##.###", plus the hexadecimal form of a 16-bit value.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// A real in file form: no blanks, "-" when negative, rounded to 16
// significant digits with trailing zeros dropped; no zero before the point
// (".5"); exponent form d1.d2..dnD+XX when the value is very large or very
// small (1e16 is "1D+16", 2.5e-20 is "2.5D-20"); zero (and -0) is "0".
std::string FileNumberText(double value);

// An integer in file form: decimal digits, "-" when negative, no blanks.
std::string FileIntegerText(int value);

// A plain number on the screen: a blank before a non-negative value (a minus
// sign otherwise), the digits of the file form, then one blank: " .5 ".
std::string BareNumberText(double value);

// A plain number with all the digits that read back as the value (17 at
// most), for where two values whose plain numbers look alike must be told
// apart: .39370099999999997 beside .393701. The same text as BareNumberText
// when 16 digits hold the value.
std::string ExactBareNumberText(double value);

// A number in a format mask of '#' digit places with at most one '.': a
// right-aligned field as wide as the mask with the mask's decimals, rounded
// half away from zero; a zero before the point when the value is below 1 and
// the mask has a point. A value too wide for the field is written in full
// (with the mask's decimals) behind a "%".
std::string MaskedNumberText(double value, std::string_view mask);

// The value as an unsigned 16-bit number in capital hex digits without
// leading zeros: 768 is "300", -1 is "FFFF".
std::string HexText(int value);

}  // namespace orvane
