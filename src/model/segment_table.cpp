// Clearing and trimming the segment table.
#include "model/segment_table.h"

#include <algorithm>

namespace orvane {

// Both functions work on the header's count and the slots it covers, numbered from 1 and capped at
// kMaxSegments; one blanks them, the other only adjusts the count.
void ClearSegments(ProjectHeader& header, SegmentTable& table) {
  int count = std::min<int>(header.segment_count, kMaxSegments);
  for (int k = 1; k <= count; ++k) SegmentAt(table, k) = Segment{};
  header.segment_count = 0;
}

void TrimSegmentCount(ProjectHeader& header, const SegmentTable& table) {
  int n = header.segment_count;
  int last = std::min(n, kMaxSegments);
  for (int k = 1; k <= last; ++k) {
    const Segment& segment = SegmentAt(table, k);
    // Exact comparisons, as the profile's end points are typed, not computed.
    if (segment.z0 == 0 && segment.x0 == 0 && segment.z1 == 0 && segment.x1 == 0) {
      header.segment_count = static_cast<std::int16_t>(k - 1);
      return;
    }
    // Tested after the all-zero case, so a blank slot stays excluded even when part length and
    // radius are 0.
    if (segment.z1 == header.part_length && segment.x1 == header.part_radius) {
      header.segment_count = static_cast<std::int16_t>(k);
      return;
    }
  }
  // A negative count skips the loop and becomes 0.
  header.segment_count = static_cast<std::int16_t>(std::max(last, 0));
}

}  // namespace orvane
