// The machine log's lines as the motion driver writes them, on a fake card:
// the fields of each operation, the statuses, the counts left and the
// positions afterwards, and the time stamp from the clock; and the line of a
// signal's emergency stop, made without the stream.
#include "machining/machine_log.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>

#include "machining/motion_driver.h"
#include "platform/clock/clock.h"
#include "platform/failure.h"
#include "support/test_helpers.h"

namespace orvane {
namespace {

using testing::FailureCode;

constexpr std::uint16_t kBase = 768;
constexpr std::uint8_t kTimerOut = 0x80;
constexpr std::uint8_t kNoLimits = 0x3F;  // active low: all open
constexpr std::uint8_t kXStep = 0x02;
constexpr std::uint8_t kXNegative = 0x01;
constexpr std::uint8_t kZStep = 0x08;
constexpr std::uint8_t kZNegative = 0x04;
constexpr std::uint8_t kZMinusLimit = 0x04;
constexpr std::uint16_t kDelay = 61;
constexpr std::uint16_t kSlowDelay = 1000;

// Counts X and Z steps; its timer has always run out unless told to stay
// silent, and the Z- switch closes at a given position.
class CountingCard final : public Ports {
 public:
  std::uint8_t In(std::uint16_t port) override {
    if (port != kBase) return 0xFF;
    std::uint8_t limits = kNoLimits;
    if (z <= z_switch) limits &= static_cast<std::uint8_t>(~kZMinusLimit);
    return static_cast<std::uint8_t>((silent ? 0 : kTimerOut) | limits);
  }
  void Out(std::uint16_t port, std::uint8_t value) override {
    if (port != kBase) return;
    if ((value & kXStep) && !(last_ & kXStep)) x += (value & kXNegative) ? -1 : 1;
    if ((value & kZStep) && !(last_ & kZStep)) z += (value & kZNegative) ? -1 : 1;
    last_ = value;
  }
  long x = 0;
  long z = 0;
  long z_switch = -1000;
  bool silent = false;

