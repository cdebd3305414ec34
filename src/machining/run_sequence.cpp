// The run sequence of menu choice 8. Every move is followed by a test for an
// abort; an aborted run goes straight back to the text screen and leaves the
// output lines as they were, for the menu to turn off.
#include "machining/run_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/profile_display.h"
#include "machining/motion_driver.h"
#include "machining/moves.h"
#include "machining/tool_path.h"
#include "machining/verification.h"
#include "platform/graphics/display_mode.h"
#include "platform/input/line_input.h"
#include "platform/numbers/number_reading.h"
#include "platform/numbers/number_text.h"
#include "platform/text/upper_case.h"

namespace orvane {
namespace {

constexpr std::string_view kNoSegments = "Error: No project segments in memory... Press <RETURN>";
constexpr std::string_view kRuleSegment = "====";
constexpr int kRuleRepeats = 20;  // across the 80 columns
constexpr int kRuleRow = 3;
constexpr int kMessageTop = 1;
constexpr int kMessageBottom = 2;
constexpr std::string_view kLocateXTo = "locate x to";
constexpr std::string_view kAbovePartSurface = " above part surface";
constexpr std::string_view kAboveMask = "##.###";
constexpr std::string_view kMachinePrefix = "Machine ";
constexpr std::string_view kTimeEnd = ".  ";
constexpr std::string_view kPausedBefore = "; ";
constexpr std::string_view kPausedAfter = " paused";
constexpr double kFinishAllowance = 4;  // pass #1 runs a quarter cut depth above the profile

// A profile may stand this far beyond its bounds before the run refuses it:
// well inside what a step and the arc chords leave anyway.
constexpr double kProfileTolerance = 0.0001;
constexpr double kQuarterTurn = kPi / 2;
constexpr long kDirections = 4;  // +Z, +X, -Z, -X at quarter turns from angle 0

// Tests the move just made; false means the run has to end now.
bool Carried(const Program& program) { return program.machining.last_move_status != kMoveAborted; }

bool Rapid(Program& program) {
  RapidMove(program);
  return Carried(program);
}
bool Roughing(Program& program) {
  RoughingMove(program);
  return Carried(program);
}
bool Finishing(Program& program) {
  FinishingMove(program);
  return Carried(program);
}
bool Home(Program& program) {
  HomeAxes(program);
  return Carried(program);
}

// Writes "Press <RETURN> ", takes any key and shows it in capitals.
void PressAnyKey(Program& program) {
  TextScreen& screen = program.platform.screen;
  screen.Write(kPressReturn);
  screen.Write(UpperCase(KeyText(program.platform.keyboard.WaitKey())));
}

void ShowOutputLines(Program& program, int value) {
  MotionDriver driver = DriverOf(program);
  SetOutputLines(driver, value);
}

bool IsStraight(int type) { return type >= kVertical && type <= kUpSlant; }
bool IsArc(int type) { return type >= kConcaveDown && type <= kConvexEven; }

const Segment& SegmentNumber(const Program& program, int k) {
  return SegmentAt(program.segments, k);
}

// Z offset to Z 0, shared by the start of the roughing and of the finishing.
bool LocateZOffset(Program& program) {
  MachiningState& m = program.machining;
  program.platform.screen.WriteLine(kLocateZOffset);
  m.move_x = 0;
  m.move_z = std::fabs(program.header.z_offset) - m.tool_z;
  if (!Rapid(program)) return false;
  SetToolZ(m, 0);
  return true;
}

bool TrueStock(Program& program) {
  MachiningState& m = program.machining;
  const ProjectHeader& header = program.header;
  TextScreen& screen = program.platform.screen;
  const double truing_depth = header.stock_radius - header.part_radius;
  if (!(truing_depth > 0)) return true;
  screen.WriteLine(kTruingTheStock);
  int truing_cuts = ToInteger(truing_depth / program.parameters.maximum_cut_depth + 0.5);
  // An even count brings the tool back to Z 0 for the roughing.
  if (truing_cuts % 2 != 0) ++truing_cuts;
  const double truing_step = truing_depth / truing_cuts;
  for (int k = 1; k <= truing_cuts; ++k) {
    screen.WriteLine("Truing cuts level #" + BareNumberText(k) + " of" +
                     BareNumberText(truing_cuts));
    m.move_x = -truing_step;
    if (!Roughing(program)) return false;
    m.move_z = k % 2 != 0 ? header.part_length : -header.part_length;
    if (!Roughing(program)) return false;
  }
  m.move_x = header.part_radius - m.tool_x;
  return Rapid(program);
}

double Crossing(const ToolPath& path, int level, int k) {
  return path.crossings.at(static_cast<std::size_t>(level)).at(static_cast<std::size_t>(k));
}

// One roughing cut at level L from crossing `from` to crossing `to`, from and
// back to the roughing height.
bool RoughingCut(Program& program, int level, int from, int to) {
  MachiningState& m = program.machining;
  const ToolPath& path = program.tool_path;
  const double down = path.level_depth * level;
  m.move_z = Crossing(path, level, from) - m.tool_z;
  if (!Rapid(program)) return false;
  m.move_x = -down;
  if (!Roughing(program)) return false;
  m.move_z = Crossing(path, level, to) - m.tool_z;
  if (!Roughing(program)) return false;
  m.move_x = down;
  return Rapid(program);
}

bool RoughLevels(Program& program) {
  const ToolPath& path = program.tool_path;
  const int level_count = std::clamp(path.level_count, 0, kMaxLevels);
  for (int level = 1; level <= level_count; ++level) {
    program.platform.screen.WriteLine("Roughing cuts level #" + BareNumberText(level) + " of" +
                                      BareNumberText(path.level_count));
    const int n =
        std::clamp(static_cast<int>(std::nearbyint(Crossing(path, level, 0))), 0, kMaxCrossings);
    // Only whole pairs are cut; the analysis refuses a level with an odd count.
    if (level % 2 != 0) {
      for (int k = 1; k + 1 <= n; k += 2) {
        if (!RoughingCut(program, level, k, k + 1)) return false;
      }
    } else {
      for (int k = n; k - 1 >= 1; k -= 2) {
        if (!RoughingCut(program, level, k, k - 1)) return false;
      }
    }
  }
  return true;
}

bool FinishTo(Program& program, double z, double x) {
  MachiningState& m = program.machining;
  m.move_x = x - m.tool_x;
  m.move_z = z - m.tool_z;
  return Finishing(program);
}

bool FinishSegment(Program& program, const Segment& segment, PassDirection direction) {
  const bool forward = direction == PassDirection::kForward;
  const double target_z = forward ? segment.z1 : segment.z0;
  const double target_x = forward ? segment.x1 : segment.x0;
  if (IsArc(segment.type)) {
    const ArcGeometry arc = ComputeArcGeometry(segment);
    ArcPointTable table;
    if (forward) {
      ArcPoints(arc, segment.radius, arc.start_angle, arc.end_angle, table);
    } else {
      ArcPoints(arc, segment.radius, arc.end_angle, arc.start_angle, table);
    }
    for (int i = 0; i < table.count; ++i) {
      const ArcPoint& point = table.points.at(static_cast<std::size_t>(i));
      if (!FinishTo(program, point.z, point.x)) return false;
    }
  } else if (!IsStraight(segment.type)) {
    return true;  // refused before the run; no rule to follow it
  }
  return FinishTo(program, target_z, target_x);
}

// The extent of a segment: its end points, and for an arc also the
// outermost points of its circle that the arc passes.
struct Extent {
  double z_min;
  double z_max;
  double x_min;
  double x_max;
};

Extent ExtentOf(const Segment& segment) {
  Extent e{std::min(segment.z0, segment.z1), std::max(segment.z0, segment.z1),
           std::min(segment.x0, segment.x1), std::max(segment.x0, segment.x1)};
  if (!IsArc(segment.type)) return e;
  const ArcGeometry arc = ComputeArcGeometry(segment);
  const double low = std::min(arc.start_angle, arc.end_angle);
  const double high = std::max(arc.start_angle, arc.end_angle);
  if (!std::isfinite(low) || !std::isfinite(high)) return e;
  const long first = static_cast<long>(std::ceil(low / kQuarterTurn));
  // Four quarter turns reach every direction; more add nothing.
  const long last =
      std::min(static_cast<long>(std::floor(high / kQuarterTurn)), first + kDirections - 1);
  const double r = segment.radius;
  for (long k = first; k <= last; ++k) {
    switch (((k % kDirections) + kDirections) % kDirections) {
      case 0:
        e.z_max = std::max(e.z_max, arc.centre_z + r);
        break;
      case 1:
        e.x_max = std::max(e.x_max, arc.centre_x + r);
        break;
      case 2:
        e.z_min = std::min(e.z_min, arc.centre_z - r);
        break;
      default:
        e.x_min = std::min(e.x_min, arc.centre_x - r);
        break;
    }
  }
  return e;
}

// Tells a display when the run began and that it is over, however it ends.
class RunTimed {
 public:
  explicit RunTimed(Program& program) : readout_(program.driver.readout) {
    if (readout_ != nullptr) {
      readout_->run_start_seconds.store(program.platform.clock.MachineSeconds());
    }
  }
  ~RunTimed() {
    if (readout_ != nullptr) readout_->run_start_seconds.store(DriverReadout::kNoRun);
  }
  RunTimed(const RunTimed&) = delete;
  RunTimed& operator=(const RunTimed&) = delete;

