// Fuzzing the DXF import: the bytes as a drawing file in a scratch folder,
// imported as `orvane import` does and, when a project was made, checked by
// the design rules and saved as the command does. A drawing is either
// refused with a message or gives a project of 1..100 segments with finite
// figures inside the coordinate limit, starting at Z 0 and joined end to
// end, that loads back from its file exactly as it was made, so the file's
// check finds what the import's found.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "app/import_run.h"
#include "app/verify_run.h"
#include "design/design_check.h"
#include "fuzz_support.h"
#include "platform/failure.h"
#include "storage/profile_chain.h"
#include "storage/project_file.h"
#include "support/sample_settings.h"
#include "support/test_platform.h"

namespace orvane::fuzz {
namespace {

constexpr std::string_view kDrawingName = "drawing.dxf";
constexpr std::string_view kProjectName = "DRAWING.PRJ";

bool Finite(const Segment& segment) {
  return std::isfinite(segment.z0) && std::isfinite(segment.x0) && std::isfinite(segment.z1) &&
         std::isfinite(segment.x1) && std::isfinite(segment.radius);
}

bool Inside(double value) {
  return std::fabs(value) <= kMaxCoordinateInches + kJoinToleranceInches;
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

void CheckProfile(const Program& program) {
  const ProjectHeader& header = program.header;
  Require(header.segment_count >= 1 && header.segment_count <= kMaxSegments,
          "an imported project has 1..100 segments");
  Require(std::isfinite(header.part_length) && std::isfinite(header.part_diameter) &&
              std::isfinite(header.stock_diameter),
          "the header's figures are finite");
  Require(Near(SegmentAt(program.segments, 1).z0, 0, kJoinToleranceInches),
          "the part starts at Z 0");
  for (int k = 1; k <= header.segment_count; ++k) {
    const Segment& segment = SegmentAt(program.segments, k);
    Require(Finite(segment), "imported segments are finite");
    Require(Inside(segment.z0) && Inside(segment.x0) && Inside(segment.z1) && Inside(segment.x1),
            "imported ends lie inside the coordinate limit");
    if (k > 1) {
      const Segment& before = SegmentAt(program.segments, k - 1);
      Require(Near(before.z1, segment.z0, kJoinToleranceInches) &&
                  Near(before.x1, segment.x0, kJoinToleranceInches),
              "imported segments join end to end");
    }
  }
}

// The project as the command writes it, loaded back and checked again.
void CheckSavedProject(Program& made, std::optional<int> faults) {
  InScratchFolder inside;
  made.current_file_name = std::string(kProjectName);
  SaveProject(made);
  testing::TestPlatform platform;
  Program loaded(platform.platform);
  loaded.current_file_name = std::string(kProjectName);
  LoadProject(loaded);
  Require(loaded.header.segment_count == made.header.segment_count,
          "the saved project keeps its count");
  for (int k = 1; k <= made.header.segment_count; ++k) {
    const Segment& a = SegmentAt(made.segments, k);
    const Segment& b = SegmentAt(loaded.segments, k);
    Require(a.type == b.type && a.z0 == b.z0 && a.x0 == b.x0 && a.z1 == b.z1 && a.x1 == b.x1 &&
                a.radius == b.radius && a.remarks == b.remarks,
            "the saved project loads back exactly as it was made");
  }
  Require(loaded.header.part_radius == made.header.part_radius &&
              loaded.header.part_length == made.header.part_length &&
              loaded.header.stock_radius == made.header.stock_radius,
          "the saved header loads back exactly as it was made");
  if (!faults) return;
  loaded.parameters = made.parameters;
  Require(CheckDesign(loaded) == *faults, "the file's check finds what the import's found");
}

}  // namespace
}  // namespace orvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  using namespace orvane::fuzz;
  const std::filesystem::path drawing =
      ScratchFolder::Get().Fresh(std::string(kDrawingName), BytesOf(data, size));
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  testing::FillSampleSettings(rig.program);
  ImportRequest request;
  request.title = "drawing";
  const ImportResult result = ImportDrawing(drawing.string(), request, rig.program);
  if (!result.made) {
    Require(!result.error.empty(), "a refused drawing says why");
    return 0;
  }
  CheckProfile(rig.program);
  std::optional<int> faults;
  try {
    faults = CheckDesign(rig.program);
  } catch (const Failure&) {
  }
  CheckSavedProject(rig.program, faults);
  return 0;
}
