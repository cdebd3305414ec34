// The program's files when the file system lets it down, driven through the
// main menu as an operator would: a disk that fills during a save and a
// folder that may not be written leave the old project and no draft, with
// the error screen; a settings file that is a folder is refused on reading
// and on saving and left alone; a project that is one 100 MB line of digits
// is refused with bounded memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/main_menu.h"
#include "frame/start_up.h"
#include "model/settings_file.h"
#include "platform/files/text_file.h"
#include "storage/project_file.h"
#include "support/temporary_folder.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::KeysUsedUp;
using testing::RowText;
using testing::TemporaryFolder;
using testing::TestPlatform;

constexpr const char* kOldProject = "\"old\"\r\n";

// Every row of the screen, one line each.
std::string ScreenText(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += RowText(screen, row) + "\n";
  return text;
}

// The menu (with the rest of start-up first when asked) until the keys are used up.
void RunMenu(Program& program, bool start_up = false) {
  try {
    if (start_up) StartUp(program);
    ShowMainMenu(program);
  } catch (const KeysUsedUp&) {
  }
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int FailWritesWithDiskFull(SaveStep step) { return step == SaveStep::kWrite ? ENOSPC : 0; }

// Takes the hook back however the test ends.
struct SaveFault {
  explicit SaveFault(SaveFaultHook hook) { SetSaveFaultHook(hook); }
  ~SaveFault() { SetSaveFaultHook(nullptr); }
};

struct FileFaultTest : ::testing::Test {
  FileFaultTest() : program(t.platform) {
    program.header.segment_count = 1;
    SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, "new"};
    program.current_file_name = "PART1.PRJ";
    folder.Write("PART1.PRJ", kOldProject);
  }
  TemporaryFolder folder;
  TestPlatform t;
  Program program;
};

TEST_F(FileFaultTest, ADiskThatFillsDuringASaveKeepsTheOldFile) {
  SaveFault fault(FailWritesWithDiskFull);
  t.keys.Type("3\r");
  RunMenu(program);
  EXPECT_NE(ScreenText(t.screen).find("DISK FULL ERROR     CODE #:  61"), std::string::npos)
      << ScreenText(t.screen);
  EXPECT_EQ(folder.Read("PART1.PRJ"), kOldProject);
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"PART1.PRJ"});
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "new") << "memory keeps the project";
}

TEST_F(FileFaultTest, AFolderThatMayNotBeWrittenKeepsTheOldFile) {
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const int probe = ::open((folder.path() / "probe").c_str(), O_WRONLY | O_CREAT, 0600);
  if (probe >= 0) {
    ::close(probe);
    fs::remove(folder.path() / "probe");
    fs::permissions(folder.path(), fs::perms::owner_all);
    GTEST_SKIP() << "folder permissions do not bind this user (root)";
  }
  t.keys.Type("3\r");
  RunMenu(program);
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_NE(ScreenText(t.screen).find("PERMISSION DENIED ERROR     CODE #:  70"), std::string::npos)
      << ScreenText(t.screen);
  EXPECT_EQ(folder.Read("PART1.PRJ"), kOldProject);
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"PART1.PRJ"});
}

TEST_F(FileFaultTest, ASettingsFileThatIsAFolderIsRefusedAndLeftAlone) {
  fs::create_directory(folder.path() / kSettingsFileName);
  folder.Write(std::string(kSettingsFileName) + "/inside", "kept");
  // Start-up fails on reading; then the parameter form's save fails too.
  t.keys.Type(" ");
  t.keys.Press(CharacterKey(kKeyCtrlP));
  t.keys.Type("Ax\r\x1b");
  RunMenu(program, true);
  EXPECT_NE(ScreenText(t.screen).find("PATH/FILE ACCESS ERROR     CODE #:  75"), std::string::npos)
      << ScreenText(t.screen);
  EXPECT_EQ(program.parameters.default_project_title, "x") << "the form was left with Esc";
  EXPECT_TRUE(fs::is_directory(folder.path() / kSettingsFileName));
  EXPECT_EQ(folder.Read(std::string(kSettingsFileName) + "/inside"), "kept");
  EXPECT_EQ(FolderEntries(folder.path()),
            (std::vector<std::string>{"PART1.PRJ", std::string(kSettingsFileName)}));
}

// The peak resident memory of this process so far, in bytes.
long PeakMemoryBytes() {
  constexpr long kBytesPerKilobyte = 1024;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * kBytesPerKilobyte;
}

TEST_F(FileFaultTest, AProjectThatIsA100MegabyteLineOfDigitsIsRefusedInBoundedMemory) {
  constexpr std::size_t kFileBytes = 100 * 1024 * 1024;
  constexpr std::size_t kChunkBytes = 1024 * 1024;
  constexpr long kMemoryBound = 16 * 1024 * 1024;  // far below the file
  {
    std::ofstream out(folder.path() / "BIG.PRJ", std::ios::binary);
    const std::string chunk(kChunkBytes, '7');
    for (std::size_t written = 0; written < kFileBytes; written += kChunkBytes) out << chunk;
  }
  const long before = PeakMemoryBytes();
  t.keys.Type("1big\r");
  RunMenu(program);
  EXPECT_LT(PeakMemoryBytes() - before, kMemoryBound);
  EXPECT_NE(ScreenText(t.screen).find("INPUT PAST END OF FILE ERROR     CODE #:  62"),
            std::string::npos)
      << ScreenText(t.screen);
  EXPECT_EQ(program.header.title.size(), kMaxLineLength);
  EXPECT_EQ(program.header.segment_count, 0);
}

}  // namespace
}  // namespace orvane
