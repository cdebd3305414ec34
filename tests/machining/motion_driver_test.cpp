// The motion driver against a recording fake card: the order of port
// accesses, the pulse pattern of moves, stops by keys and limit inputs, the
// jog loop, and the bounded wait for a card whose timer never runs out.
#include "machining/motion_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace orvane {
namespace {

// The card's ports as the port map places them, at a typical base address.
constexpr std::int16_t kBase = 0x300;
constexpr std::uint16_t kStepPort = 0x300;
constexpr std::uint16_t kLatchPort = 0x302;
constexpr std::uint16_t kCountPort = 0x308;
constexpr std::uint16_t kControlPort = 0x30B;
// The step lines sit at bits 1, 3 and 5, and each axis has its direction line one bit lower. A
// write to the step port with none of these bits set therefore changes direction or ends a pulse
// and is not counted as a step.
constexpr std::uint8_t kStepBits = 0x2A;  // X, Z, third step lines

constexpr std::uint8_t kKeyUp = 0x48;
constexpr std::uint8_t kKeyDown = 0x50;
constexpr std::uint8_t kKeyLeft = 0x4B;
constexpr std::uint8_t kKeyRight = 0x4D;
constexpr std::uint8_t kKeyA = 0x1E;

std::uint8_t Released(std::uint8_t code) { return static_cast<std::uint8_t>(code | kReleaseBit); }

// For a read, the value is what the card answered, so comparing logs checks the inputs the driver
// saw as well as the order of its accesses.
struct Access {
  bool out;
  std::uint16_t port;
  std::uint8_t value;
  bool operator==(const Access&) const = default;
  friend void PrintTo(const Access& a, std::ostream* os) {
    *os << (a.out ? "Out(0x" : "In(0x") << std::hex << a.port << ", 0x" << int{a.value} << ")"
        << std::dec;
  }
};

Access Read(std::uint16_t port, std::uint8_t value) { return {false, port, value}; }
Access Write(std::uint16_t port, std::uint8_t value) { return {true, port, value}; }

// Logs every access. Its timer runs out a set number of reads after each
// count is loaded (or never); limit inputs can be made from the start or
// after a number of step pulses. Bit 6 reads 0, which the driver must ignore.
struct CardLogFull {};

class RecordingCard final : public Ports {
 public:
  explicit RecordingCard(const RawKeys& keys) : keys_(keys) {}

  // Limit inputs read active low: with X+ active (0x02) the six input bits come back as 0x3D, and
  // with no limit active as 0x3F. The timer output is added on top as bit 7.
  std::uint8_t In(std::uint16_t port) override {
    std::uint8_t value = 0;
    if (port == kStepPort) {
      // The test comes before the increment, so a setting of 2 gives two reads with the timer
      // still running and reports the run-out on the third, while 0 reports it on the first.
      const bool run_out = !timer_never_runs_out && reads_since_load >= reads_until_run_out;
      ++reads_since_load;
      // Past the threshold the late set replaces the early one instead of adding to it. A test
      // that wants the early inputs to stay active must include them in late_limits.
      const std::uint8_t active = pulses >= limits_after_pulses ? late_limits : early_limits;
      value =
          static_cast<std::uint8_t>((run_out ? kTimerOutputBit : 0) | (~active & kLimitInputsMask));
    }
    Record(Read(port, value));
    return value;
  }

  void Out(std::uint16_t port, std::uint8_t value) override {
    Record(Write(port, value));
    // A count arrives as two writes, low byte first. The toggle tells them apart, so the hook runs
    // once per full count; an odd number of writes would shift every later count by a byte.
    if (port == kCountPort) {
      reads_since_load = 0;
      high_byte_next_ = !high_byte_next_;
      if (!high_byte_next_ && on_timer_loaded) on_timer_loaded();
    }
    // The hook runs inside the driver's own port write, after the pulse has been counted. Whatever
    // it changes is in place before the driver's next access.
    if (port == kStepPort && (value & kStepBits) != 0) {
      ++pulses;
      if (on_pulse) on_pulse(pulses);
    }
  }

