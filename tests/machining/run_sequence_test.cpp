// The run of menu choice 8 on the simulated lathe in virtual time: a whole
// run of a stepped shaft, an Esc ending it at once, the designs it refuses
// before anything moves, the truing counts and the points of an arc, and
// the stock the run cuts judged against the design.
#include "machining/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/derive_values.h"
#include "geometry/arc_geometry.h"
#include "machining/machine_log.h"
#include "machining/moves.h"
#include "machining/tool_path.h"
#include "machining/verification.h"
#include "platform/keys/raw_keys.h"
#include "platform/sim/lathe_geometry.h"
#include "platform/sim/simulated_card.h"
#include "platform/sim/stock_model.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::KeysUsedUp;
using testing::RowText;
using testing::TestPlatform;

constexpr std::int16_t kBase = 768;
constexpr std::int16_t kStepsPerRevolution = 200;
constexpr double kThreadsPerInch = 20;
constexpr double kStepInches = 1 / (kStepsPerRevolution * kThreadsPerInch);
constexpr double kXHome = 1.5;
constexpr double kZHome = -0.5;
constexpr double kMaximumPartLength = 12;
constexpr std::uint8_t kLinesRunning = kOutputLinesRunning & 3;  // the two lines the card has
constexpr int kVga = 12;

// The card of the simulated lathe, watched between the program's writes: the
// newest message line (row 1 holds it while a move runs) with where X was when
// it first showed, and an Esc pressed once a chosen line has appeared.
class WatchedCard final : public Ports {
 public:
  WatchedCard(SimulatedCard& card, const TextScreen& screen, RawKeys& raw_keys)
      : card_(card), screen_(screen), raw_keys_(raw_keys) {}
  std::uint8_t In(std::uint16_t port) override { return card_.In(port); }
  void Out(std::uint16_t port, std::uint8_t value) override {
    ++writes;
    if (screen_.Generation() != generation_) {
      generation_ = screen_.Generation();
      std::string line = RowText(screen_, 1);
      if (lines.empty() || lines.back() != line) {
        lines.push_back(line);
        x_when_shown.push_back(card_.PositionInches(SimAxis::kX));
      }
      if (!esc_after.empty() && line == esc_after) {
        raw_keys_.last_scan_code = kSet1Esc;
        esc_after.clear();
      }
    }
    card_.Out(port, value);
  }
  std::vector<std::string> lines;
  std::vector<double> x_when_shown;
  std::string esc_after;
  long writes = 0;

 private:
  SimulatedCard& card_;
  const TextScreen& screen_;
  RawKeys& raw_keys_;
  std::uint64_t generation_ = 0;
};

struct RunSequenceTest : ::testing::Test {
  RunSequenceTest() : program(t.platform) {
    SystemParameters& p = program.parameters;
    p.graphics_adaptor = "VGA";
    p.controller_base_address = kBase;
    p.steps_per_revolution = kStepsPerRevolution;
    p.screw_pitch = kThreadsPerInch;
    p.x_axis_home_position = kXHome;
    p.z_axis_home_position = kZHome;
    p.maximum_part_length = kMaximumPartLength;
    p.maximum_part_diameter = 3;
    p.maximum_cut_depth = 0.1;
    p.rapid_traverse_speed = 2000;
    p.roughing_cuts_speed = 1500;
    p.finishing_cuts_speed = 1000;
    const LatheSettings settings = LatheSettingsOf(p);
    card = std::make_unique<SimulatedCard>(MakeSimulatedLathe(settings, LatheOptions{}), t.clock);
    watched = std::make_unique<WatchedCard>(*card, t.screen, t.raw_keys);
    t.UsePorts(*watched);
    DeriveValues(program);
    MakeShaft();
    watched->writes = 0;  // what setting up the card wrote
  }

