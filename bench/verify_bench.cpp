// The verify run as a whole: a 100-segment project with lines and arcs along
// a 10-inch part, machined start to end on the simulated lathe in virtual
// time with a stock attached, then judged. Reports the wall time of one run
// and how many motor steps it simulates per wall-clock second; and the same
// project exported as G-code.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/gcode_run.h"
#include "app/verify_run.h"
#include "design/design_check.h"
#include "frame/records.h"

namespace orvane {
namespace {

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

void FillSettings(Program& program) {
  program.mechanics = kBuiltInMechanicsTestValues;
  SystemParameters& p = program.parameters;
  p.graphics_adaptor = "VGA";
  p.controller_base_address = 768;
  p.maximum_part_length = 12;
  p.maximum_part_diameter = 3;
  p.x_axis_home_position = 1.5;
  p.z_axis_home_position = -0.5;
  p.maximum_cut_depth = kCutDepth;
  p.rapid_traverse_speed = 1200;
  p.roughing_cuts_speed = 400;
  p.finishing_cuts_speed = 300;
  p.fast_jog_speed = 800;
  p.slow_jog_speed = 100;
  p.screw_pitch = 20;
  p.steps_per_revolution = 200;
}

void FillProject(Program& program) {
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

void BM_VerifyHundredSegments(benchmark::State& bench) {
  {
    VerifyRig check(LatheOptions{}, kDefaultMaxMachineSeconds);
    FillSettings(check.program);
    FillProject(check.program);
    if (CheckDesign(check.program) != 0) {
      bench.SkipWithError("the bench's design has faults");
      return;
    }
  }
  std::int64_t steps = 0;
  bool within = true;
  for (auto _ : bench) {
    VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
    FillSettings(rig.program);
    FillProject(rig.program);
    const VerifyResult result = VerifyProject(rig);
    if (!result.cut) {
      bench.SkipWithError("the run cut nothing");
      return;
    }
    within = within && result.report.within_tolerance;
    steps += result.steps;
    bench.counters["machine_s"] = rig.clock.MachineSeconds();
  }
  bench.counters["steps_per_run"] =
      static_cast<double>(steps) / static_cast<double>(bench.iterations());
  bench.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  bench.counters["within_tolerance"] = within ? 1 : 0;
}
BENCHMARK(BM_VerifyHundredSegments)->Unit(benchmark::kMillisecond);

// The same project exported as G-code: the run, its moves recorded and
// written out.
void BM_GcodeHundredSegments(benchmark::State& bench) {
  std::size_t lines = 0;
  for (auto _ : bench) {
    VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
    FillSettings(rig.program);
    FillProject(rig.program);
    const GcodeExport exported = ExportGcode(rig, GcodeDialect::kLinuxCnc);
    if (!exported.written) {
      bench.SkipWithError("the run wrote nothing");
      return;
    }
    lines = exported.lines.size();
  }
  bench.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_GcodeHundredSegments)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