 private:
  std::uint8_t last_ = 0;
};

struct MachineLogTest : ::testing::Test {
  MachineLogTest() : log(out, clock) {
    state.log = &log;
    log.positions = [this] { return std::to_string(card.x) + ",0," + std::to_string(card.z); };
  }
  // The log's text since the last call.
  std::string Taken() {
    std::string text = out.str();
    out.str({});
    return text;
  }
  std::ostringstream out;
  VirtualClock clock;
  MachineLog log;
  CountingCard card;
  RawKeys keys;
  DriverState state;
  MotionDriver driver{state, card, keys};
};

TEST_F(MachineLogTest, InitSaysWhetherTheTimerAnswered) {
  InitController(driver, kBase);
  EXPECT_EQ(Taken(), "0.000000 init base=768 status=ready position=0,0,0\n");
  card.silent = true;
  clock.Advance(1.5);
  InitController(driver, kBase);
  EXPECT_EQ(Taken(), "1.500000 init base=768 status=no-timer position=0,0,0\n");
}

TEST_F(MachineLogTest, OutputLinesShowWhatWasAskedAndWhatTheLatchHolds) {
  InitController(driver, kBase);
  Taken();
  SetOutputLines(driver, 7);  // only the low two bits reach the lines
  SetOutputLines(driver, 1);
  EXPECT_EQ(Taken(),
            "0.000000 lines value=7 from=0 to=3 position=0,0,0\n"
            "0.000000 lines value=1 from=3 to=1 position=0,0,0\n");
}

TEST_F(MachineLogTest, MovesShowRequestStatusStepsLeftAndPosition) {
  InitController(driver, kBase);
  Taken();
  card.z_switch = -3;
  struct Case {
    std::int32_t x, z;
    const char* line;
  } cases[] = {
      {10, 4, "0.000000 move steps=10,0,4 delay=61 status=0 left=0,0,0 position=10,0,4\n"},
      {0, 0, "0.000000 move steps=0,0,0 delay=61 status=0 left=0,0,0 position=10,0,4\n"},
      // The Z- switch at -3 stops the move with its limit bit as the status.
      {-2, -10, "0.000000 move steps=-2,0,-10 delay=61 status=4 left=-1,0,-3 position=9,0,-3\n"},
  };
  for (const Case& c : cases) {
    std::int32_t x = c.x, third = 0, z = c.z;
    std::uint16_t delay = kDelay;
    MoveSteps(driver, x, third, z, delay);
    EXPECT_EQ(Taken(), c.line) << c.x << "," << c.z;
  }
}

TEST_F(MachineLogTest, AMoveLeftByATimeoutIsLoggedAsFailed) {
  InitController(driver, kBase);
  Taken();
  card.silent = true;
  std::int32_t x = 5, third = 0, z = 0;
  std::uint16_t delay = kDelay;
  EXPECT_EQ(FailureCode([&] { MoveSteps(driver, x, third, z, delay); }), kErrDeviceTimeout);
  EXPECT_EQ(Taken(),
            "0.000000 move steps=5,0,0 delay=61 status=failed left=5,0,0 position=0,0,0\n");
}

TEST_F(MachineLogTest, JogKeysAreLoggedInTheOrderTheDriverTakesThem) {
  SetJogKeys(driver, 72, 80, 255, 254, 75, 77);
  EXPECT_EQ(Taken(),
            "0.000000 keys x+=72 x-=80 third-=255 third+=254 z-=75 z+=77 position=0,0,0\n");
}

TEST_F(MachineLogTest, TheReadoutFollowsTheLinesAndTheStepsMade) {
  DriverReadout readout;
  state.readout = &readout;
  InitController(driver, kBase);
  card.z_switch = -3;
  SetOutputLines(driver, 3);
  // The Z- switch stops the move after 3 steps of each axis: only the steps
  // made count.
  std::int32_t x = 10, third = 0, z = -10;
  std::uint16_t delay = kDelay;
  MoveSteps(driver, x, third, z, delay);
  EXPECT_EQ(readout.output_lines.load(), 3);
  EXPECT_EQ(readout.x_steps.load(), 3);
  EXPECT_EQ(readout.z_steps.load(), -3);
  state.key_poll = [this] { keys.last_scan_code.store(kSet1Enter); };
  JogAxes(driver, x, third, z, kDelay, kSlowDelay);  // Enter at once: no step
  EXPECT_EQ(readout.x_steps.load(), 3);
}

TEST_F(MachineLogTest, AJogShowsTheCountsBeforeAndAfter) {
  InitController(driver, kBase);
  Taken();
  state.key_poll = [this] { keys.last_scan_code.store(kSet1Enter); };
  std::int32_t x = 3, third = 0, z = -2;
  JogAxes(driver, x, third, z, kDelay, kSlowDelay);
  EXPECT_EQ(Taken(),
            "0.000000 jog counts=3,0,-2 fast=61 slow=1000 status=enter counts-after=3,0,-2 "
            "position=0,0,0\n");
}

TEST(MachineLogPositions, AMachineThatCannotTellWritesADash) {
  std::ostringstream out;
  VirtualClock clock;
  MachineLog log(out, clock);
  log.Init(kBase, true);
  log.positions = [] { return std::string(); };
  log.Init(kBase, true);
  EXPECT_EQ(out.str(),
            "0.000000 init base=768 status=ready position=-\n"
            "0.000000 init base=768 status=ready position=-\n");
}

TEST(MachineLogEmergencyStop, TheLineSaysTheSignalTheLatchAndWhereTheMotorsStood) {
  const struct {
    double seconds;
    EmergencyStopRecord record;
    std::size_t room;
    std::string line;
  } cases[] = {
      {12.5,
       {SIGTERM, 3, 0, true, 10000, 0, -2200},
       160,
       "12.500000 emergency-stop signal=TERM from=3 to=0 position=10000,0,-2200\n"},
      {0.0000004,
       {SIGQUIT, 1, 0, false, 0, 0, 0},
       160,
       "0.000000 emergency-stop signal=QUIT from=1 to=0 position=-\n"},
      {-1,
       {64, 0, 0, true, INT64_MIN, 0, INT64_MAX},
       160,
       "0.000000 emergency-stop signal=64 from=0 to=0 "
       "position=-9223372036854775808,0,9223372036854775807\n"},
      // Cut to the buffer, still one line.
      {1, {SIGINT, 3, 0, false, 0, 0, 0}, 12, "1.000000 em\n"},
  };
  for (const auto& c : cases) {
    std::array<char, 160> buffer{};
    const std::size_t length =
        EmergencyStopLine(c.seconds, c.record, std::span<char>(buffer.data(), c.room));
    EXPECT_EQ(std::string(buffer.data(), length), c.line);
  }
}

}  // namespace
}  // namespace orvane