  // A fresh log, as if a count had just been loaded.
  void Clear() {
    // Only the log and the counters are reset. Limits, timer settings and both hooks carry over,
    // so a test that uses the card again must change those itself.
    log.clear();
    capture_seen.clear();
    pulses = 0;
    reads_since_load = 0;
  }

  // A driver that runs away fills the log; the card then stops the test.
  static constexpr std::size_t kMaxLog = 100000;
  // When false, accesses beyond the maximum go unrecorded and the driver runs on, which a test
  // needs if it waits for the driver's own timeout.
  bool stop_when_full = true;
  std::vector<Access> log;
  // Holds one entry for each log entry: whether key capture was on at the moment of that access.
  std::vector<bool> capture_seen;
  int pulses = 0;
  int reads_until_run_out = 0;
  bool timer_never_runs_out = false;
  std::uint8_t early_limits = 0;  // active inputs, one bit each
  std::uint8_t late_limits = 0;
  // The default is beyond any pulse count reached here, so the late inputs stay out of play until
  // a test lowers it.
  int limits_after_pulses = 1 << 30;
  std::function<void(int pulses)> on_pulse;
  std::function<void()> on_timer_loaded;  // after the high byte of a count

 private:
  void Record(const Access& access) {
    if (log.size() < kMaxLog) {
      log.push_back(access);
      capture_seen.push_back(keys_.capture_on.load());
    } else if (stop_when_full) {
      throw CardLogFull{};
    }
  }
  const RawKeys& keys_;
  int reads_since_load = 0;
  bool high_byte_next_ = false;
};

// The pulses of each cycle as axis letters in order ("XZ"), lower case when
// the pulse carries that axis's direction bit; a cycle starts with the low
// byte of a count. Also checks that every pulse is set-then-clear with the
// same direction pattern.
std::vector<std::string> PulsesByCycle(const std::vector<Access>& log) {
  std::vector<std::string> cycles;
  // The log has to begin at a count boundary. If it began with a high byte, low and high would be
  // swapped and the cycles split in the wrong places.
  bool low_byte_next = true;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Access& access = log[i];
    if (!access.out) continue;
    if (access.port == kCountPort) {
      if (low_byte_next) cycles.emplace_back();
      low_byte_next = !low_byte_next;
    }
    if (access.port != kStepPort || (access.value & kStepBits) == 0) continue;
    EXPECT_LT(i + 1, log.size());
    // EXPECT_LT lets the test go on after a failure, so the index needs its own guard before the
    // next entry is read.
    if (i + 1 < log.size()) {
      EXPECT_EQ(log[i + 1], Write(kStepPort, static_cast<std::uint8_t>(access.value & ~kStepBits)));
    }
    EXPECT_FALSE(cycles.empty()) << "pulse before the first timer load";
    if (cycles.empty()) continue;
    const char* letters = "XxZzTt";
    // The driver is expected to pulse one axis per write; if several step bits were set, only the
    // first in the order X, Z, third would be noted. As an example, 0x0C has the Z step bit,
    // giving axis 1 and direction bit 0x04, which is set, so the letter is index 3, "z".
    const int axis = (access.value & 0x02) ? 0 : (access.value & 0x08) ? 1 : 2;
    const std::uint8_t direction_bit = static_cast<std::uint8_t>(0x01 << (2 * axis));
    cycles.back().push_back(letters[2 * axis + ((access.value & direction_bit) ? 1 : 0)]);
  }
  return cycles;
}

// Takes the entry after a low byte as its high byte, so the two writes must be adjacent in the
// log. For a delay of 300 they are 0x2C and 0x01, and 0x2C + 0x100 gives 300 again.
std::vector<std::uint16_t> DelaysLoaded(const std::vector<Access>& log) {
  std::vector<std::uint16_t> delays;
  for (std::size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i].out && log[i].port == kCountPort) {
      delays.push_back(static_cast<std::uint16_t>(log[i].value | (log[i + 1].value << 8)));
      ++i;
    }
  }
  return delays;
}

