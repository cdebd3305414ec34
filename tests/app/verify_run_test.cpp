// Tests of the verify command's figures: the run's machine time and moves
// as the clock and the machine log saw them, the refusal of a design the run
// will not cut in the run's own words, the JSON report scripts read, and
// how its messages name the files they are about.
#include "app/verify_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "machining/machine_log.h"
#include "platform/failure.h"
#include "support/sample_settings.h"

namespace orvane {
namespace {

constexpr double kPartRadius = 0.5;
constexpr double kStockRadius = 0.625;

// The sample settings (examples/orvn.def) with a shaft that is turned down
// and grooved: truing, roughing and both finishing passes all move.
void FillShaft(Program& program) {
  testing::FillSampleSettings(program);
  ProjectHeader& h = program.header;
  h.part_length = 2;
  h.part_diameter = 2 * kPartRadius;
  h.part_radius = kPartRadius;
  h.stock_diameter = 2 * kStockRadius;
  h.stock_radius = kStockRadius;
  // A groove 0.125 deep from z 0.75 to 1.25.
  const Segment pieces[] = {
      {kHorizontal, 0, 0.5, 0.75, 0.5, 0, ""},        {kVertical, 0.75, 0.5, 0.75, 0.375, 0, ""},
      {kHorizontal, 0.75, 0.375, 1.25, 0.375, 0, ""}, {kVertical, 1.25, 0.375, 1.25, 0.5, 0, ""},
      {kHorizontal, 1.25, 0.5, 2, 0.5, 0, ""},
  };
  int k = 0;
  for (const Segment& piece : pieces) SegmentAt(program.segments, ++k) = piece;
  h.segment_count = static_cast<std::int16_t>(k);
}

int CountLines(const std::string& text, const std::string& operation) {
  std::istringstream in(text);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find(" " + operation + " ") != std::string::npos) ++count;
  }
  return count;
}

TEST(VerifyRunTest, TheRunIsTimedOnItsClockAndEveryMoveIsCounted) {
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  FillShaft(rig.program);
  std::ostringstream log_text;
  MachineLog log(log_text, rig.clock);
  rig.program.driver.log = &log;
  const VerifyResult result = VerifyProject(rig);
  ASSERT_TRUE(result.cut);
  EXPECT_TRUE(result.report.within_tolerance);
  // The run is timed from after the card's start-up (the log's first line)
  // to its last output-line change, which is the end of the log.
  const std::string text = log_text.str();
  const double started = std::strtod(text.c_str(), nullptr);
  const std::size_t last_line = text.rfind('\n', text.size() - 2);
  ASSERT_NE(last_line, std::string::npos);
  const double ended = std::strtod(text.c_str() + last_line + 1, nullptr);
  EXPECT_GT(result.machine_seconds, 0);
  EXPECT_NEAR(result.machine_seconds, ended - started, 1e-6);
  EXPECT_NEAR(ended, rig.clock.MachineSeconds(), 1e-6);
  EXPECT_EQ(result.moves, static_cast<std::uint64_t>(CountLines(text, "move")));
  EXPECT_GT(result.moves, 0u);
  EXPECT_LE(result.moves, static_cast<std::uint64_t>(result.steps));
  EXPECT_TRUE(result.refusal.empty());
}

TEST(VerifyRunTest, ADesignTheRunRefusesIsReportedInTheRunsOwnWords) {
  const struct {
    const char* name;
    void (*change)(Program&);
    std::vector<std::string> refusal;
  } cases[] = {
      {"stock below the part",
       [](Program& p) {
         p.header.stock_radius = 0.375;
         p.header.stock_diameter = 0.75;
       },
       {"Stock radius is less than part radius", "Total errors found:  1"}},
      {"stock above the X home",
       [](Program& p) {
         p.header.stock_radius = 1.75;
         p.header.stock_diameter = 3.5;
       },
       {"Cannot cut: stock radius is above the X-axis home position"}},
      {"no segments",
       [](Program& p) { p.header.segment_count = 0; },
       {"No project segments in memory"}},
      // A hand-written count the menu would trim to none.
      {"a negative count",
       [](Program& p) { p.header.segment_count = -3; },
       {"No project segments in memory"}},
  };
  for (const auto& c : cases) {
    VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
    FillShaft(rig.program);
    c.change(rig.program);
    const VerifyResult result = VerifyProject(rig);
    EXPECT_FALSE(result.cut) << c.name;
    EXPECT_EQ(result.refusal, c.refusal) << c.name;
    EXPECT_EQ(result.moves, 0u) << c.name;
  }
}

bool Has(const std::string& json, const std::string& text) {
  return json.find(text) != std::string::npos;
}

