// Project files: a project (header and segments) as a text file NAME.PRJ in
// the working folder, 9 + 7n lines for n segments, in the item forms of the
// settings file. Names are always made by NormalizeProjectName, so a project
// can never be read or written outside the working folder.
#pragma once

#include <string>
#include <string_view>

#include "model/records.h"

namespace orvane {

inline constexpr std::string_view kProjectExtension = ".PRJ";
inline constexpr std::size_t kMaxProjectBaseName = 8;

// Up to eight letters and digits from the start of the name, then ".PRJ":
// "part1" -> "part1.PRJ", "my-part" -> "my.PRJ", "?" -> ".PRJ".
std::string NormalizedProjectName(std::string_view name);
void NormalizeProjectName(std::string& current_file_name);

// Whether a name is one that normalising leaves as it is (apart from the
// case of the extension): one to eight letters and digits, then ".prj".
bool IsProjectFileName(std::string_view name);

// Clears the segments, normalises the current file name, shows "Loading: "
// and the name, and reads the project. A failure leaves what was read.
void LoadProject(Program& program);

// Writes the project in memory under the current (normalised) file name;
// the old file is replaced only once the new one is complete.
void SaveProject(Program& program);

}  // namespace orvane
