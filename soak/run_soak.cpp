// The runs soak: one program on one simulated lathe in virtual time, as a
// long session at the machine would use it. Each round machines a random
// design the run accepts (the sample machine's settings, the design's own
// cut depth), judges the cut, then makes the mechanics test, which loses
// steps on purpose at its top speeds, and homes. After every run and every
// homing the carriage must stand where it stood after the first: no drift
// across runs. The resident memory is read at the start, after the first
// quarter of the rounds and at the end; it may not grow by more than the
// bound between the last two. The quarter is the warm-up: the allocator's
// high-water mark rises until rounds of every size have been made (a few
// hundred KiB, up and down from one count of rounds to another), while a
// leak grows with every round.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "design/design_check.h"
#include "frame/derive_values.h"
#include "machining/mechanics_test.h"
#include "machining/moves.h"
#include "machining/run_sequence.h"
#include "machining/tool_path.h"
#include "machining/verification.h"
#include "model/records.h"
#include "platform/graphics/framebuffer.h"
#include "platform/keys/raw_keys.h"
#include "platform/process/process.h"
#include "platform/sim/simulated_machine.h"
#include "platform/sim/stock_model.h"
#include "platform/text/text_screen.h"
#include "soak.h"
#include "support/random_design.h"
#include "support/sample_settings.h"
#include "support/test_platform.h"

namespace orvane::soak {
namespace {

using testing::RandomDesign;

// The keys of one round: the Enter after the run, then the mechanics test's
// answers (keep the test values, the machine is ready, test Z, test X) and
// the key it waits for at the end.
constexpr std::string_view kRunKeys = "<Enter>";
constexpr std::string_view kMechanicsKeys = "N<Enter>Y<Enter>Y<Enter>Y<Enter><Enter>";
constexpr long kBytesPerKiB = 1024;
constexpr int kMostDrawsPerRound = 1000;  // random designs tried for one the run accepts
constexpr int kWarmUpShare = 4;           // the first quarter of the rounds

// The resident memory in KiB, from the second figure of /proc/self/statm
// (pages); -1 when it cannot be read.
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  if (!(statm >> size >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / kBytesPerKiB);
}

// The long session's machine, program and keys.
struct SessionRig {
  SessionRig()
      : process(SystemProcess::Console::kDetached),
        machine(clock, LatheOptions{}),
        platform{screen,
                 graphics,
                 keys,
                 raw_keys,
                 clock,
                 process,
                 machine,
                 "",
                 [this](const LatheSettings& settings) { machine.Configure(settings); },
                 &stock},
        program(platform) {
    machine.AttachStock(&stock);
  }

