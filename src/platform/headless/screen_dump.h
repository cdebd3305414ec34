// Text dumps of the screen for headless runs, readable and diffable:
//   === screen N · MODE · cursor ROW,COL on|off     (MODE: text | graphics M)
// then the 25 rows of 80 glyphs in UTF-8; or
//   === attributes N
// then 25 rows of 160 upper-case hex digits, two per cell. Every line ends
// in "\n"; N numbers the dumps of a run.
#pragma once

#include <string>

#include "platform/text/text_screen.h"

namespace orvane {

std::string ScreenDumpText(const ScreenSnapshot& snapshot, int number);
std::string AttributeDumpText(const ScreenSnapshot& snapshot, int number);

}  // namespace orvane
