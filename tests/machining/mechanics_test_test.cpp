// The mechanics test on the simulated lathe in virtual time: which answers
// run what, the limits on typed and stored values, the pre-typed prompts and
// the save, the speeds and delays of the trips as the machine log shows
// them, where the speeds stop when the motors lose steps, the clearance speed
// the Z test leaves for the X test, an abort, and a move out that runs onto
// an end-of-travel switch.
#include "machining/mechanics_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/derive_values.h"
#include "machining/machine_log.h"
#include "machining/motion_driver.h"
#include "machining/moves.h"
#include "model/settings_file.h"
#include "platform/keys/raw_keys.h"
#include "platform/sim/lathe_geometry.h"
#include "platform/sim/simulated_card.h"
#include "support/temporary_folder.h"
#include "support/test_helpers.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::CrLfLines;
using testing::RowText;
using testing::TemporaryFolder;
using testing::TestPlatform;

constexpr std::int16_t kBase = 768;
constexpr std::int16_t kStepsPerRevolution = 200;
constexpr double kThreadsPerInch = 20;
constexpr long kStepsPerInch = 4000;
constexpr double kXHome = 1.5;
constexpr double kZHome = -0.5;
constexpr double kMaximumPartLength = 12;
constexpr std::int16_t kRapidSpeed = 2000;
constexpr long kTicksPerSecond = 2000000;
constexpr long kSlowHomingDelay = 5000;
constexpr double kNoTopRate = 0;  // motors that never lose a step
constexpr std::uint8_t kZStepBit = 0x08;
constexpr std::uint8_t kZNegativeBit = 0x04;
constexpr std::string_view kPressAnyKey = "Press any key to continue...";
constexpr std::string_view kStepsPerSecond = " steps/sec   ";
constexpr std::size_t kActualWasLength = 17;  // "Actual was " and "####.#"

// The simulated card, with the first so many Z+ step pulses lost on the way
// to it: a motor that slips an exact number of steps.
class SlippingCard final : public Ports {
 public:
  explicit SlippingCard(SimulatedCard& card) : card_(card) {}
  std::uint8_t In(std::uint16_t port) override { return card_.In(port); }
  void Out(std::uint16_t port, std::uint8_t value) override {
    const bool z_plus_step =
        port == kBase && (value & kZStepBit) != 0 && (value & kZNegativeBit) == 0;
    if (z_plus_step && z_plus_pulses_to_lose > 0) {
      --z_plus_pulses_to_lose;
      value = static_cast<std::uint8_t>(value & ~kZStepBit);
    }
    card_.Out(port, value);
  }
  int z_plus_pulses_to_lose = 0;

 private:
  SimulatedCard& card_;
};

// One driver move as the machine log shows it.
struct LoggedMove {
  long x;
  long z;
  long delay;
  long status;
  friend bool operator==(const LoggedMove&, const LoggedMove&) = default;
};

std::ostream& operator<<(std::ostream& out, const LoggedMove& m) {
  return out << "{" << m.x << "," << m.z << " delay " << m.delay << " status " << m.status << "}";
}

std::vector<LoggedMove> MovesIn(const std::string& log) {
  std::vector<LoggedMove> moves;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(" move steps=");
    if (at == std::string::npos) continue;
    LoggedMove move{};
    long third = 0;
    if (std::sscanf(line.c_str() + at, " move steps=%ld,%ld,%ld delay=%ld status=%ld", &move.x,
                    &third, &move.z, &move.delay, &move.status) == 5) {
      moves.push_back(move);
    }
  }
  return moves;
}

// The moves of one axis alone in one direction (steps of the other are 0).
std::vector<LoggedMove> Only(const std::vector<LoggedMove>& moves, bool z_axis, bool positive) {
  std::vector<LoggedMove> picked;
  for (const LoggedMove& m : moves) {
    const long along = z_axis ? m.z : m.x;
    const long across = z_axis ? m.x : m.z;
    if (across == 0 && along != 0 && (along > 0) == positive) picked.push_back(m);
  }
  return picked;
}

long DelayOf(long steps_per_second) { return kTicksPerSecond / steps_per_second; }
long ReturnDelayOf(long speed, double rate) {
  return DelayOf(std::lround(std::nearbyint((speed - rate) * static_cast<double>(0.9f))));
}