  void Header(double length, double radius, double stock_radius, int count) {
    ProjectHeader& h = program.header;
    h.part_length = length;
    h.part_diameter = 2 * radius;
    h.part_radius = radius;
    h.stock_diameter = 2 * stock_radius;
    h.stock_radius = stock_radius;
    h.segment_count = static_cast<std::int16_t>(count);
  }
  void Put(int k, int type, double z0, double x0, double z1, double x1, double radius = 0) {
    SegmentAt(program.segments, k) =
        Segment{static_cast<std::int16_t>(type), z0, x0, z1, x1, radius, ""};
  }
  // A land, a neck `depth` deep between Z 1 and 2, a land; `collar` instead
  // raises the middle above the part radius.
  void MakeShaft(double middle = 0.375) {
    Header(3, 0.5, 0.625, 5);
    Put(1, kHorizontal, 0, 0.5, 1, 0.5);
    Put(2, kVertical, 1, 0.5, 1, middle);
    Put(3, kHorizontal, 1, middle, 2, middle);
    Put(4, kVertical, 2, middle, 2, 0.5);
    Put(5, kHorizontal, 2, 0.5, 3, 0.5);
  }

  // A land, then an arc that bulges past its own z1 over the slant after it.
  void MakeOverhangingArc() {
    Header(2, 0.5, 0.625, 3);
    Put(1, kHorizontal, 0, 0.5, 1, 0.5);
    Put(2, kConvexDown, 1, 0.5, 1.1, 0.1, 0.25);
    Put(3, kUpSlant, 1.1, 0.1, 2, 0.5);
  }

  TestPlatform t;
  Program program;
  std::unique_ptr<SimulatedCard> card;
  std::unique_ptr<WatchedCard> watched;
};

std::string Level(std::string_view what, int k, int of) {
  return std::string(what) + " " + std::to_string(k) + "  of " + std::to_string(of);
}

TEST_F(RunSequenceTest, AShaftIsMachinedAndTheToolEndsAtHome) {
  // No key for the last "Press <RETURN> ": the run stops there with its
  // screen still up.
  EXPECT_THROW(RunMachine(program), KeysUsedUp);

  const int levels = program.tool_path.level_count;
  ASSERT_GT(levels, 0);
  std::vector<std::string> expected{"Homing X",
                                    "Homing Z",
                                    "locate to z offset",
                                    "locate x to stock surface",
                                    Level("Truing cuts level #", 1, 2),
                                    Level("Truing cuts level #", 2, 2),
                                    "locate x to just above part surface"};
  for (int level = 1; level <= levels; ++level) {
    expected.push_back(Level("Roughing cuts level #", level, levels));
  }
  for (const char* line :
       {"Homing X", "Homing Z", "locate to z offset", "locate x to 0.025 above part surface",
        "finish cut pass #1", "locate x to part surface", "finish cut pass #2", "Homing X",
        "Homing Z"}) {
    expected.push_back(line);
  }
  ASSERT_FALSE(watched->lines.empty());
  EXPECT_EQ(watched->lines.front().rfind("Analyzing Tool Path ", 0), 0u);
  std::vector<std::string> moves(watched->lines.begin() + 1, watched->lines.end());
  EXPECT_EQ(moves, expected);

  EXPECT_EQ(t.screen.Mode(), kVga);
  EXPECT_EQ(RowText(t.screen, 1), "Homing Z");
  EXPECT_EQ(RowText(t.screen, 2), "Press <RETURN>");
  EXPECT_EQ(RowText(t.screen, 3), std::string(kScreenColumns, '='));
  EXPECT_EQ(t.screen.WindowTop(), 1);
  EXPECT_EQ(t.screen.WindowBottom(), 2);
  EXPECT_EQ(card->OutputLines(), 0);
  const MachiningState& m = program.machining;
  EXPECT_DOUBLE_EQ(m.tool_x, kXHome);
  EXPECT_DOUBLE_EQ(m.tool_z, kZHome);
  EXPECT_NEAR(card->PositionInches(SimAxis::kX), kXHome, kDefaultOvertravelInches);
  EXPECT_NEAR(card->PositionInches(SimAxis::kZ), kZHome, kDefaultOvertravelInches);
}

