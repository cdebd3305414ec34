// Tests of the text files (CR LF lines, refusing non-regular files, atomic
// replace) and of the errno mapping that all file operations report through.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/files/os_error.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr int kNoFailure = -1;
constexpr auto kOpenDeadline = std::chrono::seconds(5);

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

  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
  }

  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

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
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return kNoFailure;
}

bool RunningAsRoot() { return ::geteuid() == 0; }

TEST_F(TextFileTest, WriterEndsEveryLineWithCrLf) {
  TextFileWriter writer(Path("orvn.def"));
  writer.WriteLine("1.5");
  writer.WriteLine("");
  writer.WriteLine("\"EGA\"");
  writer.Commit();
  EXPECT_EQ(ReadBytes("orvn.def"), "1.5\r\n\r\n\"EGA\"\r\n");
  EXPECT_EQ(FailureCode([&] { writer.WriteLine("late"); }), kErrBadFileNameOrNumber);
}

TEST_F(TextFileTest, ReaderSplitsLines) {
  struct Case {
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
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    WriteBytes("t.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("t.txt"), c.lines);
  }
}

TEST_F(TextFileTest, LongLinesAreCutAndTheirRestSkipped) {
  // Longer than the read buffer, so the cut spans several reads.
  const std::string huge(kMaxLineLength * 5, 'x');
  const std::string at_limit(kMaxLineLength, 'y');
  const std::string cr_within_limit = std::string(kMaxLineLength - 1, 'z') + "\r";
  WriteBytes("long.txt",
             huge + "\r\n" + at_limit + "\r\n" + cr_within_limit + "tail\n" + "next\r\n");
  const std::vector<std::string> lines = ReadAllLines("long.txt");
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
  EXPECT_EQ(FailureCode([&] { reader.ReadRequiredLine(); }), kErrInputPastEndOfFile);
}

TEST_F(TextFileTest, ReaderReportsWhyItCannotOpen) {
  WriteBytes("plain.txt", "x\r\n");
  fs::create_directory(Path("sub"));
  struct Case {
    fs::path path;
    int code;
  };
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
  auto result = std::async(std::launch::async, [&] { return FailureCode(open_it); });
  if (result.wait_for(kOpenDeadline) != std::future_status::ready) {
    const int release = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    result.wait();
    ::close(release);
    ADD_FAILURE() << "opening the FIFO blocked";
  }
  return result.get();
}

TEST_F(TextFileTest, FifoIsRefusedAtOnce) {
  const fs::path fifo = Path("pipe.prj");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FailureCodeWithoutBlocking(fifo, [&] { TextFileReader reader(fifo); }),
            kErrPathFileAccess);
  EXPECT_EQ(FailureCodeWithoutBlocking(fifo, [&] { TextFileWriter writer(fifo); }),
            kErrPathFileAccess);
  EXPECT_EQ(Entries(), std::vector<std::string>{"pipe.prj"});
}

TEST_F(TextFileTest, WriterRefusesDirectoryAndMissingPath) {
  fs::create_directory(Path("sub"));
  EXPECT_EQ(FailureCode([&] { TextFileWriter writer(Path("sub")); }), kErrPathFileAccess);
  EXPECT_EQ(FailureCode([&] { TextFileWriter writer(Path("nodir") / "a.prj"); }), kErrPathNotFound);
  EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(Path("sub")));
}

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
  const mode_t old_umask = ::umask(027);
  TextFileWriter writer(Path("new.prj"));
  writer.Commit();
  ::umask(old_umask);
  struct stat info {};
  ASSERT_EQ(::stat(Path("new.prj").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(TextFileTest, CommitThroughSymlinkReplacesItsTarget) {
  fs::create_directory(Path("real"));
  WriteBytes("real/part1.prj", "old\r\n");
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
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(FailureCode([&] { TextFileWriter writer(Path("new.prj")); }), kErrPermissionDenied);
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
  EXPECT_EQ(FailureCode([] { FailForErrno(ENOSPC); }), kErrDiskFull);
}

}  // namespace
}  // namespace orvane
