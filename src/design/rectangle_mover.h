// Moves the contents of a rectangle of the text screen up or down by some
// rows and blanks the rows the move leaves: characters and attributes move
// together, the vacated cells keep their attributes, and the cursor and the
// text window stay where they were. The segment editor scrolls its table
// window this way, leaving the header and the status line alone.
#pragma once

#include <cstdint>

#include "platform/text/text_screen.h"

namespace orvane {

// The page that is on display. The text screen has only that one page, so a
// move on any other page has nothing to move.
inline constexpr std::int16_t kDisplayedPage = -1;

// Rows, columns, the row count and the page count by their low byte only,
// as the screen's 8-bit counters take them (page -1 reads as 255). The
// rectangle must lie on the screen with top <= bottom and left <= right, and
// 1 <= rows <= height - 1; anything else fails with code 5 and moves nothing.
void ScrollRectUp(TextScreen& screen, std::int16_t top, std::int16_t left, std::int16_t bottom,
                  std::int16_t right, std::int16_t rows, std::int16_t page);
void ScrollRectDown(TextScreen& screen, std::int16_t top, std::int16_t left, std::int16_t bottom,
                    std::int16_t right, std::int16_t rows, std::int16_t page);

}  // namespace orvane