  TextScreen screen;
  Framebuffer graphics;
  testing::ListedKeys keys;
  RawKeys raw_keys;
  VirtualClock clock;
  SystemProcess process;
  StockModel stock;
  SimulatedMachine machine;
  Platform platform;
  Program program;
};

// Where the carriage stands, in steps, and where the program thinks the
// tool is, in inches.
struct Position {
  std::int64_t x_steps = 0;
  std::int64_t z_steps = 0;
  double tool_x = 0;
  double tool_z = 0;
};

bool operator==(const Position& a, const Position& b) {
  return a.x_steps == b.x_steps && a.z_steps == b.z_steps && a.tool_x == b.tool_x &&
         a.tool_z == b.tool_z;
}

Position PositionOf(const SessionRig& rig) {
  const SimulatedCard* card = rig.machine.card();
  Position p;
  if (card != nullptr) {
    p.x_steps = card->PositionSteps(SimAxis::kX);
    p.z_steps = card->PositionSteps(SimAxis::kZ);
  }
  p.tool_x = rig.program.machining.tool_x;
  p.tool_z = rig.program.machining.tool_z;
  return p;
}

std::string Text(const Position& p) {
  std::ostringstream text;
  text << "carriage X " << p.x_steps << " Z " << p.z_steps << " steps, tool X " << p.tool_x << " Z "
       << p.tool_z << " in";
  return text.str();
}

// Whether the run accepts the design with the sample settings, worked out
// on a program of its own so the session's screen and tables are untouched.
bool Accepted(const RandomDesign& design, double cut_depth) {
  testing::TestPlatform scratch;
  Program program(scratch.platform);
  testing::PutDesign(design, program);
  testing::FillSampleSettings(program, cut_depth);
  return CheckDesign(program) == 0 && !ProfileRefusal(program) && !AnalyseToolPath(program);
}

std::optional<RandomDesign> AcceptedDesign(std::mt19937& random) {
  for (int draw = 0; draw < kMostDrawsPerRound; ++draw) {
    RandomDesign design = testing::MakeRandomDesign(random);
    if (Accepted(design, design.parameters.maximum_cut_depth)) return design;
  }
  return std::nullopt;
}

// One run as menu choice 8 makes it; true when it ended at home with its
// cut within the tolerances.
bool MachineDesign(SessionRig& rig, const RandomDesign& design) {
  Program& program = rig.program;
  const double cut_depth = design.parameters.maximum_cut_depth;
  program.header = design.header;
  for (std::size_t k = 0; k < design.segments.size(); ++k) {
    SegmentAt(program.segments, static_cast<int>(k) + 1) = design.segments[k];
  }
  testing::FillSampleSettings(program, cut_depth);
  DeriveValues(program);
  rig.keys.Script(kRunKeys);
  RunMachine(program);
  if (!rig.keys.Empty()) return false;
  const VerificationReport report =
      VerifyProfile(program.header, program.segments, CutSurface(program.header, rig.stock));
  if (!report.within_tolerance) std::cout << "  " << ReportLine(report) << "\n";
  return report.within_tolerance;
}

void MechanicsTestThenHome(SessionRig& rig) {
  DeriveValues(rig.program);
  rig.keys.Script(kMechanicsKeys);
  MechanicsTest(rig.program);
  HomeAxes(rig.program);
}

}  // namespace

int SoakRuns(const RunSoakOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  const long memory_at_start = ResidentKiB();
  std::mt19937 random(options.seed);
  SessionRig rig;
  std::optional<Position> home;
  long memory_after_warm_up = memory_at_start;
  const int warm_up_rounds = std::max(1, options.count / kWarmUpShare);
  int bad_cuts = 0;
  int drifts = 0;
  for (int round = 1; round <= options.count; ++round) {
    const std::optional<RandomDesign> design = AcceptedDesign(random);
    if (!design) {
      std::cout << "round " << round << ": no design the run accepts was drawn\n";
      return kSoakFailed;
    }
    const bool within = MachineDesign(rig, *design);
    bad_cuts += within ? 0 : 1;
    const Position after_run = PositionOf(rig);
    MechanicsTestThenHome(rig);
    const Position after_test = PositionOf(rig);
    if (!home) home = after_run;
    const bool drifted = !(after_run == *home) || !(after_test == *home);
    drifts += drifted ? 1 : 0;
    std::cout << "round " << round << ": " << design->segments.size() << " segments, "
              << (within ? "within the tolerances" : "OUTSIDE THE TOLERANCES")
              << "; home after the run: " << Text(after_run);
    if (!(after_test == after_run)) std::cout << "; after the mechanics test: " << Text(after_test);
    std::cout << (drifted ? "  DRIFT" : "") << "\n";
    if (round == warm_up_rounds) memory_after_warm_up = ResidentKiB();
  }
  const long memory_at_end = ResidentKiB();
  const double wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const long growth = memory_at_end - memory_after_warm_up;
  const bool memory_grew = memory_at_start < 0 || growth > options.memory_bound_kib;
  std::cout << "rounds " << options.count << " (a run and a mechanics test each), cuts outside "
            << "the tolerances " << bad_cuts << ", rounds with drift " << drifts << "\n";
  std::cout << "resident memory: " << memory_at_start << " KiB at the start, "
            << memory_after_warm_up << " KiB after round " << warm_up_rounds << ", "
            << memory_at_end << " KiB at the end (growth " << growth << " KiB, bound "
            << options.memory_bound_kib << " KiB)\n";
  std::cout << "machine time " << MachineTimeText(rig.clock.MachineSeconds()) << "; " << std::fixed
            << std::setprecision(1) << wall_seconds << " s wall time\n";
  return bad_cuts == 0 && drifts == 0 && !memory_grew ? kSoakPassed : kSoakFailed;
}

}  // namespace orvane::soak