TEST_F(RunSequenceTest, TheCutStockMatchesTheShaftAndAWrongDesignShowsAGouge) {
  // The run mounts the bar itself where it puts Z 0 (the Z offset is 0) and
  // reports the cut before its last "Press <RETURN> ".
  StockModel stock;
  const ProjectHeader& h = program.header;
  card->AttachStock(&stock);
  t.platform.stock = &stock;
  EXPECT_THROW(RunMachine(program), KeysUsedUp);
  card->AttachStock(nullptr);
  EXPECT_EQ(RowText(t.screen, 1),
            "Stock check: gouge 0.0000 in at z 0.0000, left 0.0000 in at z 0.0000: OK");
  // The run's machine time and moves come before the prompt on the next row.
  const std::string timed = RowText(t.screen, 2);
  EXPECT_EQ(timed.rfind("Machine time 0:", 0), 0u) << timed;
  EXPECT_TRUE(timed.ends_with(" moves.  Press <RETURN>")) << timed;
  const std::vector<SurfacePoint> surface = StockOverPart(stock, 0, h.part_length);
  const VerificationReport cut = VerifyProfile(h, program.segments, surface);
  EXPECT_TRUE(cut.within_tolerance);
  EXPECT_LE(cut.gouge, kGougeTolerance);
  EXPECT_LE(cut.left, kLeftTolerance);

  // Judged against a neck 0.002 in shallower, the same cut is a gouge there.
  constexpr double kShallower = 0.002;
  MakeShaft(0.375 + kShallower);
  const VerificationReport wrong = VerifyProfile(h, program.segments, surface);
  EXPECT_FALSE(wrong.within_tolerance);
  EXPECT_NEAR(wrong.gouge, kShallower, kStepInches);
  EXPECT_GE(wrong.gouge_z, 1);
  EXPECT_LE(wrong.gouge_z, 2);
}

TEST_F(RunSequenceTest, EscAtAnyMoveEndsTheRunAtOnce) {
  for (const char* line :
       {"locate x to stock surface", "Truing cuts level # 1  of 2", "finish cut pass #2"}) {
    SCOPED_TRACE(line);
    watched->lines.clear();
    watched->esc_after = line;
    t.raw_keys.last_scan_code = 0;
    // No keys: waiting for one would throw.
    EXPECT_NO_THROW(RunMachine(program));
    ASSERT_FALSE(watched->lines.empty());
    EXPECT_EQ(watched->lines.back(), line);  // nothing moved with a later message
    EXPECT_EQ(program.machining.last_move_status, kMoveAborted);
    EXPECT_EQ(t.screen.Mode(), kTextMode);
    EXPECT_EQ(card->OutputLines(), kLinesRunning);  // the menu turns them off
  }
}

// The run takes the finishing reference from where pass #1 ended: a taper of
// one segment, which the design rules do not hold to end at the part radius,
// rises 0.1 in along pass #2 instead of running it into the part.
TEST_F(RunSequenceTest, PassTwoStartsFromTheEndOfPassOne) {
  Header(1, 0.5, 0.5, 1);
  Put(1, kDownSlant, 0, 0.5, 1, 0.4);
  EXPECT_THROW(RunMachine(program), KeysUsedUp);
  const std::vector<std::string>& lines = watched->lines;
  std::size_t pass2 = 0;
  while (pass2 < lines.size() && lines[pass2] != "finish cut pass #2") ++pass2;
  ASSERT_LT(pass2 + 1, lines.size());
  const double rise = watched->x_when_shown[pass2 + 1] - watched->x_when_shown[pass2];
  EXPECT_NEAR(rise, 0.1, 2 * kStepInches);
}