std::vector<std::uint8_t> LatchWrites(const std::vector<Access>& log) {
  std::vector<std::uint8_t> values;
  for (const Access& access : log) {
    if (access.out && access.port == kLatchPort) values.push_back(access.value);
  }
  return values;
}

class MotionDriverTest : public ::testing::Test {
 protected:
  MotionDriverTest() {
    // Setting up the controller writes to the ports and reads the timer; the Clear below drops
    // those accesses so that each test's log starts empty.
    InitController(driver, kBase);
    // The order is X+, X-, the third axis's pair, Z-, Z+. The third axis gets no keys, so the jog
    // tests expect its position to stay 0.
    SetJogKeys(driver, kKeyUp, kKeyDown, kNoScanCode, kNoScanCode, kKeyLeft, kKeyRight);
    card.Clear();
  }

  struct Result {
    std::int32_t x, third, z;
    std::uint16_t status;
  };
  // MoveSteps works on its arguments in place: the step counts run down to what is left, and the
  // delay is overwritten with the status. The parameters are copies, so the caller's numbers
  // survive and the result carries the leftovers.
  Result Move(std::int32_t x, std::int32_t third, std::int32_t z, std::uint16_t delay = 61) {
    MoveSteps(driver, x, third, z, delay);
    return {x, third, z, delay};
  }

  bool CaptureWasOnThroughout() const {
    for (bool on : card.capture_seen) {
      if (!on) return false;
    }
    return true;
  }

  // Members are built in this order and destroyed in reverse. The card refers to the keys and the
  // driver to all three others, so each must come after what it refers to.
  RawKeys keys;
  RecordingCard card{keys};
  DriverState state;
  MotionDriver driver{state, card, keys};
};

TEST_F(MotionDriverTest, InitControllerProgramsTheTimerAndWaitsBoundedly) {
  struct Case {
    int reads_until_run_out;
    bool never;
    std::size_t reads_expected;
  };
  // The bytes 0xFF and 0x7F load a count of 32767, which is also the most reads made when the
  // timer never runs out. Setup then returns normally, whereas a move or jog on such a card fails
  // with a timeout.
  for (const Case& c : {Case{0, false, 1}, Case{3, false, 4}, Case{0, true, 32767}}) {
    card.Clear();
    card.reads_until_run_out = c.reads_until_run_out;
    card.timer_never_runs_out = c.never;
    InitController(driver, kBase);
    ASSERT_EQ(card.log.size(), 3 + c.reads_expected);
    EXPECT_EQ(card.log[0], Write(kControlPort, 0x30));
    EXPECT_EQ(card.log[1], Write(kCountPort, 0xFF));
    EXPECT_EQ(card.log[2], Write(kCountPort, 0x7F));
    for (std::size_t i = 3; i < card.log.size(); ++i) EXPECT_EQ(card.log[i].port, kStepPort);
  }
}

TEST_F(MotionDriverTest, SetOutputLinesWritesOnlyTheLowTwoBits) {
  // The upper bits are dropped, not rejected: 10 is binary 1010 and reaches the latch as 2, and 7
  // as 3.
  for (int value : {15, 10, 5, 0, 7}) SetOutputLines(driver, value);
  EXPECT_EQ(LatchWrites(card.log), (std::vector<std::uint8_t>{3, 2, 1, 0, 3}));
}

TEST_F(MotionDriverTest, OneCycleTouchesThePortsInOrder) {
  // The wait belongs to the count loaded earlier and comes before the move's own load. The move
  // returns without waiting for its last count, which keeps the spacing when another move follows.
  card.reads_until_run_out = 2;  // the last count loaded still runs
  const Result r = Move(1, 0, -1, 0x1234);
  EXPECT_EQ(r.status, 0);
  const std::vector<Access> expected{
      Read(kStepPort, 0x3F),   Read(kStepPort, 0x3F),         Read(kStepPort, 0xBF),
      Write(kCountPort, 0x34), Write(kCountPort, 0x12),       Write(kStepPort, 0x04 | 0x02),
      Write(kStepPort, 0x04),  Write(kStepPort, 0x04 | 0x08), Write(kStepPort, 0x04),
  };
  EXPECT_EQ(card.log, expected);
}

