// Menu choice 5 on the 100-segment design: the design rules check and the
// drawing into the graphics screen, then that screen turned into the bytes
// of one terminal frame (braille, sixel, kitty image). Set beside one
// display frame (16 ms): what the operator waits for after the key.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>

#include "app/verify_run.h"
#include "frame/derive_values.h"
#include "geometry/profile_display.h"
#include "hundred_segments.h"
#include "platform/graphics/display_mode.h"
#include "platform/terminal/graphics_renderer.h"
#include "platform/terminal/terminal_front_end.h"

namespace orvane {
namespace {

constexpr int kTerminalRows = kScreenRows + 1;
constexpr int kTerminalColumns = kScreenColumns;
constexpr int kCellPixelWidth = 10;
constexpr int kCellPixelHeight = 20;

// A rig with the design in it and its settings derived, as the menu leaves it.
void Prepare(VerifyRig& rig) {
  hundred_segments::FillSettings(rig.program);
  hundred_segments::FillProject(rig.program);
  DeriveValues(rig.program);
}

void BM_CheckAndDrawHundredSegments(benchmark::State& bench) {
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  Prepare(rig);
  for (auto _ : bench) {
    const CheckThenDrawResult result = CheckThenDraw(rig.program);
    if (result.errors != 0 || !result.drawn) {
      bench.SkipWithError("the bench's design was not drawn");
      return;
    }
  }
  bench.counters["frame_ms"] = TerminalFrontEnd::kFrameMs;
}
BENCHMARK(BM_CheckAndDrawHundredSegments)->Unit(benchmark::kMillisecond);

// The drawn design as the terminal front-end sends it, drawn whole each time.
void RenderHundredSegments(benchmark::State& bench, PictureKind kind) {
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  Prepare(rig);
  if (!CheckThenDraw(rig.program).drawn) {
    bench.SkipWithError("the bench's design was not drawn");
    return;
  }
  const GraphicsSnapshot graphics = rig.graphics.Snapshot();
  const ScreenSnapshot text = rig.screen.Snapshot();
  const std::optional<GraphicsModeInfo> mode = GraphicsModeInfoOf(graphics.mode);
  const int cell_height = mode ? mode->cell_height : kCellWidth;
  GraphicsRenderer renderer;
  renderer.SetTerminalSize(kTerminalRows, kTerminalColumns);
  renderer.SetPixelSize(kTerminalColumns * kCellPixelWidth, kTerminalRows * kCellPixelHeight);
  renderer.SetPictureKind(kind);
  std::size_t bytes = 0;
  for (auto _ : bench) {
    renderer.Invalidate();
    const std::string frame = renderer.Render(graphics, text, cell_height);
    bytes = frame.size();
    benchmark::DoNotOptimize(frame.data());
  }
  bench.counters["bytes"] = static_cast<double>(bytes);
  bench.counters["frame_ms"] = TerminalFrontEnd::kFrameMs;
}
BENCHMARK_CAPTURE(RenderHundredSegments, braille, PictureKind::kBraille)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderHundredSegments, sixel, PictureKind::kSixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderHundredSegments, kitty, PictureKind::kKitty)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