// The program on the simulated lathe, its settings as the menu derives them,
// the machine log taken from when the rig was ready.
struct MechanicsRig {
  explicit MechanicsRig(double x_top_rate = kDefaultTopRateStepsPerSecond,
                        double z_top_rate = kDefaultTopRateStepsPerSecond,
                        std::optional<double> z_travel_end = std::nullopt)
      : program(t.platform), log(out, t.clock) {
    SystemParameters& p = program.parameters;
    p.controller_base_address = kBase;
    p.steps_per_revolution = kStepsPerRevolution;
    p.screw_pitch = kThreadsPerInch;
    p.rapid_traverse_speed = kRapidSpeed;
    p.roughing_cuts_speed = kRapidSpeed;
    p.finishing_cuts_speed = kRapidSpeed;
    p.fast_jog_speed = kRapidSpeed;
    p.slow_jog_speed = kRapidSpeed;
    p.x_axis_home_position = kXHome;
    p.z_axis_home_position = kZHome;
    p.maximum_part_length = kMaximumPartLength;
    program.mechanics = kBuiltInMechanicsTestValues;
    LatheOptions options;
    options.x_top_rate_steps_per_second = x_top_rate;
    options.z_top_rate_steps_per_second = z_top_rate;
    options.z_travel_end_inches = z_travel_end;
    card =
        std::make_unique<SimulatedCard>(MakeSimulatedLathe(LatheSettingsOf(p), options), t.clock);
    slipping = std::make_unique<SlippingCard>(*card);
    t.UsePorts(*slipping);
    DeriveValues(program);
    log.positions = [this] {
      return std::to_string(card->PositionSteps(SimAxis::kX)) + ",0," +
             std::to_string(card->PositionSteps(SimAxis::kZ));
    };
    program.driver.log = &log;
  }

  // Runs the whole test on the keys of a script; all of them must be read.
  void Run(std::string_view script) {
    t.keys.Script(script);
    MechanicsTest(program);
    EXPECT_TRUE(t.keys.Empty()) << "keys left over";
  }

  std::vector<LoggedMove> Moves() const { return MovesIn(out.str()); }

  // The rows of the text window that hold something.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= kScreenRows; ++row) {
      std::string text = RowText(t.screen, row);
      if (!text.empty()) rows.push_back(text);
    }
    return rows;
  }

  TestPlatform t;
  Program program;
  std::ostringstream out;
  MachineLog log;
  std::unique_ptr<SimulatedCard> card;
  std::unique_ptr<SlippingCard> slipping;
};

bool Contains(const std::vector<std::string>& rows, std::string_view text) {
  for (const std::string& row : rows) {
    if (row == text) return true;
  }
  return false;
}

int Count(const std::vector<std::string>& rows, std::string_view text) {
  int n = 0;
  for (const std::string& row : rows) n += row == text ? 1 : 0;
  return n;
}

