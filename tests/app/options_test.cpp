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

}  // namespace
}  // namespace orvane
