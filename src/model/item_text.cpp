// Text forms of file items.
#include "model/item_text.h"

#include "platform/numbers/number_reading.h"
#include "platform/numbers/number_text.h"

namespace orvane {
namespace {

// Writes items as file lines and reads them back. Texts are wrapped in quotes without escaping,
// which works because reading cuts at the outermost quotes; numbers go through the shared number
// routines.
constexpr char kQuote = '"';

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  std::size_t first = text.find_first_not_of(kBlanks);
  // A blank line has no first character to cut from, so it yields an empty text.
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string TextItemLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.push_back(kQuote);
  line.append(text);
  line.push_back(kQuote);
  return line;
}

std::string IntegerItemLine(std::int16_t value) { return FileIntegerText(value); }

std::string RealItemLine(double value) { return FileNumberText(value); }

std::string TextOfItemLine(std::string_view line) {
  std::size_t first = line.find(kQuote);
  if (first == std::string_view::npos) return std::string(Trimmed(line));
  // Searching from the end keeps inner quotes: "A"B" reads as A"B.
  std::size_t last = line.rfind(kQuote);
  // With a single quote, everything after it is the text, blanks included.
  if (last == first) return std::string(line.substr(first + 1));
  return std::string(line.substr(first + 1, last - first - 1));
}

double RealOfItemLine(std::string_view line) { return NumericValue(line); }

std::int16_t IntegerOfItemLine(std::string_view line) { return ToInteger(NumericValue(line)); }

}  // namespace orvane
