// The operating-system process as the program sees it: start the user's
// command interpreter and wait for it, and end the program. Ending unwinds
// the logic by an exception of its own, so every guard on the way (terminal,
// output lines) is restored.
#pragma once

#include <functional>
#include <string>

namespace orvane {

// Thrown to end the program with a status. Whatever runs the program's logic
// catches it: the logic thread beside the terminal and window front-ends, the
// headless run, and verify's run (where it means the key script ran out).
struct ProgramEnd {
  int status = 0;
};

[[noreturn]] inline void EndProgram(int status) { throw ProgramEnd{status}; }

class Process {
 public:
  virtual ~Process() = default;
  // Runs the command interpreter interactively and waits until it ends.
  virtual void RunCommandInterpreter() = 0;
};

// The interpreter to start: COMSPEC if set, else SHELL, else /bin/sh.
std::string CommandInterpreterPath();

class SystemProcess final : public Process {
 public:
  enum class Console {
    kShared,    // the interpreter talks to the operator's terminal
    kDetached,  // no terminal (scripted runs): input and output are /dev/null
    // No terminal, but a display (the window front-end started from a
    // desktop): the interpreter runs in a terminal emulator of its own,
    // x-terminal-emulator or else xterm; with neither it fails with code 53.
    kTerminalEmulator,
  };

  explicit SystemProcess(Console console) : console_(console) {}
  // Called before and after the interpreter runs, so a front-end can hand the
  // terminal over and take it back.
  void SetHandOver(std::function<void()> release, std::function<void()> reclaim) {
    release_ = std::move(release);
    reclaim_ = std::move(reclaim);
  }
  void RunCommandInterpreter() override;

 private:
  Console console_;
  std::function<void()> release_;
  std::function<void()> reclaim_;
};

}  // namespace orvane
