// The segment editor behind menu choice 2: the project header in rows 1..4
// and the segment table below it on one full-screen form, every value typed
// over through field entry. Page Up goes to the header (field 1), Page Down
// to the table (the current segment's type cell), Esc back to the menu,
// which trims the segment count. Values go into the project as each one is
// accepted; the segment count only grows here.
#pragma once

#include "model/records.h"

namespace orvane {

inline constexpr int kRuleRow = 5;
inline constexpr int kHeadingRow = 6;

// Each use starts at header field 1 with the table window on segments 1..17.
void EditProject(Program& program);

}  // namespace orvane
