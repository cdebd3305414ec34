// The command shell and the quit dialog.
#include "frame/shell_and_quit.h"

#include "platform/text/upper_case.h"

namespace orvane {

void CommandShell(Program& program) {
  TextScreen& screen = program.platform.screen;
  screen.ClearWindow();
  screen.WriteLine();
  screen.WriteLine(kShellPrompt);
  program.platform.process.RunCommandInterpreter();
}

void QuitDialog(Program& program) {
  TextScreen& screen = program.platform.screen;
  screen.Write(kQuitQuestion);
  // A single key press is the answer, with no Enter awaited; capitals let y match the test below.
  std::string answer = UpperCase(KeyText(program.platform.keyboard.WaitKey()));
  screen.Write(answer);
  // With any other answer the function simply returns, and the menu loop carries on.
  if (answer == "Y") EndProgram(0);
}

}  // namespace orvane