TEST_F(RunSequenceTest, RefusedDesignsMoveNothing) {
  struct Case {
    const char* name;
    void (*make)(RunSequenceTest&);
    std::string refusal;
  } cases[] = {
      {"collar", [](RunSequenceTest& f) { f.MakeShaft(0.6); },
       "Cannot cut: segment 2 rises above the part radius"},
      {"convex top",
       [](RunSequenceTest& f) {
         f.Header(3, 0.5, 0.625, 3);
         f.Put(1, kHorizontal, 0, 0.5, 1, 0.5);
         f.Put(2, kConvexEven, 1, 0.5, 2, 0.5, 1);
         f.Put(3, kHorizontal, 2, 0.5, 3, 0.5);
       },
       "Cannot cut: segment 2 rises above the part radius"},
      {"unknown type", [](RunSequenceTest& f) { f.Put(3, 12, 1, 0.375, 2, 0.375); },
       "Cannot cut: segment 3 has a type outside 0 to 9"},
      {"overhanging arc", [](RunSequenceTest& f) { f.MakeOverhangingArc(); },
       "Cannot cut: segment 2 is an arc that reaches outside its own z0 to z1"},
      {"below the axis", [](RunSequenceTest& f) { f.MakeShaft(-0.1); },
       "Cannot cut: segment 2 goes below X 0"},
      {"no diameter",
       [](RunSequenceTest& f) {
         f.Header(3, 0, 0.625, 1);
         f.Put(1, kHorizontal, 0, 0, 3, 0);
       },
       "Cannot cut: part diameter must be above 0"},
      {"no cut depth", [](RunSequenceTest& f) { f.program.parameters.maximum_cut_depth = 0; },
       "Cannot cut: Maximum Cut Depth must be above 0"},
      {"stock above home", [](RunSequenceTest& f) { f.Header(3, 0.5, kXHome + 0.01, 5); },
       "Cannot cut: stock radius is above the X-axis home position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeShaft();
    program.parameters.maximum_cut_depth = 0.1;
    c.make(*this);
    t.screen.SetTextWindow(1, kScreenRows);
    EXPECT_THROW(RunMachine(program), KeysUsedUp);  // waits at "Press <RETURN> "
    EXPECT_EQ(RowText(t.screen, 1), c.refusal);
    EXPECT_EQ(RowText(t.screen, 2), "Press <RETURN>");
    EXPECT_EQ(watched->writes, 0);
  }
}

// Each design the run refuses passes the design rules check, yet the run's
// own moves would cut it wrongly: cut without the refusal, the stock shows it.
TEST_F(RunSequenceTest, RefusedDesignsWouldBeCutWrongly) {
  struct Case {
    const char* name;
    void (*make)(RunSequenceTest&);
    int judged_type;  // what the operator meant segment 3 to be, or -1: as designed
    double at_least;  // inches the cut misses the design by, at least
    // Segment 2 is an arc bulging past its z1 over the slant after it: the
    // part's top there is the arc's upper branch, and the pass round the
    // bulge cuts beneath it. A distance to the nearest piece of profile
    // cannot see that, since the arc's lower branch runs there too.
    bool undercut = false;
  } cases[] = {
      // Truing turns the whole length down to the part radius.
      {"collar", [](RunSequenceTest& f) { f.MakeShaft(0.6); }, -1, 0.09},
      // No finishing rule: the pass runs straight over the neck's floor.
      {"unknown type", [](RunSequenceTest& f) { f.Put(3, 12, 1, 0.375, 2, 0.375); }, kHorizontal,
       0.04},
      {"overhanging arc", [](RunSequenceTest& f) { f.MakeOverhangingArc(); }, -1, 0.05, true},
      // The switch stops the way up to the stock: the truing ends 0.01 deep.
      {"stock above home", [](RunSequenceTest& f) { f.Header(3, 0.5, kXHome + 0.01, 5); }, -1,
       0.009},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeShaft();
    c.make(*this);
    ASSERT_TRUE(ProfileRefusal(program).has_value());
    ASSERT_FALSE(AnalyseToolPath(program).has_value());
    StockModel stock;
    MountStock(program.header, stock);
    card->AttachStock(&stock);
    t.screen.SetTextWindow(1, 2);
    ASSERT_TRUE(CutProfile(program));
    card->AttachStock(nullptr);
    const std::vector<SurfacePoint> surface = CutSurface(program.header, stock);
    if (c.undercut) {
      const Segment& bulging = SegmentAt(program.segments, 2);
      const ArcGeometry arc = ComputeArcGeometry(bulging);
      double deepest = 0;
      for (const SurfacePoint& p : surface) {
        const double across = p.z - arc.centre_z;
        if (p.z <= bulging.z1 || std::fabs(across) >= bulging.radius) continue;
        const double top =
            arc.centre_x + std::sqrt(bulging.radius * bulging.radius - across * across);
        deepest = std::max(deepest, top - p.x);
      }
      EXPECT_GT(deepest, c.at_least);
      continue;
    }
    if (c.judged_type >= 0) {
      SegmentAt(program.segments, 3).type = static_cast<std::int16_t>(c.judged_type);
    }
    const VerificationReport report = VerifyProfile(program.header, program.segments, surface);
    EXPECT_FALSE(report.within_tolerance);
    EXPECT_GT(std::max(report.gouge, report.left), c.at_least);
  }
}

TEST_F(RunSequenceTest, NoSegmentsOrDesignErrorsReturnBeforeTheDrawing) {
  program.header.segment_count = 0;
  t.keys.Type("\r");
  RunMachine(program);
  EXPECT_EQ(RowText(t.screen, 1), "Error: No project segments in memory... Press <RETURN>");

  MakeShaft();
  Put(1, kHorizontal, 0, 0.45, 1, 0.5);  // first x0 not at the part radius
  t.keys.Type("yq");                     // draw it anyway, then any key
  RunMachine(program);
  EXPECT_EQ(t.screen.Mode(), kTextMode);
  EXPECT_EQ(RowText(t.screen, 2), "There are errors in this design");
  EXPECT_EQ(RowText(t.screen, 3), "Press <RETURN> Q");
  EXPECT_TRUE(t.keys.Empty());
  EXPECT_EQ(watched->writes, 0);
}

TEST_F(RunSequenceTest, TruingCutsAreRoundedHalvesToEvenAndMadeEven) {
  struct Case {
    double truing_depth;
    int cuts;  // 0: no truing
  } cases[] = {{0.25, 2}, {0.375, 4}, {0.3125, 4}, {0, 0}};
  program.parameters.maximum_cut_depth = 0.125;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.truing_depth);
    Header(1, 0.5, 0.5 + c.truing_depth, 1);
    Put(1, kHorizontal, 0, 0.5, 1, 0.5);
    program.tool_path = ToolPath{};  // no roughing levels
    watched->lines.clear();
    t.screen.SetTextWindow(1, 2);  // row 1 holds the newest line, as in a run
    t.screen.ClearWindow();
    HomeAxes(program);
    ASSERT_TRUE(TrueAndRough(program));
    std::vector<std::string> expected{"Homing X", "Homing Z", "locate to z offset",
                                      "locate x to stock surface"};
    for (int k = 1; k <= c.cuts; ++k) expected.push_back(Level("Truing cuts level #", k, c.cuts));
    // The roughing height is the part radius here: that last locate makes no step.
    EXPECT_EQ(watched->lines, expected);
    EXPECT_NEAR(program.machining.tool_z, 0, kStepInches);
    EXPECT_NEAR(program.machining.tool_x, 0.5, kStepInches);
  }
}

