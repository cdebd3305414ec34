// Tests of the text files (CR LF lines, refusing non-regular files, atomic
// replace, a save killed or failing at each of its steps, stale drafts) and
// of the errno mapping that all file operations report through.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/files/os_error.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Must differ from the kErr codes the tests expect, or a missing failure would pass for one.
constexpr int kNoFailure = -1;
// An open that takes longer counts as blocked. A passing test does not wait this long, because
// wait_for returns as soon as the result is ready.
constexpr auto kOpenDeadline = std::chrono::seconds(5);

// Each test works in its own directory, and the helpers take names relative to it. WriteBytes and
// ReadBytes go around the reader and writer under test, so line ends are checked byte for byte,
// and Entries reveals any draft left beside the target.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvane_text_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Give back permissions a test took away, so that removal succeeds.
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Truncates an existing file. The stream closes on return, so the bytes are in the file before
  // the test goes on.
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
  }

  // A file that cannot be opened reads as an empty string, so compare with non-empty content to
  // prove that it exists.
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The iterator skips just "." and "..", so drafts with their leading dot are included. Its order
  // is unspecified, hence the sort.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> ReadAllLines(const std::string& name) const {
    TextFileReader reader(Path(name));
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) {
      lines.push_back(line);
    }
    return lines;
  }

  fs::path dir_;
};

// The code of the Failure thrown by action, or kNoFailure.
int FailureCode(const std::function<void()>& action) {
  // Exceptions of other types pass through and fail the calling test.
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return kNoFailure;
}

// Root bypasses permission bits, so tests that provoke a denial skip themselves.
bool RunningAsRoot() { return ::geteuid() == 0; }

TEST_F(TextFileTest, WriterEndsEveryLineWithCrLf) {
  TextFileWriter writer(Path("orvn.def"));
  writer.WriteLine("1.5");
  writer.WriteLine("");
  writer.WriteLine("\"EGA\"");
  writer.Commit();
  EXPECT_EQ(ReadBytes("orvn.def"), "1.5\r\n\r\n\"EGA\"\r\n");
  // Commit ends the writer's use: a later line is reported as a failure instead of being lost or
  // changing the committed file.
  EXPECT_EQ(FailureCode([&] { writer.WriteLine("late"); }), kErrBadFileNameOrNumber);
}

TEST_F(TextFileTest, ReaderSplitsLines) {
  struct Case {
    // A std::string built with a length keeps NUL bytes. The six bytes of the last row give a line
    // of three bytes and, after the LF, an unended line of one NUL.
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},  // last line without its end
      {"", {}},
      {"\r\n\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},  // a CR inside a line is text
      {"x\r\r\n", {"x\r"}},    // only the CR before the LF is line end
      {"end\r", {"end\r"}},    // ...and without an LF there is none
      {std::string("a\0b\r\n\0", 6), {std::string("a\0b", 3), std::string("\0", 1)}},
  };
  for (const Case& c : cases) {
    // PrintToString escapes CR, LF and NUL, which would be unreadable in the trace as they are.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    WriteBytes("t.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("t.txt"), c.lines);
  }
}

TEST_F(TextFileTest, LongLinesAreCutAndTheirRestSkipped) {
  // Longer than the read buffer, so the cut spans several reads.
  const std::string huge(kMaxLineLength * 5, 'x');
  const std::string at_limit(kMaxLineLength, 'y');
  // The CR takes the last place within the limit and "tail" follows it. A reader that looked just
  // at the end of the part it kept would wrongly strip this CR.
  const std::string cr_within_limit = std::string(kMaxLineLength - 1, 'z') + "\r";
  WriteBytes("long.txt",
             huge + "\r\n" + at_limit + "\r\n" + cr_within_limit + "tail\n" + "next\r\n");
  const std::vector<std::string> lines = ReadAllLines("long.txt");
  // Must stop the test here, as the indexing below needs four lines. The count also shows that the
  // rest of a cut line does not come back as a line of its own.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], huge.substr(0, kMaxLineLength));
  EXPECT_EQ(lines[1], at_limit);         // its CR fell past the cut; no CR kept or lost
  EXPECT_EQ(lines[2], cr_within_limit);  // that CR was text, not a line end
  EXPECT_EQ(lines[3], "next");
}

