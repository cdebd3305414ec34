// Checked access to the segment table.
#include "model/records.h"

#include "platform/failure.h"

namespace orvane {

// Bounds-checks a slot number, for writable and const tables alike, while it is still signed: 0
// and 100 pass, -1 and 101 fail.
Segment& SegmentAt(SegmentTable& table, int k) {
  if (k < 0 || k >= kSegmentSlots) Fail(kErrSubscriptOutOfRange);
  return table.slots[static_cast<std::size_t>(k)];
}

const Segment& SegmentAt(const SegmentTable& table, int k) {
  if (k < 0 || k >= kSegmentSlots) Fail(kErrSubscriptOutOfRange);
  return table.slots[static_cast<std::size_t>(k)];
}

}  // namespace orvane