// The axis with the most steps moves in every cycle and sets their number; the others are spread
// between. In 10/0/4, Z's four steps fall in cycles 2, 4, 7 and 9. Within a cycle the axes pulse
// in order of their step counts, largest first.
TEST_F(MotionDriverTest, MovePulsesFollowTheAccumulators) {
  struct Case {
    std::int32_t x, third, z;
    std::vector<std::string> cycles;
  };
  const std::vector<Case> cases{
      {10, 0, 4, {"X", "XZ", "X", "XZ", "X", "X", "XZ", "X", "XZ", "X"}},
      {3, 0, -7, {"z", "zX", "z", "zX", "z", "zX", "z"}},
      {5, 0, 5, {"XZ", "XZ", "XZ", "XZ", "XZ"}},
      {-2, -2, -2, {"xzt", "xzt"}},    // ties keep X, Z, third
      {1, 3, 2, {"TZ", "TZX", "T"}},   // third major, Z middle, X minor
      {2, 3, 2, {"TXZ", "TXZ", "T"}},  // an exchange moves third ahead of equal X and Z
      {0, 0, 2, {"Z", "Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "/" << c.third << "/" << c.z);
    card.Clear();
    const Result r = Move(c.x, c.third, c.z);
    EXPECT_EQ(PulsesByCycle(card.log), c.cycles);
    // Each cycle loads the timer exactly once, however many axes step in it, so the delay sets the
    // pace of the longest axis.
    EXPECT_EQ(DelaysLoaded(card.log), std::vector<std::uint16_t>(c.cycles.size(), 61));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.third, 0);
    EXPECT_EQ(r.z, 0);
    EXPECT_EQ(r.status, kStatusDone);
    EXPECT_TRUE(CaptureWasOnThroughout());
    EXPECT_FALSE(keys.capture_on.load());
  }
}

TEST_F(MotionDriverTest, MoveWithNothingToDoTouchesNoPort) {
  // The delay of 500 must still be replaced by the done status, even though no cycle runs.
  const Result r = Move(0, 0, 0, 500);
  EXPECT_TRUE(card.log.empty());
  EXPECT_EQ(r.status, kStatusDone);
  EXPECT_FALSE(keys.capture_on.load());
}

TEST_F(MotionDriverTest, SpaceStopsAMoveThatTheSameCallThenFinishes) {
  card.on_pulse = [&](int pulses) {
    if (pulses == 300) keys.last_scan_code.store(kSet1Space);
  };
  Result r = Move(-1000, 0, 0);
  EXPECT_EQ(r.status, kStatusSpace);
  // The key is noticed before the next cycle's pulse: 300 steps are made and -700 remain, sign
  // included. The key is also used up, or the resumed move would stop at once.
  EXPECT_EQ(r.x, -700);
  EXPECT_EQ(card.pulses, 300);
  EXPECT_EQ(keys.last_scan_code.load(), kNoScanCode);

  card.Clear();
  // Clear sets the pulse count back to 0, so with the hook left in place the resumed move would
  // meet another Space at its 300th pulse.
  card.on_pulse = nullptr;
  r = Move(r.x, r.third, r.z);
  EXPECT_EQ(r.status, kStatusDone);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(card.pulses, 700);
}

TEST_F(MotionDriverTest, KeysDuringAMove) {
  struct Case {
    std::uint8_t code;
    std::uint16_t status;
    int pulses;
    std::uint8_t left_pending;
  };
  const std::vector<Case> cases{
      {kSet1Space, kStatusSpace, 3, kNoScanCode},
      {kSet1Esc, kStatusEsc, 3, kNoScanCode},
      {kKeyA, kStatusDone, 10, kNoScanCode},                          // dropped
      {Released(kSet1Space), kStatusDone, 10, Released(kSet1Space)},  // not a press
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    card.Clear();
    card.on_pulse = [&](int pulses) {
      if (pulses == 3) keys.last_scan_code.store(c.code);
    };
    const Result r = Move(0, 0, 10);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.z, 10 - c.pulses);
    EXPECT_EQ(card.pulses, c.pulses);
    // A press that means nothing to a move is taken and dropped, but a release code is left
    // pending for whoever reads the keys next.
    EXPECT_EQ(keys.last_scan_code.load(), c.left_pending);
  }
}

