// The two operations on the segment table that several dialogues share.
#pragma once

#include "model/records.h"

namespace orvane {

// Empties segments 1..count (slots above it are left alone), then count = 0.
void ClearSegments(ProjectHeader& header, SegmentTable& table);

// Brings the count down to the profile actually present: it ends at the first
// segment whose four coordinates are all 0 (that segment excluded) or at the
// first one reaching (part length, part radius) (included). Slots beyond 100
// do not exist, so a larger count ends the profile at 100.
void TrimSegmentCount(ProjectHeader& header, const SegmentTable& table);

}  // namespace orvane
