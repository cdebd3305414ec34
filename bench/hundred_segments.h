// The benchmarks' 100-segment design: lines and arcs along a 10-inch part,
// with settings a run on the simulated lathe accepts. One design for the
// figures that are to be set side by side (verify, export, check and draw).
#pragma once

#include <cstdint>

#include "model/records.h"
#include "support/sample_settings.h"

namespace orvane::hundred_segments {

constexpr double kPartLength = 10;
constexpr double kPartRadius = 0.75;
constexpr double kStockDiameter = 1.75;
constexpr double kCutDepth = 0.05;

// One period of the profile, 0.5 in long, made of five segments: a land, a
// concave arc dipping into it, a slant down, a convex arc whose top stays
// under the part radius, and a slant back up.
constexpr int kSegmentsPerPeriod = 5;
constexpr double kPeriod = kPartLength * kSegmentsPerPeriod / kMaxSegments;
constexpr double kLand = 0.1;
constexpr double kConcaveChord = 0.1;
constexpr double kConcaveRadius = 0.1;
constexpr double kSlant = 0.05;
constexpr double kConvexChord = kPeriod - kLand - kConcaveChord - 2 * kSlant;
constexpr double kConvexRadius = 0.2;
constexpr double kConvexFoot = 0.72;  // its sagitta (0.027) keeps the top below 0.75

// The sample settings, with the design's cut depth.
inline void FillSettings(Program& program) { testing::FillSampleSettings(program, kCutDepth); }

inline void FillProject(Program& program) {
  ProjectHeader& h = program.header;
  h.title = "Verify bench";
  h.part_length = kPartLength;
  h.part_diameter = 2 * kPartRadius;
  h.part_radius = kPartRadius;
  h.z_offset = 0;
  h.stock_diameter = kStockDiameter;
  h.stock_radius = kStockDiameter / 2;
  h.segment_count = kMaxSegments;
  int k = 1;
  auto put = [&](int type, double z0, double x0, double z1, double x1, double radius) {
    SegmentAt(program.segments, k++) =
        Segment{static_cast<std::int16_t>(type), z0, x0, z1, x1, radius, ""};
  };
  for (int period = 0; period < kMaxSegments / kSegmentsPerPeriod; ++period) {
    double z = period * kPeriod;
    put(kHorizontal, z, kPartRadius, z + kLand, kPartRadius, 0);
    z += kLand;
    put(kConcaveEven, z, kPartRadius, z + kConcaveChord, kPartRadius, kConcaveRadius);
    z += kConcaveChord;
    put(kDownSlant, z, kPartRadius, z + kSlant, kConvexFoot, 0);
    z += kSlant;
    put(kConvexEven, z, kConvexFoot, z + kConvexChord, kConvexFoot, kConvexRadius);
    z += kConvexChord;
    // Each period ends exactly where the next begins.
    const double end = (period + 1) * kPeriod;
    put(kUpSlant, z, kConvexFoot, end, kPartRadius, 0);
  }
}

}  // namespace orvane::hundred_segments
