// The soak program's two modes. `designs` runs many random designs through
// the design rules check, the tool path analysis and verify's run, and
// counts how each ended; `runs` makes many full runs and mechanics tests on
// one simulated lathe in one process and watches the resident memory and
// the tool's home position across them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace orvane::soak {

inline constexpr int kSoakPassed = 0;
inline constexpr int kSoakFailed = 1;
inline constexpr int kSoakUsage = 2;

struct DesignSoakOptions {
  int count = 0;
  std::uint32_t seed = 0;
  int threads = 1;
  double max_machine_seconds = 0;     // a run past this counts as a hang
  std::filesystem::path keep_folder;  // failing designs are written here
};

struct RunSoakOptions {
  int count = 0;
  std::uint32_t seed = 0;
  long memory_bound_kib = 0;  // growth of the resident memory allowed
};

// Each prints its summary to standard output; the status says whether
// every design or run came out as it must.
int SoakDesigns(const DesignSoakOptions& options);
int SoakRuns(const RunSoakOptions& options);

}  // namespace orvane::soak
