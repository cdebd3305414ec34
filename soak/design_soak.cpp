// The designs soak: random designs made from one seed, each judged on a rig
// of its own as verify judges a project, on worker threads (the designs are
// made first, in order, so the outcome does not depend on the threads). A
// design ends in one of three ways: cut within the tolerances, refused by
// the design rules check, or refused by the run with its "Cannot cut: "
// line. Anything else is a failure, kept as a project and a settings file
// that `orvane verify` runs again.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/verify_run.h"
#include "design/design_check.h"
#include "machining/run_sequence.h"
#include "machining/tool_path.h"
#include "machining/verification.h"
#include "platform/failure.h"
#include "platform/files/text_file.h"
#include "platform/text/text_rows.h"
#include "soak.h"
#include "support/random_design.h"

namespace orvane::soak {
namespace {

using testing::RandomDesign;

// Makes a list of random designs on the calling thread, lets worker threads judge them, and sums
// up the outcomes on the calling thread again. SoakDesigns has the workers call Judge, which takes
// a design through the design check, two refusal checks and the verify run, stopping at the first
// that settles it. The lists of designs and outcomes share one index, which is also the number a
// failure is reported and kept under. The workers share two atomic counters and write only their
// own outcome slots, so the summary and the kept files wait until they have joined.
constexpr std::string_view kCannotCut = "Cannot cut: ";
constexpr std::string_view kTotalErrors = "Total errors found";
constexpr int kProgressEvery = 1000;
constexpr int kMostFailuresListed = 20;  // the rest are counted and kept
constexpr int kNameDigits = 7;           // "F" and seven digits: a project name of eight

enum class Ending { kWithinTolerance, kRefusedByCheck, kRefusedByRun, kFailed };

// Starts as a failure, so a path through Judge that sets no ending, an exception included, counts
// as failed. For the two refusals the reason is also the key they are counted under.
struct Outcome {
  Ending ending = Ending::kFailed;
  std::string reason;  // the refusal or what went wrong
  double machine_seconds = 0;
  std::int64_t steps = 0;
  double gouge = 0;
  double left = 0;
};

// A refusal's line with its figures taken out, so refusals of one kind
// count together: "Cannot cut: level 3 ..." is "Cannot cut: level N ...".
std::string Kind(const std::string& line) {
  std::string kind;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (!digit) {
      kind += line[i];
      continue;
    }
    // Takes the rest of the figure, points included, so "12.75" becomes one N and not "N.N".
    while (i + 1 < line.size() &&
           ((line[i + 1] >= '0' && line[i + 1] <= '9') || line[i + 1] == '.')) {
      ++i;
    }
    // A decimal point was part of the figure: ".512" or " 0.512".
    if (!kind.empty() && kind.back() == '.') kind.pop_back();
    kind += 'N';
  }
  return kind;
}

// A design with several faults is counted under the first one only: the first row that does not
// start with the total. The rows come from the rig's screen, so Judge must call this after
// CheckDesign and while that rig still exists.
std::string FirstFault(const TextScreen& screen) {
  for (const std::string& row : TextRows(screen)) {
    if (row.rfind(kTotalErrors, 0) != 0) return row;
  }
  return "(no fault line)";
}

// A fresh rig for each design keeps one design's state out of the next and lets the workers judge
// side by side. A Failure or standard exception from judging becomes a failed outcome here,
// because an exception that escaped a worker thread would end the whole process.
Outcome Judge(const RandomDesign& design, double max_machine_seconds) {
  Outcome outcome;
  try {
    VerifyRig rig(LatheOptions{}, max_machine_seconds);
    Program& program = rig.program;
    testing::PutDesign(design, program);
    if (CheckDesign(program) != 0) {
      outcome.ending = Ending::kRefusedByCheck;
      outcome.reason = Kind(FirstFault(rig.screen));
      return outcome;
    }
    // The tool path is analysed only when the profile is not refused, so the earlier refusal is
    // the one reported.
    std::optional<std::string> refusal = ProfileRefusal(program);
    if (!refusal) refusal = AnalyseToolPath(program);
    if (refusal) {
      // Searching back from position 0 matches the prefix only at the very start of the line. A
      // refusal worded otherwise keeps its figures in the reason, since it is a failure to look
      // into and not a kind to count.
      outcome.ending = refusal->rfind(kCannotCut, 0) == 0 ? Ending::kRefusedByRun : Ending::kFailed;
      outcome.reason = outcome.ending == Ending::kFailed
                           ? "a refusal without its 'Cannot cut: ': " + *refusal
                           : Kind(*refusal);
      return outcome;
    }
    const VerifyResult result = VerifyProject(rig);
    outcome.machine_seconds = result.machine_seconds;
    outcome.steps = result.steps;
    // The checks above have accepted the design by now, so a run that does not cut it is a
    // failure, even when it gives a refusal of its own.
    if (!result.cut) {
      // The time used tells the two apart: with a limit of 100 seconds, an uncut run that used 100
      // or more is a hang, and one that stopped at 40 is not.
      outcome.reason = result.machine_seconds >= max_machine_seconds
                           ? "a hang: the machine-time limit ran out"
                           : "accepted but not cut";
      for (const std::string& line : result.refusal) outcome.reason += "; " + line;
      return outcome;
    }
    outcome.gouge = result.report.gouge;
    outcome.left = result.report.left;
    if (result.report.within_tolerance) {
      outcome.ending = Ending::kWithinTolerance;
    } else {
      outcome.reason = "cut outside the tolerances: " + ReportLine(result.report);
    }
  } catch (const Failure& failure) {
    outcome.reason = "the run failed with error " + std::to_string(failure.code());
  } catch (const std::exception& error) {
    outcome.reason = std::string("an internal error: ") + error.what();
  }
  return outcome;
}

std::string KeptName(int index) {
  std::ostringstream name;
  // The number is padded on the left with zeros: design 42 becomes F0000042.
  name << 'F' << std::setw(kNameDigits) << std::setfill('0') << index;
  return name.str();
}

// Commit comes after the last line, so an exception while writing leaves before it.
void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  TextFileWriter writer(file);
  for (const std::string& line : lines) writer.WriteLine(line);
  writer.Commit();
}

