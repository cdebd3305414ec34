// The project file chooser of the load dialog: counts the project files of
// the working folder, lists them as fixed-width names and lets the operator
// pick one in a framed window drawn straight into the screen cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/keyboard.h"
#include "platform/text/text_screen.h"

namespace orvane {

inline constexpr std::string_view kProjectPattern = "*.prj";
inline constexpr std::size_t kListNameWidth = 12;
inline constexpr std::size_t kMaxPatternLength = 64;

enum class ChooserResult { kNoFiles, kChosen, kCancelled };

// Regular files in the working folder matching the pattern, without regard
// to case; an empty pattern or one longer than 64 characters gives 0, and so
// does a search that fails.
int CountFiles(std::string_view pattern);

// Slot 0 holds the pattern; fills slots 1.. with the names found (in
// FindFiles' order), each cut or padded to 12 characters. Stops at the end of
// the list or at a slot that is not 12 characters wide, so a folder that
// gained files since the count cannot overrun the list; slots not reached
// stay as they are.
void FillFileList(std::vector<std::string>& list);

// The key loop of the window over list slots 1..count. The selection starts
// at 1 whatever is passed in; Enter stores it and returns true, Esc returns
// false and leaves it as it was passed. A count below 1 or beyond the list
// fails with code 9 before anything is drawn.
bool ChooseProjectFile(TextScreen& screen, Keyboard& keyboard, const std::vector<std::string>& list,
                       int count, int& selection, std::uint8_t text, std::uint8_t list_attribute,
                       std::uint8_t highlight, std::uint8_t frame);

// The load dialog's whole use of the chooser: cursor to 1,1 and hidden,
// clear, count, list, clear, choose starting from the selection N, cursor to
// 1,1 and shown. With no files it returns at once, the cursor still hidden
// and the screen cleared. On kChosen, chosen_name is the chosen list slot
// (12 characters, blanks included); otherwise it is left alone.
ChooserResult RunFileChooser(TextScreen& screen, Keyboard& keyboard, std::string& chosen_name);

}  // namespace orvane