TEST_F(MotionDriverTest, LimitInputsStopOnlyTheirDirectionOfTravel) {
  // The same bits serve as the card's inputs and as the status of a stopped move, so a status can
  // be compared directly with the active limits.
  constexpr std::uint8_t kXMinus = 0x01, kXPlus = 0x02, kZMinus = 0x04, kZPlus = 0x08,
                         kThirdMinus = 0x10;
  struct Case {
    const char* name;
    std::int32_t x, third, z;
    std::uint8_t early, late;
    // Counts pulses of all axes together. In the 5/0/3 case the first cycle pulses X and Z, which
    // makes two; X+ then stops the second cycle before either moves, leaving 4 and 2. One axis's
    // limit ends the move for all.
    int late_after_pulses;
    std::uint16_t status;
    std::int32_t x_left, third_left, z_left;
  };
  const std::vector<Case> cases{
      {"X+ while X moves negative", -5, 0, 0, kXPlus, 0, 0, 0, 0, 0, 0},
      {"X+ while X moves positive", 5, 0, 0, kXPlus, 0, 0, kXPlus, 5, 0, 0},
      {"every active input is reported", 5, 0, 0, kXPlus | kZMinus, 0, 0, kXPlus | kZMinus, 5, 0,
       0},
      {"X+ after two steps", 5, 0, 3, 0, kXPlus, 2, kXPlus, 4, 0, 2},
      // X steps in cycles 2 and 4 of 5; its limit then comes too late to matter.
      {"X+ once X has no steps left", 2, 0, 5, 0, kXPlus, 6, 0, 0, 0, 0},
      {"Z+ while Z moves positive", 0, 0, 4, kZPlus, 0, 0, kZPlus, 0, 0, 4},
      {"Z- while Z moves negative", 0, 0, -4, 0, kZMinus, 1, kZMinus, 0, 0, -3},
      {"third- while third moves negative", 0, -3, 0, kThirdMinus, 0, 0, kThirdMinus, 0, -3, 0},
      {"X- with no X steps", 0, 0, 3, kXMinus, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card.Clear();
    card.early_limits = c.early;
    card.late_limits = static_cast<std::uint8_t>(c.early | c.late);
    card.limits_after_pulses = c.late_after_pulses;
    const Result r = Move(c.x, c.third, c.z);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.x, c.x_left);
    EXPECT_EQ(r.third, c.third_left);
    EXPECT_EQ(r.z, c.z_left);
  }
}

TEST_F(MotionDriverTest, LimitStopComesBeforeTheCyclesPulsesButAfterItsTimerLoad) {
  card.early_limits = 0x02;
  const Result r = Move(5, 0, 0, 300);
  EXPECT_EQ(r.status, 0x02);
  // One read supplies both the timer output and the limit inputs. The count is loaded before the
  // limit is acted on, so the log ends with 300 split into 0x2C and 0x01 and no pulse.
  const std::vector<Access> expected{Read(kStepPort, 0x80 | 0x3D), Write(kCountPort, 300 & 0xFF),
                                     Write(kCountPort, 300 >> 8)};
  EXPECT_EQ(card.log, expected);
}

// A jog's keys: each event is handed over when the driver looks for a press
// (after_cycles 0) or after that many cycles since the previous event. A
// driver that looks for a press when the script expects steps fails the test
// at once instead of hanging it.
struct JogEvent {
  int after_cycles;
  std::uint8_t code;
};
struct UnexpectedKeyLook {};

