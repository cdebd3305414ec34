// The jog tool's dialogue around the driver's jog: the prompt below the
// menu, the output lines, the delays handed over, and Enter at once making
// no step.
#include "machining/jog_tool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machining/machine_log.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::RowText;
using testing::TestPlatform;

TEST(JogToolTest, EnterAtOnceMakesNoStepAndEndsThePromptLine) {
  TestPlatform t;
  Program program(t.platform);
  program.derived.fast_jog_delay = 2500;
  program.derived.slow_jog_delay = 20000;
  std::ostringstream out;
  MachineLog log(out, t.clock);
  program.driver.log = &log;
  // The Enter key goes down as soon as the jog looks for a key.
  program.driver.key_poll = [&] { t.platform.raw_keys.last_scan_code.store(kSet1Enter); };
  t.screen.SetTextWindow(1, 24);
  t.screen.Locate(20, 1);

  JogTool(program);

  EXPECT_EQ(RowText(t.screen, 20), "");  // an empty line first
  EXPECT_EQ(RowText(t.screen, 21), kJogPrompt);
  EXPECT_EQ(t.screen.CursorRow(), 22);
  EXPECT_EQ(t.screen.CursorColumn(), 1);
  EXPECT_EQ(out.str(),
            "0.000000 lines value=5 from=0 to=1 position=-\n"
            "0.000000 jog counts=0,0,0 fast=2500 slow=20000 status=enter counts-after=0,0,0 "
            "position=-\n");
}

}  // namespace
}  // namespace orvane