TEST(MechanicsTestTest, TheAnswersDecideWhatRuns) {
  struct Case {
    const char* what;
    const char* keys;
    int ready_prompts;
    bool moved;
    bool lines_off_and_key_awaited;
  } cases[] = {
      {"ready, no axis", "N<Enter>Y<Enter>N<Enter>N<Enter>x", 1, false, true},
      {"only the first letter counts for ready", "N<Enter>yes<Enter>N<Enter>N<Enter>x", 1, false,
       true},
      {"empty lines ask again", "N<Enter><Enter>  <Enter>y<Enter>N<Enter>N<Enter>x", 3, false,
       true},
      {"the whole line counts for an axis", "N<Enter>Y<Enter>yes<Enter>yes<Enter>x", 1, false,
       true},
      {"yes is not Y for a change either", "yes<Enter>Y<Enter>N<Enter>N<Enter>x", 1, false, true},
      {"not ready: straight back", "N<Enter>No<Enter>", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MechanicsRig rig;
    MotionDriver driver = DriverOf(rig.program);
    SetOutputLines(driver, kOutputLinesRunning);
    rig.out.str({});
    rig.Run(c.keys);

    const std::vector<std::string> rows = rig.Rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Mechanics test");
    EXPECT_EQ(rows[1], "--------------");
    int ready = 0;
    for (const std::string& row : rows) ready += row.starts_with("Is the machine ready?") ? 1 : 0;
    EXPECT_EQ(ready, c.ready_prompts);
    EXPECT_EQ(rig.Moves().empty(), !c.moved);
    EXPECT_EQ(rig.card->StepCounts(SimAxis::kX).edges, 0);
    EXPECT_EQ(rig.card->StepCounts(SimAxis::kZ).edges, 0);
    const std::uint8_t lines_running = kOutputLinesRunning & 3;  // the card has two lines
    EXPECT_EQ(rig.card->OutputLines(), c.lines_off_and_key_awaited ? 0 : lines_running);
    EXPECT_EQ(Contains(rows, kPressAnyKey), c.lines_off_and_key_awaited);
  }
}

TEST(MechanicsTestTest, TypedValuesAreHeldToTheLimits) {
  struct Case {
    const char* typed[5];  // start, rate, Z distance, X distance, clear chuck distance
    MechanicsTestValues want;
  } cases[] = {
      {{"100", "800", "-2", "-1.5", "-3"}, {2, 1.5, 600, 500, 3}},
      {{"599.9", "0", "0", "0", "0"}, {0, 0, 600, 100, 0}},
      {{"650", "-5", ".25", "2", "4"}, {0.25, 2, 650, 100, 4}},
      {{"600", ".5", "1", "1", "3"}, {1, 1, 600, 100, 3}},
      {{"1E9", "1", "1", "1", "3"}, {1, 1, 1e9, 1, 3}},
      {{"700", "500.5", "1", "1", "3"}, {1, 1, 700, 500, 3}},
      {{"700", "499.5", "1", "1", "3"}, {1, 1, 700, 499.5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed[0] + std::string(" ") + c.typed[1]);
    MechanicsRig rig;
    std::string keys = "Y<Enter>";
    for (const char* value : c.typed) keys += std::string("<Esc>") + value + "<Enter>";
    keys += "N<Enter>N<Enter>";  // no save, not ready
    rig.Run(keys);
    const MechanicsTestValues& v = rig.program.mechanics;
    EXPECT_EQ(v.start_speed, c.want.start_speed);
    EXPECT_EQ(v.speed_change_rate, c.want.speed_change_rate);
    EXPECT_EQ(v.z_axis_test_distance, c.want.z_axis_test_distance);
    EXPECT_EQ(v.x_axis_test_distance, c.want.x_axis_test_distance);
    EXPECT_EQ(v.clear_chuck_distance, c.want.clear_chuck_distance);
  }
}

TEST(MechanicsTestTest, PreTypedValuesAreTheirBareNumbersWithoutTheTrailingBlank) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {600, " 600"},
      {-2.5, "-2.5"},
      {0.5, " .5"},
      {0, " 0"},
      {1.234567890123456, " 1.234567890123456"},
  };
  for (const Case& c : cases) EXPECT_EQ(PreTypeKeys(c.value), c.text) << c.value;
}

