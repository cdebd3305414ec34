// Capitals as the program makes them: only the letters a..z change, so code
// page 437 characters above 127 stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

inline char UpperCaseLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperCaseLetter(c);
  return result;
}

}  // namespace orvane
