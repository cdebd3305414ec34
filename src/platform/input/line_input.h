// Line input with a prompt: the operator types one item and ends it with
// Enter. The prompt is shown as given; the typed text is echoed and can be
// edited (Backspace, Left, Right, Home, End, Del; Esc empties the line).
// Leading and trailing blanks are dropped. A line that holds more than the one
// item asked for, or no number where a number is asked for, is refused with
// "Redo from start" on a line of its own, and the prompt is asked again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys/keyboard.h"
#include "platform/text/text_screen.h"

namespace orvane {

inline constexpr std::size_t kMaxInputLength = 255;
inline constexpr std::string_view kRedoFromStart = "Redo from start";

// Reads one text item. A text in double quotes may hold commas; a text that
// would hold a double quote is refused, since no file could store it.
std::string InputText(TextScreen& screen, Keyboard& keyboard, std::string_view prompt,
                      std::string_view pretyped = {});

// Reads one number (an empty line is 0). Text behind the number, or a number
// beyond the range of a real, is refused.
double InputNumber(TextScreen& screen, Keyboard& keyboard, std::string_view prompt,
                   std::string_view pretyped = {});

// The single text item of a typed line, or nothing when the line must be
// refused.
std::optional<std::string> ParseTextItem(std::string_view line);
// The single number of a typed line, or nothing when the line must be refused.
std::optional<double> ParseNumberItem(std::string_view line);

// Lets the operator type a line at the cursor, starting with the pretyped
// text, and gives back exactly what was typed once Enter is pressed; the
// cursor then stands at the start of the next line. Control characters other
// than the editing keys are ignored, so a pasted line feed cannot end up in a
// title and split the file it is saved in.
std::string EditLine(TextScreen& screen, Keyboard& keyboard, std::string_view pretyped = {});

}  // namespace orvane