 private:
  DriverReadout* readout_;
};

std::string SegmentRefusal(int k, std::string_view what) {
  return "Cannot cut: segment " + std::to_string(k) + " " + std::string(what);
}

}  // namespace

std::optional<std::string> ProfileRefusal(const Program& program) {
  const ProjectHeader& header = program.header;
  if (!(header.part_diameter > 0)) return "Cannot cut: part diameter must be above 0";
  // The tool starts the truing from the stock's surface; from a home below
  // it, the switch stops the way up and every truing cut goes that much
  // deeper, into the part.
  if (header.stock_radius > program.parameters.x_axis_home_position + kProfileTolerance) {
    return "Cannot cut: stock radius is above the X-axis home position";
  }
  const int count = std::clamp<int>(header.segment_count, 0, kMaxSegments);
  for (int k = 1; k <= count; ++k) {
    const Segment& segment = SegmentNumber(program, k);
    if (!IsStraight(segment.type) && !IsArc(segment.type)) {
      return SegmentRefusal(k, "has a type outside 0 to 9");
    }
    const Extent e = ExtentOf(segment);
    if (e.x_min < -kProfileTolerance) return SegmentRefusal(k, "goes below X 0");
    // Truing turns the whole length down to the part radius.
    if (e.x_max > header.part_radius + kProfileTolerance) {
      return SegmentRefusal(k, "rises above the part radius");
    }
    if (e.z_min < segment.z0 - kProfileTolerance || e.z_max > segment.z1 + kProfileTolerance) {
      return SegmentRefusal(k, "is an arc that reaches outside its own z0 to z1");
    }
    if (IsArc(segment.type)) {
      const ArcGeometry arc = ComputeArcGeometry(segment);
      ArcPointTable table;
      ArcPoints(arc, segment.radius, arc.start_angle, arc.end_angle, table);
      if (!table.complete) return SegmentRefusal(k, "is an arc of too many degrees");
    }
  }
  return std::nullopt;
}

bool TrueAndRough(Program& program) {
  MachiningState& m = program.machining;
  const ProjectHeader& header = program.header;
  TextScreen& screen = program.platform.screen;
  if (!LocateZOffset(program)) return false;
  screen.WriteLine(kLocateStockSurface);
  m.move_x = header.stock_radius - m.tool_x;
  if (!Rapid(program)) return false;
  if (!TrueStock(program)) return false;
  screen.WriteLine(kLocateAbovePart);
  // Half a level above the part radius: the roughing height.
  m.move_x = SegmentNumber(program, 1).x0 - m.tool_x + program.tool_path.level_depth / 2;
  if (!Rapid(program)) return false;
  return RoughLevels(program);
}

bool FinishPass(Program& program, PassDirection direction) {
  const int count = std::clamp<int>(program.header.segment_count, 0, kMaxSegments);
  if (direction == PassDirection::kForward) {
    for (int k = 1; k <= count; ++k) {
      if (!FinishSegment(program, SegmentNumber(program, k), direction)) return false;
    }
  } else {
    for (int k = count; k >= 1; --k) {
      if (!FinishSegment(program, SegmentNumber(program, k), direction)) return false;
    }
  }
  return true;
}

bool CutProfile(Program& program) {
  TextScreen& screen = program.platform.screen;
  MachiningState& m = program.machining;
  const double allowance = program.parameters.maximum_cut_depth / kFinishAllowance;
  const int count = std::clamp<int>(program.header.segment_count, 1, kMaxSegments);
  const Segment& first = SegmentNumber(program, 1);
  const Segment& last = SegmentNumber(program, count);
  ShowOutputLines(program, kOutputLinesRunning);
  if (!Home(program)) return false;
  if (!TrueAndRough(program)) return false;
  if (!Home(program)) return false;
  if (!LocateZOffset(program)) return false;
  screen.WriteLine(std::string(kLocateXTo) + MaskedNumberText(allowance, kAboveMask) +
                   std::string(kAbovePartSurface));
  m.move_x = first.x0 - m.tool_x + allowance;
  if (!Rapid(program)) return false;
  // The tool stands the allowance above what its position now says.
  SetToolX(m, first.x0);
  screen.WriteLine(kFinishPass1);
  if (!FinishPass(program, PassDirection::kForward)) return false;
  screen.WriteLine(kLocatePartSurface);
  m.move_x = -allowance;
  if (!Finishing(program)) return false;
  // Pass #1 ended at the last segment's end, so that is where the tool is.
  SetToolX(m, last.x1);
  screen.WriteLine(kFinishPass2);
  if (!FinishPass(program, PassDirection::kBackward)) return false;
  return Home(program);
}

void RunMachine(Program& program) {
  Platform& platform = program.platform;
  TextScreen& screen = platform.screen;
  // The menu trims a count below 1 to 0; a caller that has not is refused alike.
  if (program.header.segment_count <= 0) {
    screen.Write(kNoSegments);
    EditLine(screen, platform.keyboard);
    return;
  }
  const CheckThenDrawResult checked = CheckThenDraw(program);
  if (checked.errors > 0) {
    SwitchToTextMode(platform);
    screen.WriteLine();
    screen.WriteLine(kDesignHasErrors);
    PressAnyKey(program);
    return;
  }

  screen.Locate(kRuleRow, 1);
  for (int i = 0; i < kRuleRepeats; ++i) screen.Write(kRuleSegment);
  screen.SetTextWindow(kMessageTop, kMessageBottom);
  screen.Locate(kMessageTop, 1);

  std::optional<std::string> refusal = ProfileRefusal(program);
  if (!refusal) refusal = AnalyseToolPath(program);
  if (refusal) {
    screen.WriteLine(*refusal);
    PressAnyKey(program);
    SwitchToTextMode(platform);
    return;
  }

  // The simulated lathe gets a fresh bar where the run will place the part.
  if (platform.stock != nullptr) MountStock(program.header, *platform.stock);
  const RunTimed timed(program);
  const double start_seconds = platform.clock.MachineSeconds();
  const std::uint64_t start_moves = program.driver.moves_made;
  const double start_paused = program.machining.paused_seconds;
  const std::uint64_t start_resumed = program.machining.resumed_moves;
  if (CutProfile(program)) {
    ShowOutputLines(program, kOutputLinesMenu);
    if (platform.stock != nullptr) {
      screen.WriteLine(ReportLine(VerifyProfile(program.header, program.segments,
                                                CutSurface(program.header, *platform.stock))));
      // The report fills its row; the time goes before the prompt on the
      // next. A pause is the operator's time, not the machine's, and the
      // move it split is one move, so the figures are those of a run without
      // it; the pause itself is shown after them.
      const double paused = program.machining.paused_seconds - start_paused;
      const double machine_seconds = platform.clock.MachineSeconds() - start_seconds - paused;
      const std::uint64_t split = program.machining.resumed_moves - start_resumed;
      const std::uint64_t moves = program.driver.moves_made - start_moves - split;
      std::string row = std::string(kMachinePrefix) + RunTimeText(machine_seconds, moves);
      if (paused > 0)
        row += std::string(kPausedBefore) + MachineTimeText(paused) + std::string(kPausedAfter);
      screen.Write(row + std::string(kTimeEnd));
    }
    PressAnyKey(program);
  }
  SwitchToTextMode(platform);
}

}  // namespace orvane
