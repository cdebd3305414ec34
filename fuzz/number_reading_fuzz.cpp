// Fuzzing the number reader: any bytes as the text of a typed or stored
// number. Besides not crashing, the reader must agree with the C library's
// correctly rounded strtod on the decimal part it took, never give a value
// beyond a real's range, fail only with overflow, and round to integers as
// it says (nearest, halves to even, nothing outside 16 bits). The first
// eight bytes, taken as a double, also go through the integer rounding, so
// NaN, infinities and values at the limits get there too.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "platform/failure.h"
#include "platform/numbers/number_reading.h"

namespace orvane::fuzz {
namespace {

bool IsHexForm(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first != std::string_view::npos && text.substr(first).starts_with("&") &&
         text.size() > first + 1 && (text[first + 1] == 'H' || text[first + 1] == 'h');
}

// The scanned decimal text as strtod reads it: D is the exponent letter E.
void CheckAgainstStrtod(std::string_view text, const NumberScan& scan) {
  std::string copy(text.substr(0, scan.length));
  for (char& c : copy) {
    if (c == 'D' || c == 'd') c = 'e';
  }
  char* end = nullptr;
  errno = 0;
  const double expected = std::strtod(copy.c_str(), &end);
  Require(end == copy.c_str() + copy.size(), "strtod takes the whole scanned number");
  if (std::isinf(expected)) {
    Require(scan.overflow, "a number beyond a real's range is an overflow");
  } else if (std::fabs(expected) < DBL_MIN) {
    // Below the normal range the reader gives zero ("underflow reads as 0").
    Require(!scan.overflow, "a tiny number is no overflow");
    Require(scan.value == 0 || scan.value == expected, "a tiny number reads as 0 or itself");
  } else {
    Require(!scan.overflow, "a number in range is no overflow");
    Require(scan.value == expected, "the value is the correctly rounded double");
  }
}

void CheckRounding(double value) {
  const std::optional<std::int16_t> rounded = RoundedInteger(value);
  int code = 0;
  std::int16_t integer = 0;
  try {
    integer = ToInteger(value);
  } catch (const Failure& failure) {
    code = failure.code();
  }
  if (!rounded) {
    Require(code == kErrOverflow, "a value that rounds out of range is an overflow");
    Require(std::isnan(value) || std::fabs(value) >= std::numeric_limits<std::int16_t>::max(),
            "only values at the limits or beyond round out of range");
    return;
  }
  Require(code == 0 && integer == *rounded, "ToInteger gives what RoundedInteger gives");
  const double distance = std::fabs(*rounded - value);
  Require(distance <= 0.5, "the integer is the nearest one");
  if (distance == 0.5) Require(*rounded % 2 == 0, "a half rounds to the even integer");
}

}  // namespace
}  // namespace orvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  using namespace orvane::fuzz;
  const std::string_view text = BytesOf(data, size);
  const NumberScan scan = ScanNumber(text);
  Require(scan.length <= text.size(), "the scan stays inside the text");
  Require(scan.found == (scan.length > 0), "a number found took characters");
  Require(std::isfinite(scan.value), "the value is finite");
  if (!scan.found || scan.overflow) Require(scan.value == 0, "no number and overflow read as 0");
  if (scan.found) {
    if (IsHexForm(text)) {
      Require(scan.value == std::trunc(scan.value) && std::fabs(scan.value) <= 32768,
              "a hex constant is a 16-bit word");
    } else {
      CheckAgainstStrtod(text, scan);
    }
  }

  try {
    const double value = NumericValue(text);
    Require(!scan.overflow && value == scan.value, "NumericValue is the scan's value");
  } catch (const Failure& failure) {
    Require(scan.overflow && failure.code() == kErrOverflow, "NumericValue fails only on overflow");
  }

  CheckRounding(scan.value);
  double raw = 0;
  if (size >= sizeof raw) {
    std::memcpy(&raw, data, sizeof raw);
    CheckRounding(raw);
  }
  return 0;
}
