// The text forms of items in the settings and project files, one item per
// line: a text between double quotes, an integer in decimal, a real with up to
// 16 significant digits. Reading is forgiving so a hand-edited file loses
// nothing: a text is what lies between the line's first and last double
// quote (a line without quotes is taken whole, trimmed), and a number is the
// leading number of its line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/text_file.h"

namespace orvane {

std::string TextItemLine(std::string_view text);
std::string IntegerItemLine(std::int16_t value);
std::string RealItemLine(double value);

std::string TextOfItemLine(std::string_view line);
// Fails with code 6 when the number does not fit a real.
double RealOfItemLine(std::string_view line);
// Rounded halves to even; fails with code 6 outside the 16-bit range.
std::int16_t IntegerOfItemLine(std::string_view line);

// Reads a file's items one line each; a file that ends before an item
// fails with code 62.
class ItemReader {
 public:
  explicit ItemReader(const std::filesystem::path& path) : file_(path) {}
  void Text(std::string& value) { value = TextOfItemLine(file_.ReadRequiredLine()); }
  void Real(double& value) { value = RealOfItemLine(file_.ReadRequiredLine()); }
  void Integer(std::int16_t& value) { value = IntegerOfItemLine(file_.ReadRequiredLine()); }

 private:
  TextFileReader file_;
};

}  // namespace orvane
