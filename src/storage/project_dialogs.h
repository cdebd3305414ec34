// Menu choices 1, 3 and 4: the load, save and clear dialogs. Each starts
// below the still visible menu (row 22) and returns to the menu.
#pragma once

#include <string_view>

#include "model/records.h"

namespace orvane {

inline constexpr std::string_view kLoadPrompt = "Enter file name, <?> for list";
inline constexpr std::string_view kSavePrompt = "Enter file name";
inline constexpr std::string_view kNoSegmentsPrompt =
    "Error: No project segments in memory... Press <RETURN>";
inline constexpr std::string_view kClearQuestion = "Clear project in memory?(Y/N): ";

void LoadDialog(Program& program);
void SaveDialog(Program& program);
void ClearDialog(Program& program);

// The load of a project named on the command line, without the dialog.
void LoadNamedProject(Program& program, std::string_view name);

}  // namespace orvane
