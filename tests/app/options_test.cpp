// Tests of the command line's verify options: --report, like --settings and
// --picture, belongs to verify and needs a file.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(OptionsTest, VerifyTakesItsFilesAndNothingElseDoes) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;  // empty when accepted
  } cases[] = {
      {{"verify", "KNOB.PRJ", "--report", "out.json", "--picture", "k.png"}, ""},
      {{"KNOB", "--report", "out.json"}, "--report belongs to verify"},
      {{"verify", "KNOB.PRJ", "--report"}, "--report needs a file"},
      {{"KNOB", "--picture", "k.png"}, "--picture belongs to verify"},
  };
  for (const auto& c : cases) {
    const OptionsResult result = ParseOptions(c.arguments);
    EXPECT_EQ(result.error, c.error) << c.arguments.back();
    EXPECT_EQ(result.options.has_value(), std::string(c.error).empty()) << c.arguments.back();
  }
  const OptionsResult verify =
      ParseOptions({"verify", "KNOB.PRJ", "--report", "out.json", "--settings", "orvn.def"});
  ASSERT_TRUE(verify.options);
  EXPECT_TRUE(verify.options->verify);
  EXPECT_EQ(verify.options->argument_text, "KNOB.PRJ");
  EXPECT_EQ(verify.options->report_file, "out.json");
  EXPECT_EQ(verify.options->settings_file, "orvn.def");
  EXPECT_NE(UsageText("orvane").find("--report FILE"), std::string::npos);
}

// --realtime paces steps in real time: the simulated lathe in the terminal or
// window, or the real card; never a run in virtual time.
TEST(OptionsTest, RealtimeOnlyWhereTheStepsRunInRealTime) {
  const char* const virtual_time =
      "--realtime needs the simulated lathe in real time: a scripted run or --sim-time virtual "
      "keeps machine time virtual";
  const char* const no_machine =
      "--realtime paces a machine in real time: verify, gcode and import run none";
  const struct {
    std::vector<std::string> arguments;
    const char* error;  // empty when accepted
  } cases[] = {
      {{"--realtime"}, ""},
      {{"--realtime", "--front-end", "window", "--sim-rate", "2"}, ""},
      {{"--realtime", "--machine", "ports", "--keys", "run.keys"}, ""},
      {{"--realtime", "--keys", "run.keys"}, virtual_time},
      {{"--realtime", "--sim-time", "virtual"}, virtual_time},
      {{"verify", "KNOB.PRJ", "--realtime"}, no_machine},
      {{"gcode", "KNOB.PRJ", "--realtime"}, no_machine},
      {{"import", "part.dxf", "--realtime"}, no_machine},
  };
  for (const auto& c : cases) {
    const OptionsResult result = ParseOptions(c.arguments);
    EXPECT_EQ(result.error, c.error) << c.arguments.back();
    EXPECT_EQ(result.options && result.options->realtime, std::string(c.error).empty())
        << c.arguments.back();
  }
  EXPECT_FALSE(ParseOptions({"KNOB"}).options->realtime);
}

}  // namespace
}  // namespace orvane
