// --sim-fault: each name gives the simulated lathe its fault, the option
// may be repeated, and an unknown name is refused with the names it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "platform/ports/card_port_map.h"

namespace orvane {
namespace {

TEST(SimFaultOptionTest, NamesAddUpAndUnknownOnesAreRefused) {
  const OptionsResult all =
      ParseOptions({"--sim-fault", "x-home-open", "--sim-fault", "z-home-open", "--sim-fault",
                    "timer-stuck", "--sim-fault", "lose-steps", "--sim-fault", "crash"});
  ASSERT_TRUE(all.options) << all.error;
  const SimFaults& faults = all.options->sim.faults;
  EXPECT_EQ(faults.open_switches, kXPositiveLimitBit | kZNegativeLimitBit);
  EXPECT_TRUE(faults.timer_stuck);
  EXPECT_TRUE(faults.lose_steps);
  EXPECT_TRUE(faults.crash);

  const SimFaults none = ParseOptions({"KNOB"}).options->sim.faults;
  EXPECT_EQ(none.open_switches, 0);
  EXPECT_FALSE(none.timer_stuck || none.lose_steps || none.crash);

  const std::string refusal =
      "--sim-fault needs x-home-open, z-home-open, timer-stuck, lose-steps or crash";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--sim-fault", "fire"}, {"--sim-fault"}}) {
    const OptionsResult result = ParseOptions(arguments);
    EXPECT_FALSE(result.options);
    EXPECT_EQ(result.error, refusal);
  }
  EXPECT_NE(UsageText("orvane").find("--sim-fault NAME"), std::string::npos);
}

}  // namespace
}  // namespace orvane
