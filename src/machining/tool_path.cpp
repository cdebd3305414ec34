// The tool path analysis. The crossing test flips between "has the profile
// gone below the level" and "has it come back above" with the parity of the
// crossings found so far, with strict comparisons, so a segment that ends
// exactly on a level records nothing and the next one decides.
#include "machining/tool_path.h"

#include <cmath>
#include <string_view>

#include "geometry/arc_geometry.h"
#include "model/records.h"

namespace orvane {
namespace {

constexpr std::string_view kHeading = "Analyzing Tool Path ";
constexpr std::string_view kLevelMark = ".";
constexpr std::string_view kPassMark = "*";

// An arc passes the bottom (concave) or top (convex) of its circle only when
// its end lies beyond the centre along Z by more than this.
constexpr double kPastCentreTolerance = 0.0001;

std::string DepthRefusal() { return "Cannot cut: Maximum Cut Depth must be above 0"; }

std::string LevelsRefusal() {
  return "Cannot cut: more than " + std::to_string(kMaxLevels) +
         " levels of cut (part radius / Maximum Cut Depth)";
}

std::string LevelRefusal(int level, std::string_view what) {
  return "Cannot cut: level " + std::to_string(level) + " " + std::string(what);
}

bool IsConcave(int type) {
  return type == kConcaveDown || type == kConcaveUp || type == kConcaveEven;
}

// Why a level cannot be cut, found while its crossings are recorded.
enum class LevelFault { kNone, kTooManyCrossings, kNoFiniteCrossing };

// The crossings of one level as they are found. A crossing beyond the
// table's room, or one at no finite Z (a slant with x0 = x1 reached from the
// wrong side), is not stored; the level is refused instead.
class LevelScan {
 public:
  LevelScan(std::array<double, kMaxCrossings + 1>& row, double level_x)
      : row_(row), level_x_(level_x) {}

  double LevelX() const { return level_x_; }
  int Count() const { return count_; }
  LevelFault Fault() const { return fault_; }

  // Even: the level is above the profile here; ask whether it went below.
  bool Passes(double x) const { return count_ % 2 == 0 ? x < level_x_ : x > level_x_; }

  void Record(double z) {
    if (fault_ != LevelFault::kNone) return;
    if (count_ >= kMaxCrossings) {
      fault_ = LevelFault::kTooManyCrossings;
      return;
    }
    if (!std::isfinite(z)) {
      fault_ = LevelFault::kNoFiniteCrossing;
      return;
    }
    ++count_;
    row_.at(static_cast<std::size_t>(count_)) = z;
  }

  void RecordIfPasses(double x, double z) {
    if (Passes(x)) Record(z);
  }

