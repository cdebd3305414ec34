// Random designs for the property test of the design sweep and for the soak
// program: a profile of up to a few dozen segments mixing all ten types, with
// end points that meet, arc radii from the half chord up to hundreds of
// inches, part and stock sizes within the machine's limits, a random cut
// depth, speeds and screw. Every figure lies on a grid of 0.0001 in, so the
// design reads back from its project file exactly as it was made, and one
// seed gives the same designs with any standard library (only the engine's
// own numbers are used, never a distribution).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "model/item_text.h"
#include "model/records.h"

namespace orvane::testing {

// The machine the designs are made for: the sample settings' lathe.
inline constexpr double kDesignMaximumPartLength = 12;
inline constexpr double kDesignMaximumPartDiameter = 3;
inline constexpr double kDesignXHome = 1.5;
inline constexpr double kDesignZHome = -0.5;
inline constexpr std::int16_t kDesignBaseAddress = 768;

// Grid units: every length is a whole number of these.
inline constexpr int kUnitsPerInch = 10000;

struct RandomDesign {
  SystemParameters parameters;
  MechanicsTestValues mechanics = kBuiltInMechanicsTestValues;
  ProjectHeader header;
  std::vector<Segment> segments;  // segment 1 first
};

namespace random_design {

// Sizes in grid units.
inline constexpr int kLowestPartRadius = 2000;
inline constexpr int kHighestPartRadius = 14500;
inline constexpr int kMostStockAllowance = 3000;
inline constexpr int kLowestX = 200;  // profiles stay this far off the axis
inline constexpr int kShortestPiece = 100;
inline constexpr int kLongestPiece = 15000;
inline constexpr int kMostZOffset = 5000;
inline constexpr int kLowestCutDepth = 200;
inline constexpr int kHighestCutDepth = 1500;
// What the rounding of the reach below may add, in grid units.
inline constexpr double kReachSlack = 1e-6;
inline constexpr double kLargestRadiusInches = 600;
// One arc in this many is left as drawn, whatever it reaches.
inline constexpr std::uint32_t kLooseArcOneIn = 25;
// Pieces of a profile: mostly a few, now and then many.
inline constexpr int kFewestPieces = 1;
inline constexpr int kUsualMostPieces = 10;
inline constexpr int kMostPieces = 60;
inline constexpr std::uint32_t kManyPiecesOneIn = 10;
inline constexpr int kMostTries = 200;       // draws for the pieces of one profile
inline constexpr int kClosingPieceRoom = 2;  // segments kept free to close the profile
inline constexpr std::uint32_t kOnALevelOneIn = 8;

// Speeds in steps per second, within what the simulated motors follow.
inline constexpr int kLowestSpeed = 100;
inline constexpr int kHighestRapid = 3800;
inline constexpr int kHighestCutSpeed = 1500;
inline constexpr int kJogFast = 800;
inline constexpr int kJogSlow = 100;

// Screws of 4000 to 4800 steps an inch: the tolerances allow for the step
// rounding of these. A coarser screw (16 threads, 3200 steps an inch) cuts
// slants and arcs up to a step, 0.0003 in, off their line, which with the
// chords' 0.0001 in reaches the gouge tolerance.
struct Screw {
  double threads_per_inch;
  std::int16_t steps_per_revolution;
};
inline constexpr std::array<Screw, 4> kScrews{{{20, 200}, {10, 400}, {24, 200}, {12, 400}}};

inline constexpr double kFullTurn = 2 * std::numbers::pi;
inline constexpr double kQuarterTurn = std::numbers::pi / 2;
inline constexpr int kQuarters = 4;

// A whole number from lo to hi, both included.
inline int Between(std::mt19937& random, int lo, int hi) {
  const auto span = static_cast<std::uint32_t>(hi - lo) + 1;
  return lo + static_cast<int>(random() % span);
}

inline bool OneIn(std::mt19937& random, std::uint32_t n) { return random() % n == 0; }

// From 0 to 1.
inline double Unit(std::mt19937& random) {
  return static_cast<double>(random()) / static_cast<double>(std::mt19937::max());
}

inline double Inches(int units) { return static_cast<double>(units) / kUnitsPerInch; }

// The profile being drawn, in grid units.
struct Draft {
  int part_radius = 0;
  int longest = 0;    // the part length it may reach
  int cut_depth = 0;  // the first pass's level depth
  int z = 0;
  int x = 0;
  std::vector<Segment> segments;
};

// Now and then an end point on one of the first pass's levels, where the
// analysis's strict comparisons decide: such an end records no crossing.
inline int NearLevel(const Draft& d, std::mt19937& random, int x, int lo, int hi) {
  if (!OneIn(random, kOnALevelOneIn) || d.cut_depth <= 0) return x;
  const int levels = d.part_radius / d.cut_depth;
  if (levels < 1) return x;
  const int level = d.part_radius - d.cut_depth * Between(random, 1, levels);
  return level >= lo && level <= hi ? level : x;
}

inline void Put(Draft& d, int type, int z1, int x1, int radius = 0) {
  d.segments.push_back(Segment{static_cast<std::int16_t>(type), Inches(d.z), Inches(d.x),
                               Inches(z1), Inches(x1), Inches(radius), ""});
  d.z = z1;
  d.x = x1;
}

// Where an arc of radius r from (z0, x0) to (z1, x1) reaches, worked out on
// its own from the circle (not with the program's arc geometry): concave
// arcs have their centre on the chord's side away from the axis and run the
// short way round below it, convex ones the mirror image.
struct Reach {
  double z_min, z_max, x_min, x_max;
};

inline Reach ArcReach(bool concave, double z0, double x0, double z1, double x1, double r) {
  const double dz = z1 - z0;
  const double dx = x1 - x0;
  const double half = std::hypot(dz, dx) / 2;
  const double rise = std::sqrt(std::max(0.0, r * r - half * half));
  // The chord's normal toward larger X (dz > 0 for every arc drawn).
  const double nz = -dx / (2 * half);
  const double nx = dz / (2 * half);
  const double side = concave ? 1 : -1;
  const double cz = (z0 + z1) / 2 + side * rise * nz;
  const double cx = (x0 + x1) / 2 + side * rise * nx;
  double a0 = std::atan2(x0 - cx, z0 - cz);
  double a1 = std::atan2(x1 - cx, z1 - cz);
  // Concave arcs turn counter-clockwise from the start, convex ones clockwise.
  if (!concave) std::swap(a0, a1);
  while (a1 < a0) a1 += kFullTurn;
  Reach reach{std::min(z0, z1), std::max(z0, z1), std::min(x0, x1), std::max(x0, x1)};
  for (int k = static_cast<int>(std::ceil(a0 / kQuarterTurn));
       k <= static_cast<int>(std::floor(a1 / kQuarterTurn)); ++k) {
    switch (((k % kQuarters) + kQuarters) % kQuarters) {
      case 0:
        reach.z_max = std::max(reach.z_max, cz + r);
        break;
      case 1:
        reach.x_max = std::max(reach.x_max, cx + r);
        break;
      case 2:
        reach.z_min = std::min(reach.z_min, cz - r);
        break;
      default:
        reach.x_min = std::min(reach.x_min, cx - r);
        break;
    }
  }
  return reach;
}

inline bool IsConcaveType(int type) {
  return type == kConcaveDown || type == kConcaveUp || type == kConcaveEven;
}

// An arc of the type to (z1, x1), its radius spread on a log scale from the
// half chord; false when it would leave the part or its own Z (unless it is
// one of the loose ones).
inline bool PutArc(Draft& d, std::mt19937& random, int type, int z1, int x1) {
  const double half = std::hypot(z1 - d.z, x1 - d.x) / 2;  // in units
  const double smallest = std::ceil(half);
  const double largest = std::max(smallest, kLargestRadiusInches * kUnitsPerInch);
  // Now and then the smallest radius the rules allow: nearly a half circle.
  const double radius =
      OneIn(random, kLooseArcOneIn)
          ? smallest
          : std::ceil(std::exp(std::log(smallest) +
                               (std::log(largest) - std::log(smallest)) * Unit(random)));
  const int r = static_cast<int>(radius);
  if (!OneIn(random, kLooseArcOneIn)) {
    const Reach reach = ArcReach(IsConcaveType(type), d.z, d.x, z1, x1, r);
    if (reach.x_min < kLowestX - kReachSlack || reach.x_max > d.part_radius + kReachSlack ||
        reach.z_min < d.z - kReachSlack || reach.z_max > z1 + kReachSlack) {
      return false;
    }
  }
  Put(d, type, z1, x1, r);
  return true;
}

// One more piece of a random type after the draft's end; false when the one
// drawn does not fit (nothing is added then).
inline bool PutPiece(Draft& d, std::mt19937& random) {
  const int type = Between(random, kVertical, kConvexEven);
  const int length = Between(random, kShortestPiece, kLongestPiece);
  const int z1 = d.z + length;
  if (type != kVertical && z1 > d.longest) return false;
  const bool falls = type == kDownSlant || type == kConcaveDown || type == kConvexDown;
  const bool rises = type == kUpSlant || type == kConcaveUp || type == kConvexUp;
  if (falls && d.x <= kLowestX) return false;
  if (rises && d.x >= d.part_radius) return false;
  const int x1 = falls ? NearLevel(d, random, Between(random, kLowestX, d.x - 1), kLowestX, d.x - 1)
                 : rises ? NearLevel(d, random, Between(random, d.x + 1, d.part_radius), d.x + 1,
                                     d.part_radius)
                         : d.x;
  switch (type) {
    case kVertical: {
      const int to =
          NearLevel(d, random, Between(random, kLowestX, d.part_radius), kLowestX, d.part_radius);
      if (to == d.x) return false;
      Put(d, kVertical, d.z, to);
      return true;
    }
    case kHorizontal:
    case kDownSlant:
    case kUpSlant:
      Put(d, type, z1, x1);
      return true;
    default:
      return PutArc(d, random, type, z1, x1);
  }
}

// Back up to the part radius at the far end: a rising piece of any kind,
// a vertical face when the arc drawn does not fit.
inline void Close(Draft& d, std::mt19937& random) {
  if (d.x < d.part_radius) {
    const std::array<int, 4> rising{kVertical, kUpSlant, kConcaveUp, kConvexUp};
    const int type = rising[random() % rising.size()];
    const int z1 = std::min(d.longest, d.z + Between(random, kShortestPiece, kLongestPiece));
    const bool arc = type == kConcaveUp || type == kConvexUp;
    if (type == kVertical || z1 <= d.z || (arc && !PutArc(d, random, type, z1, d.part_radius))) {
      Put(d, kVertical, d.z, d.part_radius);
    } else if (!arc) {
      Put(d, kUpSlant, z1, d.part_radius);
    }
  }
  // A profile must end further along than it starts.
  if (d.z == 0) Put(d, kHorizontal, Between(random, kShortestPiece, d.longest), d.part_radius);
}

}  // namespace random_design

// One random design; the engine's state decides it wholly. A part no longer
// than `longest_part` inches keeps a run short, for the unit tests.
inline RandomDesign MakeRandomDesign(std::mt19937& random,
                                     double longest_part = kDesignMaximumPartLength) {
  using namespace random_design;
  RandomDesign design;
  SystemParameters& p = design.parameters;
  p.default_project_title = "Random design";
  p.graphics_adaptor = "VGA";
  p.controller_base_address = kDesignBaseAddress;
  p.maximum_part_length = kDesignMaximumPartLength;
  p.maximum_part_diameter = kDesignMaximumPartDiameter;
  p.x_axis_home_position = kDesignXHome;
  p.z_axis_home_position = kDesignZHome;
  p.maximum_cut_depth = Inches(Between(random, kLowestCutDepth, kHighestCutDepth));
  p.rapid_traverse_speed = static_cast<std::int16_t>(Between(random, kLowestSpeed, kHighestRapid));
  p.roughing_cuts_speed =
      static_cast<std::int16_t>(Between(random, kLowestSpeed, kHighestCutSpeed));
  p.finishing_cuts_speed =
      static_cast<std::int16_t>(Between(random, kLowestSpeed, kHighestCutSpeed));
  p.fast_jog_speed = kJogFast;
  p.slow_jog_speed = kJogSlow;
  const Screw& screw = kScrews[random() % kScrews.size()];
  p.screw_pitch = screw.threads_per_inch;
  p.steps_per_revolution = screw.steps_per_revolution;

  const int longest_machine =
      static_cast<int>(std::min(longest_part, kDesignMaximumPartLength) * kUnitsPerInch);
  const int highest_stock = static_cast<int>(kDesignXHome * kUnitsPerInch);
  Draft d;
  d.cut_depth = static_cast<int>(std::lround(p.maximum_cut_depth * kUnitsPerInch));
  d.part_radius = Between(random, kLowestPartRadius, kHighestPartRadius);
  const int z_offset = Between(random, -kMostZOffset, kMostZOffset);
  // The part and its offset stay within the simulated lathe's Z travel.
  d.longest = longest_machine - std::abs(z_offset);
  const int stock_radius =
      std::min(highest_stock, d.part_radius + Between(random, 0, kMostStockAllowance));
  d.x = d.part_radius;
  const int pieces = OneIn(random, kManyPiecesOneIn)
                         ? Between(random, kFewestPieces, kMostPieces)
                         : Between(random, kFewestPieces, kUsualMostPieces);
  for (int tries = 0, put = 0;
       put < pieces && tries < kMostTries &&
       static_cast<int>(d.segments.size()) + kClosingPieceRoom <= kMaxSegments;
       ++tries) {
    if (PutPiece(d, random)) ++put;
  }
  Close(d, random);

  ProjectHeader& h = design.header;
  h.title = "Random design";
  h.date = "12-24-2026";
  h.designers_name = "Sweep";
  h.revision = "A";
  h.part_length = Inches(d.z);
  h.part_diameter = Inches(2 * d.part_radius);
  h.part_radius = h.part_diameter / 2;
  h.z_offset = Inches(z_offset);
  h.stock_diameter = Inches(2 * stock_radius);
  h.stock_radius = h.stock_diameter / 2;
  h.segment_count = static_cast<std::int16_t>(d.segments.size());
  design.segments = std::move(d.segments);
  return design;
}

// The design as the program's records: settings, header and segments.
inline void PutDesign(const RandomDesign& design, Program& program) {
  program.parameters = design.parameters;
  program.mechanics = design.mechanics;
  program.header = design.header;
  for (std::size_t k = 0; k < design.segments.size() && k < kMaxSegments; ++k) {
    SegmentAt(program.segments, static_cast<int>(k) + 1) = design.segments[k];
  }
}

// The lines of the design's project file, as a save writes them.
inline std::vector<std::string> ProjectFileLines(const RandomDesign& design) {
  const ProjectHeader& h = design.header;
  std::vector<std::string> lines{
      TextItemLine(h.title),    TextItemLine(h.date),           TextItemLine(h.designers_name),
      TextItemLine(h.revision), RealItemLine(h.part_length),    RealItemLine(h.part_diameter),
      RealItemLine(h.z_offset), RealItemLine(h.stock_diameter), IntegerItemLine(h.segment_count)};
  for (const Segment& s : design.segments) {
    for (std::string line :
         {IntegerItemLine(s.type), RealItemLine(s.z0), RealItemLine(s.x0), RealItemLine(s.z1),
          RealItemLine(s.x1), RealItemLine(s.radius), TextItemLine(s.remarks)}) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// The lines of the settings file the design is cut with, in the file's order.
inline std::vector<std::string> SettingsFileLines(const RandomDesign& design) {
  const SystemParameters& p = design.parameters;
  const MechanicsTestValues& m = design.mechanics;
  return {TextItemLine(p.default_project_title),      TextItemLine(p.default_designers_name),
          TextItemLine(p.default_revision_code),      RealItemLine(p.default_part_length),
          RealItemLine(p.default_part_diameter),      RealItemLine(p.default_z_offset),
          RealItemLine(p.default_stock_diameter),     TextItemLine(p.graphics_adaptor),
          IntegerItemLine(p.controller_base_address), RealItemLine(p.maximum_part_length),
          RealItemLine(p.maximum_part_diameter),      RealItemLine(p.x_axis_home_position),
          RealItemLine(p.z_axis_home_position),       RealItemLine(p.maximum_cut_depth),
          IntegerItemLine(p.rapid_traverse_speed),    IntegerItemLine(p.roughing_cuts_speed),
          IntegerItemLine(p.finishing_cuts_speed),    IntegerItemLine(p.fast_jog_speed),
          IntegerItemLine(p.slow_jog_speed),          RealItemLine(p.screw_pitch),
          IntegerItemLine(p.steps_per_revolution),    RealItemLine(m.z_axis_test_distance),
          RealItemLine(m.x_axis_test_distance),       RealItemLine(m.start_speed),
          RealItemLine(m.speed_change_rate),          RealItemLine(m.clear_chuck_distance)};
}

// Both files as one text for a failure message.
inline std::string DesignText(const RandomDesign& design) {
  std::string text = "--- project file\n";
  for (const std::string& line : ProjectFileLines(design)) text += line + "\n";
  text += "--- settings file\n";
  for (const std::string& line : SettingsFileLines(design)) text += line + "\n";
  return text;
}

}  // namespace orvane::testing
