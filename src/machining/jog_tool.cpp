// The jog tool: the prompt below the menu, then the driver's jog until Enter.
// The steps the jog counts are not the program's tool position: jogging moves
// the carriage without changing where the program believes the tool is.
#include "machining/jog_tool.h"

#include "machining/motion_driver.h"

namespace orvane {

void JogTool(Program& program) {
  TextScreen& screen = program.platform.screen;
  MotionDriver driver = DriverOf(program);
  SetOutputLines(driver, kOutputLinesJogging);
  screen.WriteLine();
  screen.Write(kJogPrompt);
  std::int32_t x_steps = 0;
  std::int32_t third_steps = 0;
  std::int32_t z_steps = 0;
  JogAxes(driver, x_steps, third_steps, z_steps, program.derived.fast_jog_delay,
          program.derived.slow_jog_delay);
  screen.WriteLine();
}

}  // namespace orvane