TEST(MechanicsTestTest, EachPromptOffersTheValueToAcceptOrEditAndASaveClearsTheScreen) {
  TemporaryFolder folder;
  MechanicsRig rig;
  // Longer than the PC's keyboard queue could have held.
  constexpr double kLongDistance = 1.234567890123456;
  rig.program.mechanics.z_axis_test_distance = kLongDistance;
  rig.Run(
      "Y<Enter>"
      "<Enter>"                       // start speed accepted
      "<Bksp><Bksp><Bksp>250<Enter>"  // rate edited
      "<Enter>"                       // the long Z distance accepted
      "<Home><Del><Del>-.5<Enter>"    // X distance edited to a negative value
      "<End>5<Enter>"                 // clear chuck distance 35
      "Y<Enter>"                      // save
      "N<Enter>");

  const MechanicsTestValues& v = rig.program.mechanics;
  EXPECT_EQ(v.start_speed, 600);
  EXPECT_EQ(v.speed_change_rate, 250);
  EXPECT_EQ(v.z_axis_test_distance, kLongDistance);
  EXPECT_EQ(v.x_axis_test_distance, 0.5);
  EXPECT_EQ(v.clear_chuck_distance, 35);
  const std::vector<std::string> lines = CrLfLines(folder.Read(std::string(kSettingsFileName)));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kSettingsLines));
  EXPECT_EQ(lines[21], "1.234567890123456");
  EXPECT_EQ(lines[22], ".5");
  EXPECT_EQ(lines[23], "600");
  EXPECT_EQ(lines[24], "250");
  EXPECT_EQ(lines[25], "35");
  // The save cleared the dialogue away.
  EXPECT_EQ(rig.Rows(), std::vector<std::string>{"Is the machine ready? N"});

  // Without a save the prompts stay, each showing what it started with.
  MechanicsRig shown;
  shown.program.mechanics.z_axis_test_distance = kLongDistance;
  shown.Run("Y<Enter><Enter><Enter><Enter><Enter><Enter>N<Enter>N<Enter>");
  const std::vector<std::string> want{"Mechanics test",
                                      "--------------",
                                      "Do you wish to change any testing parameters: Y",
                                      "Enter start speed:  600",
                                      "Enter speed change rate between successive tests:  100",
                                      "Enter Z axis test distance:  1.234567890123456",
                                      "Enter X axis test distance:  1",
                                      "Clear chuck distance for X axis test:  3",
                                      "Save the new test parameters to disk: N",
                                      "Is the machine ready? N"};
  EXPECT_EQ(shown.Rows(), want);
  EXPECT_EQ(shown.program.mechanics.z_axis_test_distance, kLongDistance);
}

TEST(MechanicsTestTest, ZThenXTripOutAndBackAtRisingSpeedsUntilStepsAreLost) {
  constexpr double kTopRate = 950;  // 900 steps/s passes, 1000 loses every other step
  MechanicsRig rig(kTopRate, kTopRate);
  const std::uint16_t rapid_delay = rig.program.derived.rapid_delay;
  rig.Run("N<Enter>Y<Enter>Y<Enter>Y<Enter>x");

  const std::vector<LoggedMove> moves = rig.Moves();
  // Homing, homing, four passing trips and the failing one; homing, homing,
  // the move away from the chuck, the same trips on X.
  ASSERT_EQ(moves.size(), 2u + 2 * 5 + 2 + 1 + 2 * 5);
  for (std::size_t k : {0u, 1u, 12u, 13u}) {
    EXPECT_EQ(moves[k].delay, kSlowHomingDelay) << k;
  }
  EXPECT_EQ(rig.program.derived.rapid_delay, rapid_delay);  // put back after each homing
  const LoggedMove clearance = moves[14];
  // The Z test stopped at 1000: clearance 900 steps/s, run at 0.8 of that.
  EXPECT_EQ(clearance, (LoggedMove{0, 3 * kStepsPerInch, DelayOf(720), 0}));

  const std::vector<long> speeds{600, 700, 800, 900, 1000};
  struct Axis {
    const char* name;
    std::vector<LoggedMove> trips;
    long out;  // steps of the outward move
  } axes[] = {
      {"Z", {moves.begin() + 2, moves.begin() + 12}, kStepsPerInch},
      {"X", {moves.begin() + 15, moves.end()}, -kStepsPerInch},
  };
  for (const Axis& axis : axes) {
    SCOPED_TRACE(axis.name);
    const bool z_axis = axis.out == kStepsPerInch;
    for (std::size_t k = 0; k < speeds.size(); ++k) {
      const LoggedMove& out = axis.trips.at(2 * k);
      const LoggedMove& back = axis.trips.at(2 * k + 1);
      EXPECT_EQ(z_axis ? out.z : out.x, axis.out);
      EXPECT_EQ(out.delay, DelayOf(speeds[k]));
      EXPECT_EQ(out.status, 0);
      // An inch beyond the way out: the home switch stops it.
      EXPECT_EQ(z_axis ? back.z : back.x, -2 * axis.out);
      EXPECT_EQ(back.delay, ReturnDelayOf(speeds[k], 100));
      EXPECT_NE(back.status, 0);
    }
  }

  const std::vector<std::string> rows = rig.Rows();
  for (const char* axis : {"Z", "X"}) {
    for (long speed : {600, 700, 800, 900}) {
      const std::string line = std::string("Testing ") + axis + " axis at " +
                               (speed < 1000 ? " " : "") + std::to_string(speed) + " steps/sec   ";
      bool found = false;
      for (const std::string& row : rows) {
        if (!row.starts_with(line)) continue;
        found = true;
        // The outward move's rate as the seconds timer measured it.
        EXPECT_EQ(row.substr(line.size(), 11), "Actual was ");
        const double actual = std::stod(row.substr(line.size() + 11, 6));
        EXPECT_NEAR(actual, static_cast<double>(speed), speed * 0.02);
        EXPECT_EQ(row.substr(line.size() + 17), "    Passed within  0.000");
      }
      EXPECT_TRUE(found) << line;
    }
    // Half the inch lost: the tool came back half an inch early.
    EXPECT_TRUE(Contains(rows, std::string("Testing ") + axis +
                                   " axis at 1000 steps/sec   Exceeded maximum  0.500"));
  }
  EXPECT_EQ(rows.back(), kPressAnyKey);
  EXPECT_EQ(rig.card->OutputLines(), 0);
}

