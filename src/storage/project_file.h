// Project files: a project (header and segments) as a text file NAME.PRJ in
// the working folder, 9 + 7n lines for n segments, in the item forms of the
// settings file. Names are always made by NormalizeProjectName, so a project
// can never be read or written outside the working folder.
#pragma once

#include <string>
#include <string_view>

#include "model/item_text.h"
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

// Normalises the name, shows "Loading: " and the name, and opens the file.
// Nothing in memory changes, so a name that finds no readable file (missing,
// unreadable, a folder) costs the operator nothing.
ItemReader OpenProjectFile(TextScreen& screen, std::string& name);

// Clears the segments and reads the project from the open file. A failure
// leaves what was read.
void ReadProject(Program& program, ItemReader& in);

// Opens the project named by the current file name (normalised, and kept
// so even when the file cannot be opened), then reads it.
void LoadProject(Program& program);

// Writes the project in memory under the current (normalised) file name;
// the old file is replaced only once the new one is complete.
void SaveProject(Program& program);

}  // namespace orvane