// Plays the operator through two hooks: the driver's key poll, called while it looks for a press,
// and the card's timer load, which counts cycles while an axis is moving. Events are used up
// strictly in order.
class JogScript {
 public:
  JogScript(MotionDriver& driver, RecordingCard& card, const std::vector<JogEvent>& events)
      : state_(driver.state),
        card_(card),
        keys_(driver.raw_keys),
        events_(events.begin(), events.end()) {
    state_.key_poll = [this] {
      // Noted before the script delivers anything, so it shows whether the jog threw away a key
      // that was already pending when it began.
      if (!looked_) first_look_code = keys_.last_scan_code.load();
      looked_ = true;
      if (events_.empty() || events_.front().after_cycles != 0) throw UnexpectedKeyLook{};
      Deliver();
    };
    card_.on_timer_loaded = [this] {
      // The count is at least 1 when compared, so events marked 0 are left for the key poll. An
      // event due after 3 cycles arrives during the third load, and that cycle still makes its
      // pulses.
      ++cycles_;
      if (!events_.empty() && events_.front().after_cycles == cycles_) Deliver();
    };
  }
  // Both hooks hold a pointer to this object, so they must be gone before it is, also when the jog
  // leaves by an exception. Copying is ruled out for the same reason.
  ~JogScript() {
    state_.key_poll = nullptr;
    card_.on_timer_loaded = nullptr;
  }
  std::uint8_t first_look_code = 0;

  JogScript(const JogScript&) = delete;
  JogScript& operator=(const JogScript&) = delete;

 private:
  // The queue must not be empty; both callers check that first. Resetting the count makes the next
  // event's cycles run from this one.
  void Deliver() {
    keys_.last_scan_code.store(events_.front().code);
    events_.pop_front();
    cycles_ = 0;
  }
  DriverState& state_;
  RecordingCard& card_;
  RawKeys& keys_;
  std::deque<JogEvent> events_;
  int cycles_ = 0;
  bool looked_ = false;
};