TEST(MechanicsTestTest, ACompleteRunEndsAtTheTopSpeedAndClearsAtIt) {
  MechanicsRig rig(kNoTopRate, kNoTopRate);
  // 200 steps keeps the 95 speeds quick; the fastest trips take less than a
  // tick of the seconds timer, some slower ones more.
  constexpr double kShortTrip = 0.05;
  rig.program.mechanics.z_axis_test_distance = kShortTrip;
  rig.program.mechanics.x_axis_test_distance = kShortTrip;
  rig.Run("N<Enter>Y<Enter>Y<Enter>Y<Enter>x");

  const std::vector<LoggedMove> moves = rig.Moves();
  std::vector<long> want_out;
  std::vector<long> want_back;
  for (long speed = 600; speed <= 10000; speed += 100) {
    want_out.push_back(DelayOf(speed));
    want_back.push_back(ReturnDelayOf(speed, 100));
  }
  const auto delays = [](const std::vector<LoggedMove>& picked, long steps) {
    std::vector<long> d;
    for (const LoggedMove& m : picked) {
      if (m.x == steps || m.z == steps) d.push_back(m.delay);
    }
    return d;
  };
  constexpr long kTrip = 200;
  EXPECT_EQ(delays(Only(moves, true, true), kTrip), want_out);
  EXPECT_EQ(delays(Only(moves, true, false), -kTrip - kStepsPerInch), want_back);
  EXPECT_EQ(delays(Only(moves, false, false), -kTrip), want_out);
  EXPECT_EQ(delays(Only(moves, false, true), kTrip + kStepsPerInch), want_back);
  // After 10000 passed the clearance speed is 10000, run at 8000.
  EXPECT_EQ(delays(Only(moves, true, true), 3 * kStepsPerInch), std::vector<long>{DelayOf(8000)});

  // Five digits overflow "####"; a trip shorter than a timer tick has no rate.
  const std::vector<std::string> rows = rig.Rows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_TRUE(rows[rows.size() - 2].starts_with("Testing X axis at %10000 steps/sec   "));
  int with_rate = 0;
  int without_rate = 0;
  for (const std::string& row : rows) {
    if (!row.starts_with("Testing X axis at ")) continue;
    constexpr std::size_t kRateAt = 35;  // behind a four-digit speed
    const std::size_t at = row.starts_with("Testing X axis at %") ? kRateAt + 2 : kRateAt;
    if (row.substr(at, 11) == "Actual was ") {
      ++with_rate;
      EXPECT_EQ(row.substr(at + 17), "    Passed within  0.000") << row;
      EXPECT_TRUE(std::isfinite(std::stod(row.substr(at + 11, 6)))) << row;
    } else {
      ++without_rate;
      EXPECT_EQ(row.substr(at), "    Passed within  0.000") << row;
    }
  }
  EXPECT_GT(with_rate, 0);
  EXPECT_GT(without_rate, 0);
}