TEST(VerifyRunTest, TheJsonReportHoldsTheFiguresAndTheStatus) {
  VerifyResult result;
  result.cut = true;
  result.report.gouge = 0.0003;
  result.report.gouge_z = 0.866;
  result.report.left = 0.1 + 0.2;  // 0.30000000000000004: every digit it needs is kept
  result.report.left_z = 1.031;
  result.report.points = 4001;
  result.report.coarse_arcs.push_back({3, 0.000156});
  result.machine_seconds = 199.25;
  result.moves = 215;
  result.steps = 123456;
  const std::string json = VerifyReportJson({"KNOB \"2\"\\A\n.PRJ", &result, kVerifyPassed});
  SCOPED_TRACE(json);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
  EXPECT_EQ(std::count(json.begin(), json.end(), '{'), std::count(json.begin(), json.end(), '}'));
  EXPECT_TRUE(Has(json, R"("project": "KNOB \"2\"\\A\u000a.PRJ",)"));
  EXPECT_TRUE(Has(json, R"("status": 0,)"));
  EXPECT_TRUE(Has(json, R"("status_text": "passed",)"));
  EXPECT_TRUE(Has(json, R"("cut": true,)"));
  EXPECT_TRUE(Has(json, R"("tolerances": {"gouge_in": 0.0005, "left_in": 0.001},)"));
  EXPECT_TRUE(Has(json, R"("gouge": {"in": 0.0003, "z_in": 0.866},)"));
  EXPECT_TRUE(Has(json, R"("left": {"in": 0.30000000000000004, "z_in": 1.031},)"));
  EXPECT_TRUE(Has(json, R"("coarse_arcs": [{"segment": 3, "sagitta_in": 0.000156}],)"));
  EXPECT_TRUE(Has(json, R"("points": 4001,)"));
  EXPECT_TRUE(Has(json, R"("machine_seconds": 199.25,)"));
  EXPECT_TRUE(Has(json, R"("machine_time": "0:03:19",)"));
  EXPECT_TRUE(Has(json, R"("moves": 215,)"));
  EXPECT_TRUE(Has(json, R"("steps": 123456,)"));
  EXPECT_TRUE(Has(json, R"("refusal": [])"));

  // Nothing cut: the figures of the cut are null, the refusal is listed.
  VerifyResult refused;
  refused.refusal = {"Cannot cut: segment 2 goes below X 0", "tab\there"};
  const std::string failed = VerifyReportJson({"THIN.PRJ", &refused, kVerifyFailed});
  EXPECT_TRUE(Has(failed, R"("status": 1,)")) << failed;
  EXPECT_TRUE(Has(failed, R"("status_text": "failed",)")) << failed;
  EXPECT_TRUE(Has(failed, R"("gouge": null,)")) << failed;
  EXPECT_TRUE(Has(failed, R"("left": null,)")) << failed;
  EXPECT_TRUE(
      Has(failed, R"("refusal": ["Cannot cut: segment 2 goes below X 0", "tab\u0009here"])"))
      << failed;

  // No run at all: every figure of the run is null.
  const std::string cannot = VerifyReportJson({"GONE.PRJ", nullptr, kVerifyCannotRun});
  EXPECT_TRUE(Has(cannot, R"("status": 2,)")) << cannot;
  EXPECT_TRUE(Has(cannot, R"("status_text": "cannot run",)")) << cannot;
  for (const char* key : {"machine_seconds", "machine_time", "moves", "steps", "gouge"}) {
    EXPECT_TRUE(Has(cannot, "\"" + std::string(key) + "\": null,")) << key << "\n" << cannot;
  }
}

// Messages name a file as the caller would type it from where the program
// was started, and in full when it lies elsewhere; a failure not about the
// file keeps its number.
TEST(VerifyRunTest, MessagesNameTheFileFromTheStartFolder) {
  const struct {
    const char* file;
    const char* start;
    const char* name;
  } cases[] = {
      {"/work/parts/KNOB.PRJ", "/work", "parts/KNOB.PRJ"},
      {"/work/./parts/../KNOB.PRJ", "/work/", "KNOB.PRJ"},
      {"/workshop/KNOB.PRJ", "/work", "/workshop/KNOB.PRJ"},
      {"/KNOB.PRJ", "/work", "/KNOB.PRJ"},
      {"/work/KNOB.PRJ", "", "/work/KNOB.PRJ"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameFromStart(c.file, c.start), c.name) << c.file;
  EXPECT_EQ(FailureWords(kErrDeviceTimeout), "device timeout (error 24)");
  constexpr int kUnknownCode = 99;
  EXPECT_EQ(FailureWords(kUnknownCode), "error 99");
}

}  // namespace
}  // namespace orvane