TEST_F(MotionDriverTest, JogAxes) {
  constexpr std::uint16_t kFast = 100, kSlow = 900;
  struct Case {
    const char* name;
    std::vector<JogEvent> events;
    std::uint8_t early_limits, late_limits;
    int late_after_pulses;
    std::vector<std::string> cycles;
    std::vector<std::uint16_t> delays;
    std::int32_t x, z;
    // The latch gets 3 when an axis starts to move and 1 when its key is released; the speed keys
    // and unknown keys write nothing. Three jogs therefore give 3, 1 three times over.
    std::vector<std::uint8_t> latch;
  };
  const std::vector<Case> cases{
      {"fast, keypad minus to slow, keypad plus back to fast; Enter ends at its press",
       {{0, kKeyUp},
        {3, Released(kKeyUp)},
        {0, kSet1KeypadMinus},
        {0, kKeyUp},
        {2, Released(kKeyUp)},
        {0, kSet1KeypadPlus},
        {0, kKeyDown},
        {1, Released(kKeyDown)},
        {0, kSet1Enter}},
       0,
       0,
       0,
       {"X", "X", "X", "X", "X", "x"},
       {kFast, kFast, kFast, kSlow, kSlow, kFast},
       4,
       0,
       {3, 1, 3, 1, 3, 1}},
      {"the main keyboard's minus and its = / + key pick slow and fast, as the keypad's do",
       {{0, kSet1Minus},
        {0, kKeyUp},
        {2, Released(kKeyUp)},
        {0, kSet1Equals},
        {0, kKeyDown},
        {1, Released(kKeyDown)},
        {0, kSet1Enter}},
       0,
       0,
       0,
       {"X", "X", "x"},
       {kSlow, kSlow, kFast},
       1,
       0,
       {3, 1, 3, 1}},
      {"a limit stops the steps, not the loop; the other direction's limit is ignored",
       {{0, kKeyDown}, {5, Released(kKeyDown)}, {0, kSet1Enter}},
       0x02,
       0x01,
       2,
       {"x", "x", "", "", ""},
       {kFast, kFast, kFast, kFast, kFast},
       -2,
       0,
       {3, 1}},
      {"Z keys; other keys do nothing",
       {{0, kKeyLeft},
        {2, Released(kKeyLeft)},
        {0, kKeyRight},
        {1, Released(kKeyRight)},
        {0, kKeyA},
        {0, kSet1Enter}},
       0,
       0,
       0,
       {"z", "z", "Z"},
       {kFast, kFast, kFast},
       0,
       -1,
       {3, 1, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card.Clear();
    card.early_limits = c.early_limits;
    card.late_limits = static_cast<std::uint8_t>(c.early_limits | c.late_limits);
    card.limits_after_pulses = c.late_after_pulses;
    // A leftover press that would move X in the negative direction if the jog did not discard it
    // before its first look for a key.
    keys.last_scan_code.store(kKeyDown);
    std::int32_t x = 0, third = 0, z = 0;
    {
      JogScript script(driver, card, c.events);
      // Unlike a move, a jog adds the steps made to the positions passed in: 3 and 2 steps up and
      // 1 down leave X at 4. Cycles blocked by a limit load the timer but add nothing.
      JogAxes(driver, x, third, z, kFast, kSlow);
      EXPECT_EQ(script.first_look_code, kNoScanCode) << "a key pressed before the jog";
    }
    EXPECT_EQ(PulsesByCycle(card.log), c.cycles);
    EXPECT_EQ(DelaysLoaded(card.log), c.delays);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(z, c.z);
    EXPECT_EQ(LatchWrites(card.log), c.latch);
    EXPECT_TRUE(CaptureWasOnThroughout());
    EXPECT_FALSE(keys.capture_on.load());
  }
}

TEST_F(MotionDriverTest, JogRebuildsTheDirectionLinesFromEveryAxis) {
  // X keeps its negative direction line while Z is jogged.
  {
    JogScript script(driver, card,
                     {{0, kKeyDown},
                      {1, Released(kKeyDown)},
                      {0, kKeyRight},
                      {1, Released(kKeyRight)},
                      {0, kSet1Enter}});
    std::int32_t x = 0, third = 0, z = 0;
    JogAxes(driver, x, third, z, 100, 100);
  }
  std::vector<std::uint8_t> pulses;
  for (const Access& access : card.log) {
    if (access.out && access.port == kStepPort && (access.value & kStepBits) != 0) {
      pulses.push_back(access.value);
    }
  }
  EXPECT_EQ(pulses, (std::vector<std::uint8_t>{0x01 | 0x02, 0x01 | 0x08}));
}

TEST_F(MotionDriverTest, CardWhoseTimerStopsFailsWithDeviceTimeout) {
  // The driver polls the timer for at least 100 ms, which can overrun the log; the card would then
  // throw CardLogFull and hide the failure expected here.
  card.stop_when_full = false;
  card.on_pulse = [&](int pulses) {
    if (pulses == 4) card.timer_never_runs_out = true;
  };
  const auto started = std::chrono::steady_clock::now();
  std::int32_t x = 10, third = 0, z = 0;
  std::uint16_t delay = 61;
  try {
    MoveSteps(driver, x, third, z, delay);
    ADD_FAILURE() << "the move did not fail";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kErrDeviceTimeout);
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
  // Four pulses were made before the timer stopped, so 6 of 10 steps remain: the count stays exact
  // when the move fails. The delay keeps its value because no status is written, and key capture
  // is switched off again.
  EXPECT_EQ(x, 6);
  EXPECT_EQ(delay, 61);
  EXPECT_FALSE(keys.capture_on.load());

  card.Clear();
  // The hook from the move left this set and Clear does not touch it. The hook itself is still in
  // place, so the jog also loses its timer after four pulses, which is why X ends at 4.
  card.timer_never_runs_out = false;
  x = 0;
  try {
    // The key is never released in this script, so the timeout is what ends the jog.
    JogScript script(driver, card, {{0, kKeyUp}});
    JogAxes(driver, x, third, z, 100, 100);
    ADD_FAILURE() << "the jog did not fail";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kErrDeviceTimeout);
  }
  EXPECT_EQ(x, 4);
  EXPECT_FALSE(keys.capture_on.load());
}

}  // namespace
}  // namespace orvane