 private:
  std::array<double, kMaxCrossings + 1>& row_;
  double level_x_;
  int count_ = 0;
  LevelFault fault_ = LevelFault::kNone;
};

std::string FaultRefusal(int level, LevelFault fault) {
  if (fault == LevelFault::kTooManyCrossings) {
    return LevelRefusal(level, "has more than " + std::to_string(kMaxCrossings) + " crossings");
  }
  return LevelRefusal(level, "has a crossing at no finite Z");
}

void RecordArcCrossings(const Segment& segment, LevelScan& scan) {
  const ArcGeometry arc = ComputeArcGeometry(segment);
  const double r = segment.radius;
  const double above_centre = scan.LevelX() - arc.centre_x;
  // Half the width of the circle at the level; the absolute value keeps a
  // level that misses the circle from failing.
  const double s = std::sqrt(std::abs(r * r - above_centre * above_centre));
  const double near_side = arc.centre_z - s;
  const double far_side = arc.centre_z + s;
  // The bottom of a concave circle, the top of a convex one.
  const double extreme = IsConcave(segment.type) ? arc.centre_x - r : arc.centre_x + r;

  switch (segment.type) {
    case kConcaveDown:
    case kConvexUp: {
      // E = x1 marks an arc that stops short of the extreme; it is an exact
      // copy, so the comparison below is exact on purpose.
      const double e = segment.z1 - arc.centre_z > kPastCentreTolerance ? extreme : segment.x1;
      scan.RecordIfPasses(e, near_side);
      if (e != segment.x1) scan.RecordIfPasses(segment.x1, far_side);
      break;
    }
    case kConcaveUp:
    case kConvexDown: {
      const double e = arc.centre_z - segment.z0 > kPastCentreTolerance ? extreme : segment.x1;
      if (e != segment.x1) scan.RecordIfPasses(e, near_side);
      scan.RecordIfPasses(segment.x1, far_side);
      break;
    }
    case kConcaveEven:
    case kConvexEven: {
      const double e = arc.centre_x + r * std::sin((arc.start_angle + arc.end_angle) / 2);
      if (scan.Passes(e)) {
        scan.Record(near_side);
        scan.Record(far_side);
      }
      break;
    }
    default:
      break;
  }
}

void RecordSegmentCrossings(const Segment& segment, LevelScan& scan) {
  switch (segment.type) {
    case kVertical:
      scan.RecordIfPasses(segment.x1, segment.z0);
      break;
    case kHorizontal:
      break;
    case kDownSlant:
    case kUpSlant:
      scan.RecordIfPasses(segment.x1, (scan.LevelX() - segment.x0) * (segment.z1 - segment.z0) /
                                              (segment.x1 - segment.x0) +
                                          segment.z0);
      break;
    default:
      // Unknown types have no crossings, like horizontals.
      RecordArcCrossings(segment, scan);
      break;
  }
}

// The roughing pairs the crossings of a level, so an odd count at a level
// to be cut has no sensible cut (a profile that ends below the level).
std::optional<std::string> OddCrossingsRefusal(const ToolPath& path) {
  for (int level = 1; level <= path.level_count && level <= kMaxLevels; ++level) {
    const auto count = static_cast<int>(path.crossings.at(static_cast<std::size_t>(level)).at(0));
    if (count % 2 != 0) return LevelRefusal(level, "has an odd number of crossings");
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> LevelsToTry(double part_radius, double level_depth) {
  // Rounded in double, so a huge ratio is refused rather than overflowing.
  // nearbyint rounds halves to even in the default rounding mode.
  const double rounded = std::nearbyint(part_radius / level_depth);
  if (!(rounded <= kMaxLevels)) return std::nullopt;
  return rounded < 0 ? 0 : static_cast<int>(rounded);
}

std::optional<std::string> AnalysisPass(Program& program) {
  ToolPath& path = program.tool_path;
  const double part_radius = program.header.part_radius;
  const std::optional<int> levels_to_try = LevelsToTry(part_radius, path.level_depth);
  if (!levels_to_try) return LevelsRefusal();

  TextScreen& screen = program.platform.screen;
  path.level_count = *levels_to_try;
  for (int level = 1; level <= *levels_to_try; ++level) {
    screen.Write(kLevelMark);
    const auto index = static_cast<std::size_t>(level);
    const double level_x = part_radius - level * path.level_depth;
    path.levels.at(index) = level_x;
    auto& row = path.crossings.at(index);
    LevelScan scan(row, level_x);
    for (int i = 1; i <= program.header.segment_count; ++i) {
      RecordSegmentCrossings(SegmentAt(program.segments, i), scan);
    }
    if (scan.Fault() != LevelFault::kNone) return FaultRefusal(level, scan.Fault());
    row.at(0) = scan.Count();
    if (scan.Count() == 0) {
      path.level_count = level - 1;
      break;
    }
  }
  screen.Write(kPassMark);
  return std::nullopt;
}

std::optional<std::string> AnalyseToolPath(Program& program) {
  ToolPath& path = program.tool_path;
  path = ToolPath{};
  const double depth = program.parameters.maximum_cut_depth;
  const double part_radius = program.header.part_radius;
  // Both refused before anything is shown, so the line stays free for the
  // refusal.
  if (!(depth > 0)) return DepthRefusal();
  if (!LevelsToTry(part_radius, depth)) return LevelsRefusal();

  TextScreen& screen = program.platform.screen;
  screen.Write(kHeading);
  path.level_depth = depth;
  std::optional<std::string> refusal = AnalysisPass(program);
  if (!refusal && path.level_count % 2 == 1) {
    // One level more over the same total depth. When that needs more levels
    // than the tables hold, the first pass stands, as an odd count may.
    const double last_level_x = path.levels.at(static_cast<std::size_t>(path.level_count));
    const double second_depth = (part_radius - last_level_x) / (path.level_count + 1);
    if (LevelsToTry(part_radius, second_depth)) {
      path.level_depth = second_depth;
      refusal = AnalysisPass(program);
    }
  }
  screen.WriteLine();
  if (!refusal) refusal = OddCrossingsRefusal(path);
  if (refusal) path = ToolPath{};
  return refusal;
}

}  // namespace orvane
