// orvane_soak: the long soaks beside the test suite, in virtual time on the
// simulated lathe. `orvane_soak designs` judges many random designs as
// verify does; `orvane_soak runs` makes many runs and mechanics tests in one
// process. `make soak` runs both.
#include "soak.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "app/options.h"

namespace orvane::soak {
namespace {

// Turns the command line into the options of one soak and returns that soak's status as the
// program's own. Both option sets start from the defaults and are then overwritten from pairs of
// an option and its value, with Read turning text into numbers. A command line that is refused
// ends in Usage before a soak starts.
constexpr int kDefaultDesigns = 10000;
constexpr std::uint32_t kDefaultSeed = 20261224;
constexpr int kDefaultRounds = 400;
constexpr long kDefaultMemoryBoundKiB = 1024;
constexpr std::string_view kDefaultKeepFolder = "soak-failures";

// The defaults stand here as plain text, so 10000, 400, 1024 and the folder name must be changed
// together with the constants above.
constexpr std::string_view kUsage =
    "usage: orvane_soak designs [--count N] [--seed S] [--threads T] [--max-time SECONDS]\n"
    "                           [--keep FOLDER]\n"
    "       orvane_soak runs [--count N] [--seed S] [--memory-bound KIB]\n"
    "designs: N random designs (10000) from seed S through the design rules check, the\n"
    "  tool path analysis and verify's run on T threads (all cores); a run past the\n"
    "  machine time (a day) is a hang; failing designs are kept in FOLDER\n"
    "  (soak-failures) as FNNNNNNN.PRJ with its settings FNNNNNNN.DEF.\n"
    "runs: N rounds (400) of a run and a mechanics test on one simulated lathe; fails\n"
    "  when the home position drifts or the resident memory grows more than KIB (1024).\n";

// Returns the status so that main can report and leave in one statement; an empty problem prints
// the usage alone.
int Usage(std::string_view problem) {
  if (!problem.empty()) std::cerr << "orvane_soak: " << problem << "\n";
  std::cerr << kUsage;
  return kSoakUsage;
}

// The number must take up the whole text: "12" is read as an int, but "12x" stops at the x and is
// refused. Empty text, a leading space or plus sign, and a figure too large for the type are
// refused too.
template <typename Number>
bool Read(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace
}  // namespace orvane::soak

int main(int argc, char** argv) {
  using namespace orvane::soak;
  if (argc < 2) return Usage("");
  const std::string_view mode = argv[1];
  if (mode == "-h" || mode == "--help") {
    std::cout << kUsage;
    return kSoakPassed;
  }
  if (mode != "designs" && mode != "runs") return Usage("no mode " + std::string(mode));
  // The core count may come back as 0 when it is not known, hence at least one thread.
  DesignSoakOptions designs{kDefaultDesigns, kDefaultSeed,
                            static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
                            orvane::kDefaultMaxMachineSeconds, std::string(kDefaultKeepFolder)};
  RunSoakOptions runs{kDefaultRounds, kDefaultSeed, kDefaultMemoryBoundKiB};
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) return Usage(std::string(option) + " needs a value");
    const std::string_view value = argv[++i];
    bool read = true;
    if (option == "--count") {
      read = Read(value, designs.count) && designs.count > 0;
      // Copied even when the reading failed, which does no harm: the check at the end of the loop
      // leaves before either soak uses it.
      runs.count = designs.count;
    } else if (option == "--seed") {
      read = Read(value, designs.seed);
      runs.seed = designs.seed;
    } else if (option == "--threads" && mode == "designs") {
      read = Read(value, designs.threads) && designs.threads > 0;
    } else if (option == "--max-time" && mode == "designs") {
      read = Read(value, designs.max_machine_seconds) && designs.max_machine_seconds > 0;
    } else if (option == "--keep" && mode == "designs") {
      // An empty name turns keeping off, as SoakDesigns keeps failures only when a folder is set.
      designs.keep_folder = std::string(value);
    } else if (option == "--memory-bound" && mode == "runs") {
      read = Read(value, runs.memory_bound_kib) && runs.memory_bound_kib >= 0;
    } else {
      // Also reached by an option of the other mode, such as --threads with runs.
      return Usage("no option " + std::string(option) + " for " + std::string(mode));
    }
    if (!read) return Usage("not a value for " + std::string(option) + ": " + std::string(value));
  }
  return mode == "designs" ? SoakDesigns(designs) : SoakRuns(runs);
}
