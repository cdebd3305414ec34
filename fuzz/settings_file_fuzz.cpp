// Fuzzing the settings file reader: the bytes as orvn.def in a scratch
// folder, read as at start-up and then applied as the first menu pass
// applies them (the derived values, the simulated lathe built from them),
// whether the read succeeded or stopped early with a failure, since the
// program goes on with what was read either way. A file read whole must
// survive a save: saving it, reading the save and saving again gives the
// same bytes, so a settings file never drifts by being saved.
#include <cstdint>
#include <string>

#include "app/verify_run.h"
#include "frame/derive_values.h"
#include "fuzz_support.h"
#include "model/settings_file.h"
#include "platform/failure.h"

namespace orvane::fuzz {
namespace {

// Reads the scratch folder's settings into a fresh rig and applies them;
// whether the read got through every item.
bool ReadAndApply(VerifyRig& rig) {
  bool whole = true;
  try {
    ReadSettings(rig.program.parameters, rig.program.mechanics);
  } catch (const Failure&) {
    whole = false;  // the error screen: a refusal, not a fault
  }
  try {
    DeriveValues(rig.program);
  } catch (const Failure&) {
  }
  return whole;
}

std::string SavedBytes(VerifyRig& rig) {
  SaveSettings(rig.screen, rig.program.parameters, rig.program.mechanics);
  return ScratchFolder::Get().Read(std::string(kSettingsFileName));
}

}  // namespace
}  // namespace orvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  using namespace orvane::fuzz;
  ScratchFolder::Get().Fresh(std::string(kSettingsFileName), BytesOf(data, size));
  InScratchFolder inside;
  VerifyRig first(LatheOptions{}, kDefaultMaxMachineSeconds);
  if (!ReadAndApply(first)) return 0;
  const std::string saved = SavedBytes(first);
  VerifyRig second(LatheOptions{}, kDefaultMaxMachineSeconds);
  Require(ReadAndApply(second), "a saved settings file reads whole");
  Require(SavedBytes(second) == saved, "saving read settings again changes nothing");
  return 0;
}