// The project and its settings, named by the design's number; false, said
// on standard error, when they cannot be written.
bool Keep(const std::filesystem::path& folder, int index, const RandomDesign& design) {
  const std::string name = KeptName(index);
  try {
    std::filesystem::create_directories(folder);
    WriteLines(folder / (name + ".PRJ"), testing::ProjectFileLines(design));
    WriteLines(folder / (name + ".DEF"), testing::SettingsFileLines(design));
  } catch (const Failure& failure) {
    std::cerr << "orvane_soak: cannot keep design " << index << " in " << folder.string()
              << " (error " << failure.code() << ")\n";
    return false;
  } catch (const std::filesystem::filesystem_error& error) {
    std::cerr << "orvane_soak: " << error.what() << "\n";
    return false;
  }
  return true;
}

}  // namespace

// Passes only when no design failed; refusals of either kind do not count against it. The count
// must not be negative, since it is cast to an unsigned size for the reserve.
int SoakDesigns(const DesignSoakOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  // One generator feeds the designs in turn, so the same seed with a larger count begins with the
  // same designs.
  std::mt19937 random(options.seed);
  std::vector<RandomDesign> designs;
  designs.reserve(static_cast<std::size_t>(options.count));
  for (int i = 0; i < options.count; ++i) designs.push_back(testing::MakeRandomDesign(random));

  // Sized in full before the threads start, so the vector never grows under them and each can
  // assign to its own slot without a lock.
  std::vector<Outcome> outcomes(designs.size());
  std::atomic<std::size_t> next{0};
  std::atomic<int> done{0};
  const auto work = [&] {
    // Each index goes to one worker. With 3 designs and 2 threads, 0, 1 and 2 are handed out once;
    // then the workers draw 3 and 4, which are past the end, and stop.
    for (std::size_t i; (i = next.fetch_add(1)) < designs.size();) {
      outcomes[i] = Judge(designs[i], options.max_machine_seconds);
      // Counted apart from the index, as designs can finish out of order. The counter returns its
      // old value, so the 1000th to finish gets 999 + 1 and reports.
      const int finished = done.fetch_add(1) + 1;
      if (finished % kProgressEvery == 0) {
        std::cerr << "orvane_soak: " << finished << " of " << designs.size() << " designs\n";
      }
    }
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < std::max(1, options.threads); ++t) workers.emplace_back(work);
  // The outcomes may be read only after this: joining makes the workers' writes complete and
  // visible here.
  for (std::thread& worker : workers) worker.join();
  const double wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  int within = 0;
  int failed = 0;
  // Ordered maps, so the reasons print in sorted order.
  std::map<std::string, int> refused_by_check;
  std::map<std::string, int> refused_by_run;
  double longest_run = 0;
  double worst_gouge = 0;
  double most_left = 0;
  std::int64_t steps = 0;
  std::cout << "seed " << options.seed << ", " << designs.size() << " designs\n";
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& o = outcomes[i];
    // Taken over every ending; a design refused before its run adds nothing, as its figures are
    // still 0.
    longest_run = std::max(longest_run, o.machine_seconds);
    steps += o.steps;
    switch (o.ending) {
      case Ending::kWithinTolerance:
        ++within;
        worst_gouge = std::max(worst_gouge, o.gouge);
        most_left = std::max(most_left, o.left);
        break;
      case Ending::kRefusedByCheck:
        ++refused_by_check[o.reason];
        break;
      case Ending::kRefusedByRun:
        ++refused_by_run[o.reason];
        break;
      case Ending::kFailed:
        // Failures 1 to 20 are listed and the 21st is not, but the keeping below stands outside
        // this limit. Only the first is printed in full.
        if (++failed <= kMostFailuresListed) {
          std::cout << "FAILED design " << i << ": " << o.reason << "\n";
          if (failed == 1) std::cout << testing::DesignText(designs[i]);
        }
        if (!options.keep_folder.empty())
          Keep(options.keep_folder, static_cast<int>(i), designs[i]);
        break;
    }
  }
  int check_total = 0;
  int run_total = 0;
  for (const auto& [reason, n] : refused_by_check) check_total += n;
  for (const auto& [reason, n] : refused_by_run) run_total += n;
  std::cout << "cut within the tolerances: " << within << " (deepest gouge " << worst_gouge
            << " in, most material left " << most_left << " in)\n";
  std::cout << "refused by the design rules check: " << check_total << "\n";
  for (const auto& [reason, n] : refused_by_check) std::cout << "  " << n << "  " << reason << "\n";
  std::cout << "refused by the run: " << run_total << "\n";
  for (const auto& [reason, n] : refused_by_run) std::cout << "  " << n << "  " << reason << "\n";
  std::cout << "failures: " << failed << "\n";
  if (failed > 0 && !options.keep_folder.empty()) {
    std::cout << "  kept in " << options.keep_folder.string()
              << " as FNNNNNNN.PRJ, NNNNNNN the design's number, with its settings FNNNNNNN.DEF;"
                 " again with: orvane verify FNNNNNNN.PRJ --settings FNNNNNNN.DEF\n";
  }
  // The fixed format stays set on the stream, so the wall time comes after the gouge figures,
  // which use the default format.
  std::cout << "motor steps " << steps << ", longest run " << MachineTimeText(longest_run)
            << " machine time; " << std::fixed << std::setprecision(1) << wall_seconds
            << " s wall time on " << std::max(1, options.threads) << " threads\n";
  return failed == 0 ? kSoakPassed : kSoakFailed;
}

}  // namespace orvane::soak