TEST_F(TextFileTest, ReadRequiredLineFailsPastTheEnd) {
  WriteBytes("one.txt", "only\r\n");
  TextFileReader reader(Path("one.txt"));
  EXPECT_EQ(reader.ReadRequiredLine(), "only");
  // Where ReadLine would return false at the end of the file, ReadRequiredLine throws.
  EXPECT_EQ(FailureCode([&] { reader.ReadRequiredLine(); }), kErrInputPastEndOfFile);
}

TEST_F(TextFileTest, ReaderReportsWhyItCannotOpen) {
  WriteBytes("plain.txt", "x\r\n");
  fs::create_directory(Path("sub"));
  struct Case {
    fs::path path;
    int code;
  };
  // The system reports ENOENT both for a missing file and for a missing folder above it, so the
  // first two rows need more than the errno to be told apart. A plain file used as a folder gives
  // ENOTDIR.
  const std::vector<Case> cases = {
      {Path("missing.prj"), kErrFileNotFound},
      {Path("nodir") / "x.prj", kErrPathNotFound},
      {Path("plain.txt") / "x.prj", kErrPathNotFound},
      {Path("sub"), kErrPathFileAccess},
      {"", kErrBadFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FailureCode([&] { TextFileReader reader(c.path); }), c.code);
  }
}

// Runs open_it on another thread; if it blocks on the FIFO, opening the other
// end releases it so that the test fails instead of hanging.
int FailureCodeWithoutBlocking(const fs::path& fifo, const std::function<void()>& open_it) {
  // The async policy forces a thread of its own. A deferred call would not start until get, and
  // wait_for would report it as deferred, not ready.
  auto result = std::async(std::launch::async, [&] { return FailureCode(open_it); });
  if (result.wait_for(kOpenDeadline) != std::future_status::ready) {
    // On Linux, opening a FIFO for both reading and writing does not wait for a peer, and it
    // supplies whichever end the stuck thread is waiting for.
    const int release = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    // The descriptor stays open until the thread has finished, so that the other end is present
    // while its open completes.
    result.wait();
    ::close(release);
    ADD_FAILURE() << "opening the FIFO blocked";
  }
  return result.get();
}

TEST_F(TextFileTest, FifoIsRefusedAtOnce) {
  const fs::path fifo = Path("pipe.prj");
  // Nobody holds the other end, so a plain blocking open would wait here, whether for reading or
  // for writing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FailureCodeWithoutBlocking(fifo, [&] { TextFileReader reader(fifo); }),
            kErrPathFileAccess);
  EXPECT_EQ(FailureCodeWithoutBlocking(fifo, [&] { TextFileWriter writer(fifo); }),
            kErrPathFileAccess);
  // The FIFO is still there and the refused writer left no draft beside it.
  EXPECT_EQ(Entries(), std::vector<std::string>{"pipe.prj"});
}

TEST_F(TextFileTest, WriterRefusesDirectoryAndMissingPath) {
  fs::create_directory(Path("sub"));
  EXPECT_EQ(FailureCode([&] { TextFileWriter writer(Path("sub")); }), kErrPathFileAccess);
  EXPECT_EQ(FailureCode([&] { TextFileWriter writer(Path("nodir") / "a.prj"); }), kErrPathNotFound);
  // Neither refusal leaves a draft, here or, as the next check shows, inside the folder named as
  // target.
  EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(Path("sub")));
}

