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
#include "hundred_segments.h"
#include "model/records.h"

namespace orvane {
namespace {

using hundred_segments::FillProject;
using hundred_segments::FillSettings;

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
  double machine_seconds = 0;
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
    machine_seconds += rig.clock.MachineSeconds();
    bench.counters["machine_s"] = rig.clock.MachineSeconds();
  }
  bench.counters["steps_per_run"] =
      static_cast<double>(steps) / static_cast<double>(bench.iterations());
  bench.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  // Machine seconds a wall second: how many times faster than the lathe itself.
  bench.counters["machine_s_per_s"] =
      benchmark::Counter(machine_seconds, benchmark::Counter::kIsRate);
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
