// Moves in inches on a scripted card: step counts, the tool position, the
// pause dialogue and homing onto the switches.
#include "machining/moves.h"

#include <gtest/gtest.h>

#include "frame/derive_values.h"
#include "platform/ports/card_port_map.h"
#include "platform/ports/ports.h"
#include "support/test_helpers.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::FailureCode;
using testing::RowText;
using testing::TestPlatform;

constexpr std::uint16_t kBase = 768;
constexpr std::uint8_t kTimerDone = kTimerOutputBit;
constexpr std::uint8_t kNoLimits = kLimitInputsMask;  // active low: all open
constexpr std::uint8_t kXStep = kXStepBit;
constexpr std::uint8_t kXNegative = kXDirectionBit;
constexpr std::uint8_t kZStep = kZStepBit;
constexpr std::uint8_t kZNegative = kZDirectionBit;
constexpr std::uint8_t kXPlusLimit = kXPositiveLimitBit;
constexpr std::uint8_t kZMinusLimit = kZNegativeLimitBit;

// A card whose timer has always run out, that counts the step pulses of X
// and Z, closes the X+ and Z- switches at given positions, and can press a
// key for the operator after a number of pulses.
class ScriptedCard final : public Ports {
 public:
  explicit ScriptedCard(RawKeys& raw_keys) : raw_keys_(raw_keys) {}
  std::uint8_t In(std::uint16_t port) override {
    if (port != kBase) return 0xFF;
    std::uint8_t limits = kNoLimits;
    if (x_home && x >= *x_home) limits &= static_cast<std::uint8_t>(~kXPlusLimit);
    if (z_home && z <= *z_home) limits &= static_cast<std::uint8_t>(~kZMinusLimit);
    return kTimerDone | limits;
  }
  void Out(std::uint16_t port, std::uint8_t value) override {
    if (port != kBase) return;
    bool x_edge = (value & kXStep) && !(last_ & kXStep);
    bool z_edge = (value & kZStep) && !(last_ & kZStep);
    if (x_edge) x += (value & kXNegative) ? -1 : 1;
    if (z_edge) z += (value & kZNegative) ? -1 : 1;
    if ((x_edge || z_edge) && ++pulses == key_after) raw_keys_.last_scan_code = key_code;
    last_ = value;
  }
  long x = 0;
  long z = 0;
  int pulses = 0;
  int key_after = -1;
  std::uint8_t key_code = 0;
  std::optional<long> x_home;
  std::optional<long> z_home;

 private:
  RawKeys& raw_keys_;
  std::uint8_t last_ = 0;
};

struct MovesTest : ::testing::Test {
  MovesTest() : card(t.raw_keys), program(t.platform) {
    t.UsePorts(card);
    SystemParameters& p = program.parameters;
    p.controller_base_address = kBase;
    p.steps_per_revolution = 200;
    p.screw_pitch = 20;  // 4000 steps an inch
    p.rapid_traverse_speed = 1000;
    p.x_axis_home_position = 1.5;
    p.z_axis_home_position = -0.5;
    DeriveValues(program);
  }
  TestPlatform t;
  ScriptedCard card;
  Program program;
};

TEST_F(MovesTest, StepsOfDistancesRoundHalvesToEven) {
  struct Case {
    double inches;
    std::int64_t steps;
  } cases[] = {{0.1, 400}, {0.0001, 0}, {2.5 / 4000, 2}, {3.5 / 4000, 4}, {-0.1, -400}};
  for (const Case& c : cases) EXPECT_EQ(StepsOf(program.parameters, c.inches), c.steps) << c.inches;
}

TEST_F(MovesTest, ShortMovesAddUpInsteadOfBeingLost) {
  MachiningState& m = program.machining;
  m.move_x = 0.0001;
  RapidMove(program);
  EXPECT_EQ(card.x, 0);  // less than half a step
  EXPECT_DOUBLE_EQ(m.tool_x, 0.0001);
  for (int i = 0; i < 999; ++i) {
    m.move_x = 0.0001;
    RapidMove(program);
  }
  EXPECT_EQ(card.x, 400);  // a thousand moves of 0.4 steps are 0.1 inch
  EXPECT_NEAR(m.tool_x, 0.1, 1e-12);
  EXPECT_EQ(m.move_x, 0);
}