// A stock surface beyond the X switch: the move stops on the limit input,
// the steps not made come off the tool position, and the run carries on
// from where the tool really is.
TEST_F(RunSequenceTest, ALimitInputMetDuringAMoveLetsTheRunCarryOn) {
  constexpr double kStockBeyondHome = kXHome + 0.25;
  Header(1, 0.5, kStockBeyondHome, 1);
  Put(1, kHorizontal, 0, 0.5, 1, 0.5);
  program.tool_path = ToolPath{};  // no roughing levels
  t.screen.SetTextWindow(1, 2);
  HomeAxes(program);
  ASSERT_TRUE(TrueAndRough(program));
  const std::vector<std::string>& lines = watched->lines;
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[3], "locate x to stock surface");
  EXPECT_EQ(lines[4], "Truing cuts level # 1  of 14");
  // The truing cuts went down from the switch (the last locate, to the part
  // radius here, makes no step), and the tool is where the part radius
  // really is.
  EXPECT_LT(watched->x_when_shown[4], kXHome + 2 * kDefaultOvertravelInches);
  EXPECT_NEAR(program.machining.tool_x, 0.5, kStepInches);
  EXPECT_NEAR(card->PositionInches(SimAxis::kX), 0.5, kStepInches);
}

// The moves the machine log shows from its mark on: the steps asked for on
// X and Z and the delay per step, one entry per driver call.
struct LoggedMove {
  long x;
  long z;
  long delay;
  friend bool operator==(const LoggedMove&, const LoggedMove&) = default;
};