TEST(MechanicsTestTest, WhenTheFirstSpeedFailsTheChuckIsClearedAtTheStartLessOneStep) {
  struct Case {
    double rate;
    long return_delay;     // of the first, failing trip
    long clearance_delay;  // the slowest delays the test can ask for come with rate 500
  } cases[] = {
      {100, ReturnDelayOf(600, 100), DelayOf(400)},  // clearance 500 at 0.8: 400 steps/s
      {500, DelayOf(90), DelayOf(80)},               // clearance 100 at 0.8: 80 steps/s
      // 595 at 0.9 is 535.5, short of it in single precision; clearance 595.
      {5, DelayOf(535), DelayOf(476)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // Too slow for 600, fast enough for every return move here (at most 535):
    // a return that slipped too would hide the steps lost on the way out.
    constexpr double kTooSlowForAnyTest = 550;
    MechanicsRig rig(kTooSlowForAnyTest, kTooSlowForAnyTest);
    rig.program.mechanics.speed_change_rate = c.rate;
    rig.program.mechanics.clear_chuck_distance = 0.1;
    rig.Run("N<Enter>Y<Enter>Y<Enter>Y<Enter>x");
    const std::vector<LoggedMove> moves = rig.Moves();
    ASSERT_EQ(moves.size(), 2u + 2 + 2 + 1 + 2);
    EXPECT_EQ(moves[3].delay, c.return_delay);
    EXPECT_EQ(moves[6], (LoggedMove{0, 400, c.clearance_delay, 0}));
    EXPECT_EQ(moves[8].delay, c.return_delay);
    const std::vector<std::string> rows = rig.Rows();
    EXPECT_TRUE(Contains(rows, "Testing Z axis at  600 steps/sec   Exceeded maximum  0.500"));
    EXPECT_TRUE(Contains(rows, "Testing X axis at  600 steps/sec   Exceeded maximum  0.500"));
  }
}

TEST(MechanicsTestTest, ADriftOfExactlyTheMaximumExceedsIt) {
  struct Case {
    int steps_lost;
    std::vector<std::string> speeds;
    std::vector<std::string> results;
  } cases[] = {
      {20, {"9900"}, {"Exceeded maximum  0.005"}},
      // 0.00475 passes, and stays: the drift is not reset between speeds.
      {19, {"9900", "%10000"}, {"Passed within  0.005", "Passed within  0.005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps_lost);
    MechanicsRig rig(kNoTopRate, kNoTopRate);
    rig.program.mechanics.start_speed = 9900;
    rig.program.mechanics.z_axis_test_distance = 0.02;
    rig.slipping->z_plus_pulses_to_lose = c.steps_lost;
    rig.Run("N<Enter>Y<Enter>Y<Enter>N<Enter>x");
    std::vector<std::string> speeds;
    std::vector<std::string> results;
    for (const std::string& row : rig.Rows()) {
      constexpr std::string_view kLabel = "Testing Z axis at ";
      if (!row.starts_with(kLabel)) continue;
      const std::size_t speed_end = row.find(kStepsPerSecond);
      ASSERT_NE(speed_end, std::string::npos);
      speeds.push_back(row.substr(kLabel.size(), speed_end - kLabel.size()));
      // What follows the speed, the measured rate left out.
      std::string result = row.substr(speed_end + kStepsPerSecond.size());
      if (result.starts_with("Actual was ")) result.erase(0, kActualWasLength);
      result.erase(0, result.find_first_not_of(' '));
      results.push_back(result);
    }
    EXPECT_EQ(speeds, c.speeds);
    EXPECT_EQ(results, c.results);
  }
}

TEST(MechanicsTestTest, StoredValuesAreHeldToTheLimitsWithoutBeingChanged) {
  // As a settings file may hold them: a start that would need a delay beyond
  // 16 bits, a rate that rounds to no step, a negative distance.
  MechanicsRig rig(kDefaultTopRateStepsPerSecond, 750);
  const MechanicsTestValues stored{-0.5, 1, 20, 0.4, 3};
  rig.program.mechanics = stored;
  rig.Run("N<Enter>Y<Enter>Y<Enter>N<Enter>x");
  const std::vector<LoggedMove> trips = Only(rig.Moves(), true, true);
  const std::vector<LoggedMove> want{
      {0, 2000, DelayOf(600), 0}, {0, 2000, DelayOf(700), 0}, {0, 2000, DelayOf(800), 0}};
  EXPECT_EQ(trips, want);
  EXPECT_TRUE(Contains(rig.Rows(), "Testing Z axis at  800 steps/sec   Exceeded maximum  0.250"));
  EXPECT_EQ(rig.program.mechanics.start_speed, stored.start_speed);
  EXPECT_EQ(rig.program.mechanics.speed_change_rate, stored.speed_change_rate);
  EXPECT_EQ(rig.program.mechanics.z_axis_test_distance, stored.z_axis_test_distance);
}

TEST(MechanicsTestTest, AStartAboveTheTopSpeedTestsNothingAndLeavesTheClearanceSpeed) {
  // 10000.6 rounds to 10001; 1e9 is beyond any 16-bit speed.
  for (double start : {10000.6, 20000.0, 1e9}) {
    SCOPED_TRACE(start);
    MechanicsRig rig;
    rig.program.mechanics.start_speed = start;
    rig.program.mechanics.clear_chuck_distance = 0.1;
    rig.Run("N<Enter>Y<Enter>Y<Enter>Y<Enter>x");
    const std::vector<LoggedMove> moves = rig.Moves();
    // Homing twice for each axis and the move away from the chuck at 0.8 of 400.
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_EQ(moves[4], (LoggedMove{0, 400, DelayOf(320), 0}));
    const std::vector<std::string> rows = rig.Rows();
    EXPECT_TRUE(Contains(rows, "*** Testing the Z axis ***"));
    EXPECT_TRUE(Contains(rows, "*** Testing the X axis ***"));
    EXPECT_EQ(rows.back(), kPressAnyKey);
  }
}

TEST(MechanicsTestTest, AnAbortEndsTheAxisTestAndTheDialogueGoesOn) {
  constexpr double kTopRate = 650;  // the X test stops after its first speed
  MechanicsRig rig(kTopRate, kTopRate);
  rig.program.mechanics.clear_chuck_distance = 0.1;
  // Both homings start on their switches and make no step, so the first
  // step made, the Z test's first trip out, meets the Esc.
  rig.t.raw_keys.last_scan_code = kSet1Esc;
  rig.Run("N<Enter>Y<Enter>Y<Enter>Y<Enter>x");
  const std::vector<LoggedMove> moves = rig.Moves();
  ASSERT_GE(moves.size(), 7u);
  EXPECT_EQ(moves[2], (LoggedMove{0, kStepsPerInch, DelayOf(600), kMoveAborted}));
  // No return move; the X test homes and clears the chuck at the first
  // clearance speed, 400.
  EXPECT_EQ(moves[5], (LoggedMove{0, 400, DelayOf(320), 0}));
  const std::vector<std::string> rows = rig.Rows();
  EXPECT_EQ(Count(rows, "Homing X"), 2);
  EXPECT_TRUE(Contains(rows, "Test the X axis? Y"));
  EXPECT_TRUE(Contains(rows, "Testing X axis at  700 steps/sec   Exceeded maximum  0.500"));
  EXPECT_EQ(rows.back(), kPressAnyKey);
  EXPECT_EQ(rig.card->OutputLines(), 0);
}

TEST(MechanicsTestTest, AMoveOutOntoAnEndOfTravelSwitchSaysSoMeasuresNothingAndHomesBack) {
  constexpr double kNearZEnd = kZHome + 4;  // the Z+ switch 4 in from Z home, past the chuck's 3
  constexpr double kXFailsAtOnce = 550;     // keeps the X test after the Z stop short
  struct Case {
    const char* what;
    double x_top_rate;
    std::optional<double> z_travel_end;  // none: Z home + "Maximum Part Length" + 1
    double z_distance, x_distance, clear_chuck_distance;
    const char* keys;
    std::size_t stopped;  // the move that ran onto the switch
    LoggedMove stopped_move;
    std::uint8_t limit_bit;
    std::vector<std::string> rows;  // from the stop to the next question or the end
    long final_z;                   // steps, where the carriage is left
  } cases[] = {
      {"a Z trip",
       kXFailsAtOnce,
       kNearZEnd,
       500, 1, 3,
       "N<Enter>Y<Enter>Y<Enter>Y<Enter>x",
       2,
       {0, 500 * kStepsPerInch, DelayOf(600), 0},
       kZPositiveLimitBit,
       {"Testing Z axis at  600 steps/sec   Stopped at Z+ end of travel after  4.000 in",
        "Shorten the Z axis test distance", "Homing X", "Homing Z", "Test the X axis? Y"},
       std::lround(kZHome * kStepsPerInch) + 3 * kStepsPerInch},
      {"an X trip (towards the spindle axis, past it onto the X- switch)",
       kDefaultTopRateStepsPerSecond,
       std::nullopt,
       1, 5, 3,
       "N<Enter>Y<Enter>N<Enter>Y<Enter>x",
       3,
       {-5 * kStepsPerInch, 0, DelayOf(600), 0},
       kXNegativeLimitBit,
       {"Testing X axis at  600 steps/sec   Stopped at X- end of travel after  1.750 in",
        "Shorten the X axis test distance", "Homing X", "Homing Z", std::string(kPressAnyKey)},
       std::lround(kZHome * kStepsPerInch)},
      {"clearing the chuck: X must not move in short of it",
       kDefaultTopRateStepsPerSecond,
       std::nullopt,
       1, 1, 20,
       "N<Enter>Y<Enter>N<Enter>Y<Enter>x",
       2,
       {0, 20 * kStepsPerInch, DelayOf(320), 0},
       kZPositiveLimitBit,
       {"Moving tool away from chuck", "Stopped at Z+ end of travel after 13.000 in",
        "Shorten the clear chuck distance for X axis test", "Homing X", "Homing Z",
        std::string(kPressAnyKey)},
       std::lround(kZHome * kStepsPerInch)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MechanicsRig rig(c.x_top_rate, kDefaultTopRateStepsPerSecond, c.z_travel_end);
    rig.program.mechanics.z_axis_test_distance = c.z_distance;
    rig.program.mechanics.x_axis_test_distance = c.x_distance;
    rig.program.mechanics.clear_chuck_distance = c.clear_chuck_distance;
    rig.Run(c.keys);

    const std::vector<LoggedMove> moves = rig.Moves();
    if (moves.size() < c.stopped + 3) {
      ADD_FAILURE() << moves.size() << " moves";
      continue;
    }
    LoggedMove stopped = moves[c.stopped];
    EXPECT_NE(stopped.status & c.limit_bit, 0) << stopped;
    stopped.status = 0;
    EXPECT_EQ(stopped, c.stopped_move);
    // No return trip at a test speed: the slow homing takes the axis off the switch.
    EXPECT_EQ(moves[c.stopped + 1].delay, kSlowHomingDelay);
    EXPECT_EQ(moves[c.stopped + 2].delay, kSlowHomingDelay);

    // The stop where the result would be, no speed, no verdict, no further trip.
    const std::vector<std::string> rows = rig.Rows();
    const auto first = std::find(rows.begin(), rows.end(), c.rows.front());
    const std::ptrdiff_t shown = std::min<std::ptrdiff_t>(rows.end() - first, c.rows.size());
    EXPECT_EQ(std::vector<std::string>(first, first + shown), c.rows)
        << ::testing::PrintToString(rows);
    EXPECT_EQ(rows.back(), kPressAnyKey);
    EXPECT_EQ(rig.card->OutputLines(), 0);
    EXPECT_EQ(rig.card->PositionSteps(SimAxis::kX), std::lround(kXHome * kStepsPerInch));
    EXPECT_EQ(rig.card->PositionSteps(SimAxis::kZ), c.final_z);
  }
  // What follows the Z test's stop: the X test clears the chuck at the first
  // clearance speed (400 at 0.8), as no Z speed was measured, and runs.
  MechanicsRig rig(kXFailsAtOnce, kDefaultTopRateStepsPerSecond, kNearZEnd);
  rig.program.mechanics.z_axis_test_distance = 500;
  rig.Run("N<Enter>Y<Enter>Y<Enter>Y<Enter>x");
  const std::vector<LoggedMove> moves = rig.Moves();
  ASSERT_GE(moves.size(), 8u);
  EXPECT_EQ(moves[7], (LoggedMove{0, 3 * kStepsPerInch, DelayOf(320), 0}));
  EXPECT_TRUE(Contains(rig.Rows(), "Testing X axis at  600 steps/sec   Exceeded maximum  0.500"));
}

}  // namespace
}  // namespace orvane