TEST_F(MovesTest, AChangeOfReferenceKeepsTargetsAbsolute) {
  MachiningState& m = program.machining;
  m.move_z = 0.5;
  RapidMove(program);
  SetToolZ(m, 0);  // the part's start face is here now
  m.move_z = 0.25;
  RapidMove(program);
  EXPECT_EQ(card.z, 3000);
  EXPECT_DOUBLE_EQ(m.tool_z, 0.25);
}

TEST_F(MovesTest, SpaceThenCResumesAndEndsWhereTheMoveWouldHave) {
  MachiningState& m = program.machining;
  card.key_after = 300;
  card.key_code = kSet1Space;
  t.keys.Press(ExtendedKey(kScanUp));  // ignored in the pause
  t.keys.Type("c");
  m.move_x = 0.25;
  RapidMove(program);
  EXPECT_EQ(card.x, 1000);
  EXPECT_EQ(m.last_move_status, 0);
  EXPECT_DOUBLE_EQ(m.tool_x, 0.25);
  EXPECT_EQ(RowText(t.screen, 1), "Keyboard pause...  press <C> to continue or <esc> to abort!");
  EXPECT_EQ(RowText(t.screen, 2), "Keyboard resume... Continuing operation!");
}

TEST_F(MovesTest, SpaceThenEscAbortsWhereTheToolStopped) {
  MachiningState& m = program.machining;
  card.key_after = 300;
  card.key_code = kSet1Space;
  t.keys.Type("\x1b");
  m.move_x = 0.25;
  RapidMove(program);
  EXPECT_EQ(m.last_move_status, kMoveAborted);
  EXPECT_EQ(card.x, 300);
  EXPECT_DOUBLE_EQ(m.tool_x, 300.0 / 4000);
  EXPECT_EQ(program.driver.output_latch & 3, 2);  // the pause's lines stay
}

TEST_F(MovesTest, HomingStopsOnTheSwitchesAndSetsTheHomePosition) {
  card.x_home = 2000;
  card.z_home = -3000;
  MachiningState& m = program.machining;
  HomeAxes(program);
  EXPECT_EQ(card.x, 2000);
  EXPECT_EQ(card.z, -3000);
  EXPECT_EQ(m.tool_x, 1.5);
  EXPECT_EQ(m.tool_z, -0.5);
  EXPECT_NE(m.last_move_status, kMoveAborted);
  EXPECT_EQ(RowText(t.screen, 1), "Homing X");
  EXPECT_EQ(RowText(t.screen, 2), "Homing Z");
  // From home, a move goes to its absolute target.
  m.move_x = -0.5;
  RapidMove(program);
  EXPECT_EQ(card.x, 0);
}

TEST_F(MovesTest, AHomingThatNeverMeetsItsSwitchIsAnAbort) {
  MachiningState& m = program.machining;
  m.tool_x = 7;
  HomeAxes(program);
  EXPECT_EQ(m.last_move_status, kMoveAborted);
  EXPECT_EQ(RowText(t.screen, 2), "Home switch not found");
  EXPECT_EQ(m.tool_x, 7);  // not set
  EXPECT_EQ(card.z, 0);    // Z never started
}

TEST_F(MovesTest, SettingsWithoutStepsRefuseBeforeAnythingMoves) {
  program.parameters.screw_pitch = -20;
  program.machining.move_x = 1;
  RapidMove(program);
  EXPECT_EQ(program.machining.last_move_status, kMoveAborted);
  EXPECT_EQ(card.pulses, 0);
  HomeAxes(program);
  EXPECT_EQ(card.pulses, 0);
  EXPECT_EQ(RowText(t.screen, 1), kNoStepsPerInch);
}

TEST_F(MovesTest, AStepCountBeyond32BitsIsAnOverflow) {
  program.machining.move_x = 1e6;  // four billion steps
  EXPECT_EQ(FailureCode([&] { RapidMove(program); }), kErrOverflow);
  EXPECT_EQ(card.pulses, 0);
}

}  // namespace
}  // namespace orvane
