// Random designs through the whole run on the simulated lathe, as a property:
// every design made by the random design generator (all ten segment types,
// arc radii from the half chord up to hundreds of inches, random part and
// stock sizes, cut depths, speeds and screws) is refused by the design rules,
// refused by the run with a line saying why, or cut within the tolerances:
// never cut wrong. The seed is fixed, so a failure repeats; its message
// gives the seed, the design's number and its project and settings files.
// The soak program runs the same property over many more designs.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

#include "app/verify_run.h"
#include "design/design_check.h"
#include "machining/run_sequence.h"
#include "machining/tool_path.h"
#include "model/records.h"
#include "storage/project_file.h"
#include "support/random_design.h"
#include "support/temporary_folder.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::DesignText;
using testing::MakeRandomDesign;
using testing::RandomDesign;

constexpr unsigned kSeed = 20261224;
constexpr int kDesigns = 40;
// Parts up to 2 in long keep the suite quick; the soak program makes them
// as long as the machine takes.
constexpr double kLongestPart = 2;
// Enough of them must be cut, and among the cut ones every segment type
// and arcs of large radius, for the sweep to say something.
constexpr int kFewestCut = 30;
constexpr double kLargeRadius = 50;
constexpr int kTypes = kConvexEven + 1;

std::string Identified(int index, const RandomDesign& design) {
  return "seed " + std::to_string(kSeed) + ", design " + std::to_string(index) + "\n" +
         DesignText(design);
}

TEST(DesignSweepTest, EveryRandomDesignIsRefusedWithAReasonOrCutWithinTheTolerances) {
  std::mt19937 random(kSeed);
  int cut = 0;
  int large_arcs = 0;
  std::array<int, kTypes> types_cut{};
  for (int index = 0; index < kDesigns; ++index) {
    const RandomDesign design = MakeRandomDesign(random, kLongestPart);
    SCOPED_TRACE(Identified(index, design));
    VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
    Program& program = rig.program;
    testing::PutDesign(design, program);
    if (CheckDesign(program) != 0) continue;
    // A design the run refuses says why in one line; it is not cut.
    std::optional<std::string> refusal = ProfileRefusal(program);
    if (!refusal) refusal = AnalyseToolPath(program);
    if (refusal) {
      EXPECT_EQ(refusal->rfind("Cannot cut: ", 0), 0u) << *refusal;
      continue;
    }
    const VerifyResult result = VerifyProject(rig);
    ASSERT_TRUE(result.cut) << "an accepted design was not cut";
    EXPECT_TRUE(result.report.within_tolerance) << ReportText(result.report);
    ++cut;
    for (const Segment& s : design.segments) {
      ++types_cut.at(static_cast<std::size_t>(s.type));
      large_arcs += s.type >= kConcaveDown && s.radius > kLargeRadius;
    }
  }
  EXPECT_GE(cut, kFewestCut);
  for (int type = kVertical; type < kTypes; ++type) {
    EXPECT_GT(types_cut.at(static_cast<std::size_t>(type)), 0) << "no segment of type " << type;
  }
  EXPECT_GT(large_arcs, 0) << "the sweep must cut arcs of large radius";
}

// A failing design is kept as its project file, so it must read back as
// the very design that failed: same bits in every figure.
TEST(DesignSweepTest, ARandomDesignReadsBackFromItsProjectFileExactly) {
  std::mt19937 random(kSeed);
  testing::TemporaryFolder folder;
  constexpr int kRoundTrips = 20;
  for (int index = 0; index < kRoundTrips; ++index) {
    const RandomDesign design = MakeRandomDesign(random);
    std::string bytes;
    for (const std::string& line : testing::ProjectFileLines(design)) bytes += line + "\r\n";
    folder.Write("DESIGN.PRJ", bytes);
    testing::TestPlatform t;
    Program program(t.platform);
    program.current_file_name = "DESIGN.PRJ";
    LoadProject(program);
    const ProjectHeader& h = program.header;
    ASSERT_EQ(h.segment_count, design.header.segment_count) << Identified(index, design);
    EXPECT_EQ(h.part_length, design.header.part_length);
    EXPECT_EQ(h.part_radius, design.header.part_radius);
    EXPECT_EQ(h.stock_radius, design.header.stock_radius);
    EXPECT_EQ(h.z_offset, design.header.z_offset);
    for (int k = 1; k <= h.segment_count; ++k) {
      const Segment& read = SegmentAt(program.segments, k);
      const Segment& made = design.segments.at(static_cast<std::size_t>(k - 1));
      EXPECT_EQ(read.type, made.type);
      EXPECT_EQ(read.z0, made.z0);
      EXPECT_EQ(read.x0, made.x0);
      EXPECT_EQ(read.z1, made.z1);
      EXPECT_EQ(read.x1, made.x1);
      EXPECT_EQ(read.radius, made.radius);
    }
  }
}

}  // namespace
}  // namespace orvane
