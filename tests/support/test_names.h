// Readable names for the cases of parameterised tests, so a test run prints
// "Drawings/KnobImport.GivesTheSampleSegments/knob_mm" rather than bytes.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace orvane::testing {

// text with every character a test name cannot hold made '_' ("knob_mm.dxf"
// gives "knob_mm_dxf").
inline std::string TestNameOf(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return name;
}

// A file name as a test name, without its extension.
inline std::string TestNameOfFile(std::string_view file) {
  return TestNameOf(file.substr(0, file.rfind('.')));
}

}  // namespace orvane::testing
