// Fuzzing the project file reader: the bytes as a project file in a scratch
// folder, loaded as the load dialogue loads it, then checked by the design
// rules as drawing or cutting it would (the sample settings stand for the
// machine). A failed load is a refusal; a load that got through must survive
// a save: saving it, loading the save and saving again gives the same bytes.
#include <cstdint>
#include <string>

#include "design/design_check.h"
#include "fuzz_support.h"
#include "model/segment_table.h"
#include "platform/failure.h"
#include "storage/project_file.h"
#include "support/sample_settings.h"
#include "support/test_platform.h"

namespace orvane::fuzz {
namespace {

constexpr std::string_view kProjectName = "FUZZ.PRJ";

// Loads the scratch folder's project into program; whether it read whole.
bool Load(Program& program) {
  program.current_file_name = std::string(kProjectName);
  try {
    LoadProject(program);
  } catch (const Failure&) {
    return false;
  }
  return true;
}

std::string SavedBytes(Program& program) {
  SaveProject(program);
  return ScratchFolder::Get().Read(std::string(kProjectName));
}

}  // namespace
}  // namespace orvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  using namespace orvane::fuzz;
  ScratchFolder::Get().Fresh(std::string(kProjectName), BytesOf(data, size));
  InScratchFolder inside;
  testing::TestPlatform platform;
  Program program(platform.platform);
  testing::FillSampleSettings(program);
  const bool whole = Load(program);
  // The menu trims the count to the table before anything uses it.
  TrimSegmentCount(program.header, program.segments);
  Require(program.header.segment_count <= kMaxSegments, "the count fits the table");
  try {
    CheckDesign(program);
  } catch (const Failure&) {
  }
  if (!whole) return 0;
  const std::string saved = SavedBytes(program);
  testing::TestPlatform platform_again;
  Program again(platform_again.platform);
  Require(Load(again), "a saved project loads whole");
  Require(SavedBytes(again) == saved, "saving a loaded project again changes nothing");
  return 0;
}