std::vector<LoggedMove> MovesIn(const std::string& log) {
  std::vector<LoggedMove> moves;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    LoggedMove move{};
    long third = 0;
    const std::size_t at = line.find(" move steps=");
    if (at == std::string::npos) continue;
    if (std::sscanf(line.c_str() + at, " move steps=%ld,%ld,%ld delay=%ld", &move.x, &third,
                    &move.z, &move.delay) == 4) {
      moves.push_back(move);
    }
  }
  return moves;
}

TEST_F(RunSequenceTest, TheSquareGrooveIsRoughedLevelByLevelInTurn) {
  // Part radius 1, depth 0.25: four levels of 0.1875 with crossings at Z 1 and 2.
  program.parameters.maximum_cut_depth = 0.25;
  Header(3, 1, 1, 5);
  Put(1, kHorizontal, 0, 1, 1, 1);
  Put(2, kVertical, 1, 1, 1, 0.2);
  Put(3, kHorizontal, 1, 0.2, 2, 0.2);
  Put(4, kVertical, 2, 0.2, 2, 1);
  Put(5, kHorizontal, 2, 1, 3, 1);
  DeriveValues(program);
  t.screen.SetTextWindow(1, 2);
  ASSERT_FALSE(AnalyseToolPath(program).has_value());
  ASSERT_EQ(program.tool_path.level_count, 4);
  std::ostringstream out;
  MachineLog log(out, t.clock);
  program.driver.log = &log;
  HomeAxes(program);
  ASSERT_TRUE(TrueAndRough(program));
  program.driver.log = nullptr;

  const std::vector<LoggedMove> all = MovesIn(out.str());
  constexpr std::size_t kRoughingMoves = 4 * 4;  // each level: over, down, cut, up
  ASSERT_GE(all.size(), kRoughingMoves);
  const std::vector<LoggedMove> roughing(all.end() - kRoughingMoves, all.end());
  const long rapid = program.derived.rapid_delay;
  const long rough = program.derived.roughing_delay;
  constexpr long kLevel = 750;  // 0.1875 in
  constexpr long kInch = 4000;
  const std::vector<LoggedMove> expected{
      {0, kInch, rapid}, {-kLevel, 0, rough},     {0, kInch, rough},  {kLevel, 0, rapid},
      {0, 0, rapid},     {-2 * kLevel, 0, rough}, {0, -kInch, rough}, {2 * kLevel, 0, rapid},
      {0, 0, rapid},     {-3 * kLevel, 0, rough}, {0, kInch, rough},  {3 * kLevel, 0, rapid},
      {0, 0, rapid},     {-4 * kLevel, 0, rough}, {0, -kInch, rough}, {4 * kLevel, 0, rapid}};
  EXPECT_EQ(roughing, expected);
}

TEST_F(RunSequenceTest, PassesMakeOneMovePerStraightSegmentAndOnePerArcPoint) {
  std::ostringstream out;
  MachineLog log(out, t.clock);
  program.driver.log = &log;
  t.screen.SetTextWindow(1, 2);
  ASSERT_TRUE(FinishPass(program, PassDirection::kForward));
  ASSERT_TRUE(FinishPass(program, PassDirection::kBackward));
  EXPECT_EQ(MovesIn(out.str()).size(), 2u * 5u) << "the shaft has five straight segments";

  // A convex arc over 90.5 degrees round (1, 0): 91 points, then its end.
  constexpr double kHalfSpan = 45.25 * kPi / 180;
  const double dz = 0.5 * std::sin(kHalfSpan);
  const double x = 0.5 * std::cos(kHalfSpan);
  Header(2, x, x, 1);
  Put(1, kConvexEven, 1 - dz, x, 1 + dz, x, 0.5);
  out.str("");
  ASSERT_TRUE(FinishPass(program, PassDirection::kForward));
  program.driver.log = nullptr;
  const std::vector<LoggedMove> moves = MovesIn(out.str());
  ASSERT_EQ(moves.size(), 92u);
  EXPECT_EQ(moves.back().delay, program.derived.finishing_delay);
}