// Unwinding destroys the writer before the checks run, so its destructor has to discard the draft
// when Commit was not reached.
TEST_F(TextFileTest, UncommittedWriterLeavesOldFileIntact) {
  WriteBytes("part1.prj", "old\r\n");
  EXPECT_THROW(
      {
        TextFileWriter writer(Path("part1.prj"));
        writer.WriteLine("new");
        throw std::runtime_error("interrupted between lines");
      },
      std::runtime_error);
  EXPECT_EQ(ReadBytes("part1.prj"), "old\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"part1.prj"});
}

TEST_F(TextFileTest, CommitReplacesAndKeepsPermissions) {
  // The old content is longer than the new, so an overwrite in place without truncation would
  // leave a visible tail.
  WriteBytes("part1.prj", "old line that is longer than the new content\r\n");
  fs::permissions(Path("part1.prj"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TextFileWriter writer(Path("part1.prj"));
  writer.WriteLine("new");
  EXPECT_EQ(ReadBytes("part1.prj").substr(0, 3), "old");  // nothing visible yet
  writer.Commit();
  EXPECT_EQ(ReadBytes("part1.prj"), "new\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"part1.prj"});
  EXPECT_EQ(fs::status(Path("part1.prj")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(TextFileTest, NewFileGetsModeLessUmask) {
  // The umask belongs to the whole process, so it is put back right after the commit. It covers
  // both the writer's construction and Commit, so the test does not depend on which of them reads
  // it.
  const mode_t old_umask = ::umask(027);
  TextFileWriter writer(Path("new.prj"));
  writer.Commit();
  ::umask(old_umask);
  struct stat info {};
  ASSERT_EQ(::stat(Path("new.prj").c_str(), &info), 0);
  // 0666 without the bits of 027 is 0640: the group loses write and others lose everything. A
  // draft's own private mode must not remain on the finished file.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(TextFileTest, CommitThroughSymlinkReplacesItsTarget) {
  fs::create_directory(Path("real"));
  WriteBytes("real/part1.prj", "old\r\n");
  // The target lies in another folder. Renaming a draft over the link itself would turn the link
  // into a regular file and leave the target old.
  fs::create_symlink(Path("real") / "part1.prj", Path("link.prj"));
  TextFileWriter writer(Path("link.prj"));
  writer.WriteLine("new");
  writer.Commit();
  EXPECT_TRUE(fs::is_symlink(Path("link.prj")));
  EXPECT_EQ(ReadBytes("real/part1.prj"), "new\r\n");
}

TEST_F(TextFileTest, PermissionDenied) {
  if (RunningAsRoot()) {
    GTEST_SKIP() << "root ignores file permissions";
  }
  WriteBytes("locked.prj", "x\r\n");
  fs::permissions(Path("locked.prj"), fs::perms::none);
  EXPECT_EQ(FailureCode([&] { TextFileReader reader(Path("locked.prj")); }), kErrPermissionDenied);
  // Without write permission on the folder no draft can be created in it. Execute permission stays
  // so that paths still resolve, and TearDown gives the write permission back.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(FailureCode([&] { TextFileWriter writer(Path("new.prj")); }), kErrPermissionDenied);
}

TEST_F(TextFileTest, StaleDraftsOfOwnTargetsAreRemovedAndNothingElse) {
  // A draft's name is a dot, the target's name, a dot and six ASCII letters or digits. Most of
  // these names break one part of that form; the last has the form but is turned down by the
  // predicate.
  const std::vector<std::string> kept = {
      "PART1.PRJ",
      "PART1.PRJ.abc123",    // no leading dot
      ".PART1.PRJ.abc12",    // suffix one short
      ".PART1.PRJ.abc1234",  // one long
      ".PART1.PRJ.ab-123",   // not a letter or digit
      ".PART1.PRJabc123",    // no dot before the suffix
      ".notes.txt.abc123",   // a draft, but not of a file of ours
  };
  const std::vector<std::string> removed = {".PART1.PRJ.abc123", ".orvn.def.Zz0912"};
  for (const std::string& name : kept) WriteBytes(name, "x");
  for (const std::string& name : removed) WriteBytes(name, "x");
  // "folder" and "link00" are both six characters long, so these names pass as drafts and the
  // entry's type alone saves them.
  fs::create_directory(Path(".PART2.PRJ.folder"));  // a folder is never a draft
  fs::create_symlink(Path("PART1.PRJ"), Path(".PART3.PRJ.link00"));
  EXPECT_EQ(DraftTargetName(".PART1.PRJ.abc123"), "PART1.PRJ");
  EXPECT_EQ(DraftTargetName(".x.abcdef"), "x");
  // The form fits, but the target's name would be empty.
  EXPECT_EQ(DraftTargetName("..abcdef"), std::nullopt);

  // The caller decides which targets are its own, judging the name that DraftTargetName takes out
  // of the draft's.
  const auto ours = [](std::string_view target) {
    return target.ends_with(".PRJ") || target == "orvn.def";
  };
  // The result lists problems, not the removed names, so empty means that each removal worked.
  EXPECT_EQ(RemoveStaleDrafts(dir_, ours), std::vector<std::string>{});
  std::vector<std::string> left = kept;
  left.push_back(".PART2.PRJ.folder");
  left.push_back(".PART3.PRJ.link00");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Entries(), left);
}

TEST_F(TextFileTest, AStaleDraftThatCannotBeRemovedIsReported) {
  if (RunningAsRoot()) {
    GTEST_SKIP() << "root ignores folder permissions";
  }
  WriteBytes(".PART1.PRJ.abc123", "x");
  // Deleting an entry needs write permission on its folder. Read permission stays so that the scan
  // still finds the draft.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const std::vector<std::string> problems =
      RemoveStaleDrafts(dir_, [](std::string_view) { return true; });
  // Must stop the test when the list is empty, since problems[0] is read next.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(".PART1.PRJ.abc123"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("Permission denied"), std::string::npos) << problems[0];
}

// A save's steps, counted by the fault hook, which kills the process or
// fails the step at the one a test picks.
int g_steps_seen = 0;
// Step numbers start at 0, so -1 matches no step and leaves the kill, or likewise the failure,
// switched off.
int g_kill_at_step = -1;
int g_fail_at_step = -1;
std::vector<SaveStep> g_steps;

// Called before a step is carried out. The result is the errno the step is to fail with, and 0
// lets it go ahead.
int CountingHook(SaveStep step) {
  const int index = g_steps_seen++;
  g_steps.push_back(step);
  // SIGKILL cannot be caught, so no destructor removes the draft, just as when a process dies in
  // the middle of a save.
  if (index == g_kill_at_step) ::raise(SIGKILL);
  return index == g_fail_at_step ? ENOSPC : 0;
}

// SetUp makes one undisturbed save to learn how many steps there are and which one is the rename.
// The tests then repeat the same save and disturb it at each step in turn, so the steps must come
// in the same order each time.
struct SaveFaultTest : TextFileTest {
  void SetUp() override {
    TextFileTest::SetUp();
    // Longer than the write buffer, so that the draft is written in pieces.
    constexpr int kLines = 5000;
    // The 5000 lines come to 93,890 bytes: 15 fixed bytes each with the CR LF, and 18,890 digits.
    for (int i = 0; i < kLines; ++i) new_lines.push_back("line " + std::to_string(i) + " of many");
    for (const std::string& line : new_lines) new_bytes += line + "\r\n";
    SetSaveFaultHook(CountingHook);
    // One save's steps over an old file, as the tests below take them.
    WriteBytes("part1.prj", old_bytes);
    Save();
    for (int i = 0; i < static_cast<int>(g_steps.size()); ++i) {
      if (g_steps[static_cast<std::size_t>(i)] == SaveStep::kRename) rename_step = i;
    }
    steps = g_steps_seen;
  }
  void TearDown() override {
    // The hook is global and would otherwise go on acting on the saves of later tests.
    SetSaveFaultHook(nullptr);
    TextFileTest::TearDown();
  }
  // Resets the count first, so that each save numbers its steps from 0. The writer is local: when
  // a step fails, its destructor runs before the exception leaves here.
  void Save() {
    g_steps_seen = 0;
    g_steps.clear();
    TextFileWriter writer(Path("part1.prj"));
    for (const std::string& line : new_lines) writer.WriteLine(line);
    writer.Commit();
  }
  std::vector<std::string> new_lines;
  std::string new_bytes;
  const std::string old_bytes = "old\r\n";
  int steps = 0;
  // Stays -1 if no rename was seen, which the kill test refuses before it relies on this value.
  int rename_step = -1;
};

TEST_F(SaveFaultTest, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNewAndADraftToRemove) {
  ASSERT_GE(steps, 8) << "draft, two writes at least, mode, sync, close, rename, folder";
  ASSERT_GT(rename_step, 0);
  for (int kill_at = 0; kill_at < steps; ++kill_at) {
    SCOPED_TRACE("killed before step " + std::to_string(kill_at));
    // A round killed after the rename leaves the new file, so the old one is put back each time.
    WriteBytes("part1.prj", old_bytes);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Changes the child's copy alone; the parent's hook keeps killing nothing.
      g_kill_at_step = kill_at;
      // An exception must not carry the child back into the test runner, where it would go on as a
      // second copy of the tests.
      try {
        Save();
      } catch (...) {
      }
      ::_exit(0);  // not reached: the hook kills the save first
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A normal exit would mean that the save finished without reaching the chosen step.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The hook runs before its step, so a kill at the rename itself still finds the old file. If
    // the rename were step 6 of 8, kills at 0 to 6 would leave the old bytes and a kill at 7 the
    // new.
    const std::string& want = kill_at <= rename_step ? old_bytes : new_bytes;
    // Compared inside EXPECT_TRUE so that a mismatch does not print the whole file.
    EXPECT_TRUE(ReadBytes("part1.prj") == want) << "neither the old file nor the new";
    // Accepts any target, and must run before Entries is checked, because the killed save could
    // not clean up after itself.
    EXPECT_EQ(RemoveStaleDrafts(dir_, [](std::string_view) { return true; }),
              std::vector<std::string>{});
    EXPECT_EQ(Entries(), std::vector<std::string>{"part1.prj"});
  }
}

TEST_F(SaveFaultTest, ADiskFullAtAnyStepKeepsTheOldFileAndLeavesNoDraft) {
  for (int fail_at = 0; fail_at < steps; ++fail_at) {
    SCOPED_TRACE("failed at step " + std::to_string(fail_at));
    WriteBytes("part1.prj", old_bytes);
    g_fail_at_step = fail_at;
    // The hook's ENOSPC has to reach the caller from each step, even from the one after the
    // rename, when the new file is already in place.
    EXPECT_EQ(FailureCode([&] { Save(); }), kErrDiskFull);
    // Switched off at once, or the save in the next test's SetUp would fail too.
    g_fail_at_step = -1;
    // Only the folder's sync comes after the rename: the new file stands.
    const std::string& want = fail_at <= rename_step ? old_bytes : new_bytes;
    EXPECT_TRUE(ReadBytes("part1.prj") == want) << "not the file it should be";
    // Unlike after a kill, the writer itself removes its draft here; RemoveStaleDrafts is not
    // called.
    EXPECT_EQ(Entries(), std::vector<std::string>{"part1.prj"});
  }
}

TEST(OsErrorTest, MapsErrnoToErrorCodes) {
  struct Case {
    int err;
    int code;
  };
  const std::vector<Case> cases = {
      {ENOENT, kErrFileNotFound},      {ENOTDIR, kErrPathNotFound},
      {EACCES, kErrPermissionDenied},  {EPERM, kErrPermissionDenied},
      {EROFS, kErrPermissionDenied},   {ENOSPC, kErrDiskFull},
      {EDQUOT, kErrDiskFull},          {EIO, kErrDeviceIo},
      {EMFILE, kErrTooManyFiles},      {ENFILE, kErrTooManyFiles},
      {ENAMETOOLONG, kErrBadFileName}, {ENXIO, kErrDiskNotReady},
      {ENODEV, kErrDiskNotReady},      {ENOMEM, kErrOutOfMemory},
      {EISDIR, kErrPathFileAccess},    {EBUSY, kErrPathFileAccess},
      {ETXTBSY, kErrPathFileAccess},   {EPROTO, kErrPathFileAccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(ErrorCodeForErrno(c.err), c.code);
  }
  // FailForErrno throws a Failure with the code that ErrorCodeForErrno gives.
  EXPECT_EQ(FailureCode([] { FailForErrno(ENOSPC); }), kErrDiskFull);
}

}  // namespace
}  // namespace orvane
