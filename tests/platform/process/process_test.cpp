// Starting the command interpreter in a terminal emulator of its own: the
// emulator found on PATH (x-terminal-emulator first, else xterm) gets "-e"
// and the interpreter, and is waited for; with neither the start fails with
// FILE NOT FOUND instead of doing nothing.
#include "platform/process/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temporary_folder.h"
#include "support/test_helpers.h"

namespace orvane {
namespace {

using testing::FailureCode;
using testing::TemporaryFolder;

// Sets an environment variable for the scope, then puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ProcessTest, TheInterpreterRunsInTheTerminalEmulatorFoundOnThePath) {
  TemporaryFolder folder;
  const std::string bin = (folder.path() / "bin").string();
  std::filesystem::create_directory(bin);
  const std::string record = (folder.path() / "record").string();
  // The emulator waits a moment before it writes, so a start that did not
  // wait for it would find nothing recorded yet.
  WriteScript(bin + "/xterm", "/bin/sleep 0.2; echo \"xterm $*\" > " + record);
  // Only the test's own folder: a desktop's own x-terminal-emulator or xterm
  // must not be found before the fakes.
  ScopedVariable path("PATH", bin);
  ScopedVariable comspec("COMSPEC", "/bin/sh");
  SystemProcess process(SystemProcess::Console::kTerminalEmulator);
  process.RunCommandInterpreter();
  EXPECT_EQ(Contents(record), "xterm -e /bin/sh\n");

  WriteScript(bin + "/x-terminal-emulator", "echo \"chosen $*\" > " + record);
  process.RunCommandInterpreter();
  EXPECT_EQ(Contents(record), "chosen -e /bin/sh\n");
}

TEST(ProcessTest, WithoutATerminalEmulatorTheStartFails) {
  TemporaryFolder folder;
  ScopedVariable path("PATH", folder.path().string());
  SystemProcess process(SystemProcess::Console::kTerminalEmulator);
  EXPECT_EQ(FailureCode([&] { process.RunCommandInterpreter(); }), kErrFileNotFound);
}

}  // namespace
}  // namespace orvane