TEST(RunSequenceArcPoints, WholeDegreesUpToARadiusOfAbout2Point6) {
  constexpr double kDegree = kPi / 180;
  const ArcGeometry arc{1, 0, 0, 0};
  struct Case {
    double radius, from_degrees, to_degrees;
    int count;
  } cases[] = {{2, 0, 90.5, 91},     {2, 90.5, 0, 91},     {2, 30, 30, 1},
               {0.75, 10, 93.6, 84}, {2.6, 0, 150.5, 151}, {-0.75, 0, 45, 46}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.radius << " " << c.to_degrees);
    ArcPointTable table;
    ArcPoints(arc, c.radius, c.from_degrees * kDegree, c.to_degrees * kDegree, table);
    ASSERT_EQ(table.count, c.count);
    EXPECT_TRUE(table.complete);
    // Exactly the points of whole degrees, the angle stepped as it always was.
    const double step = c.to_degrees >= c.from_degrees ? kDegree : -kDegree;
    double angle = c.from_degrees * kDegree;
    for (int i = 0; i < table.count; ++i, angle += step) {
      EXPECT_EQ(table.points[static_cast<std::size_t>(i)].z, 1 + c.radius * std::cos(angle)) << i;
      EXPECT_EQ(table.points[static_cast<std::size_t>(i)].x, c.radius * std::sin(angle)) << i;
    }
  }
}

TEST(RunSequenceArcPoints, LargeArcsGetChordsWithinATenThousandthAndTheTableCoversLongOnes) {
  constexpr double kDegree = kPi / 180;
  struct Case {
    double radius, from_degrees, to_degrees;
    bool capped;
  } cases[] = {
      {150, 88, 92, false},   // a gentle bump over some 10 in
      {80, 265, 268, false},  // a shallow bowl
      {30, 95, 89, false},   {450, 90.2, 89.8, false},
      {10, 0, 150, true},  // a fine step would need 293 points
      {2, 0, 250, true},   // so would a whole-degree one: 251
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.radius << " " << c.from_degrees);
    const ArcGeometry arc{0, 0, 0, 0};
    const double from = c.from_degrees * kDegree;
    const double to = c.to_degrees * kDegree;
    const ArcStep step = ArcStepOf(c.radius, from, to);
    EXPECT_EQ(step.capped, c.capped);
    ArcPointTable table;
    ArcPoints(arc, c.radius, from, to, table);
    ASSERT_TRUE(table.complete);
    ASSERT_LE(table.count, kMaxArcPoints);
    ASSERT_GE(table.count, 2);
    // The chord from each point to the next (and from the last to the end
    // point, where the pass moves after them) lies within the tolerance, or
    // within the even division's sagitta where the table set the step.
    const double allowed = c.capped ? ChordSagitta(c.radius, step.radians) : kChordTolerance;
    std::vector<ArcPoint> points(table.points.begin(), table.points.begin() + table.count);
    points.push_back({c.radius * std::cos(to), c.radius * std::sin(to)});
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const double chord = std::hypot(points[i + 1].z - points[i].z, points[i + 1].x - points[i].x);
      const double sagitta = c.radius - std::sqrt(c.radius * c.radius - chord * chord / 4);
      EXPECT_LE(sagitta, allowed * (1 + 1e-6)) << i;
    }
    // One degree whenever that is fine enough: never a finer step than needed.
    if (!c.capped) {
      EXPECT_LE(std::fabs(step.radians), kDegree);
      if (std::fabs(step.radians) < kDegree) {
        EXPECT_GT(ChordSagitta(c.radius, std::fabs(step.radians) * 1.01), kChordTolerance);
      }
    }
  }
}

}  // namespace
}  // namespace orvane
