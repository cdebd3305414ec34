// Tests of the case-insensitive directory search: the wildcard rules, which
// entries a listing holds and in which order, and finding a name in any case.
#include "platform/files/directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Each test gets a new, empty directory: SetUp makes it before the body runs and TearDown deletes
// it with whatever the test left there, so a listing holds just the entries that the test itself
// created.
class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string, and
    // dir_ is taken from it after the call.
    std::string pattern = (fs::temp_directory_path() / "orvane_dir_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error_code, a failed removal does not throw out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void Touch(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
      std::ofstream(dir_ / name) << "x\r\n";
    }
  }

  fs::path dir_;
};

TEST(DirectoryWildcardTest, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"*.prj", "a.PRJ", true},
      {"*.prj", "B.prj", true},
      {"*.prj", "c.Prj", true},
      {"*.prj", "d.prj.bak", false},
      {"*.prj", "prj", false},
      {"*.prj", ".prj", true},
      {"*.prj", "a.prj.prj", true},  // '*' must give back what the tail needs
      {"?.prj", "A.PRJ", true},
      {"?.prj", "ab.prj", false},
      {"?.prj", ".prj", false},
      {"PART?.PRJ", "part1.prj", true},
      {"*", "", true},
      {"*", "any.thing", true},
      {"**", "a", true},
      {"?", "", false},
      {"", "", true},
      {"", "a", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYcZ", false},
      {"*x*", "abc", false},
      {"[a].prj", "[A].PRJ", true},     // brackets are plain characters
      {"\xE4.prj", "\xC4.prj", false},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " vs " + c.name);
    EXPECT_EQ(WildcardMatches(c.pattern, c.name), c.matches);
  }
}

TEST_F(DirectoryTest, FindFilesListsMatchingRegularFilesInOrder) {
  // The names differing only in case need a case-sensitive file system. ".hidden.prj" stays out of
  // the "*.prj" listing, although WildcardMatches alone accepts ".prj" for that pattern.
  Touch({"b.prj", "A.prj", "B.PRJ", "_x.prj", "c.Prj", "d.prj.bak", ".hidden.prj", "orvn.def"});
  // The name matches, but a directory is not a regular file. Links are judged by their target: the
  // one to A.prj is listed, the dangling one is not.
  fs::create_directory(dir_ / "sub.prj");
  fs::create_symlink(dir_ / "A.prj", dir_ / "link.prj");
  fs::create_symlink(dir_ / "gone", dir_ / "dangling.prj");
  // Upper-cased order puts '_' after the letters; equal names keep byte order.
  const std::vector<std::string> expected = {"A.prj", "B.PRJ",    "b.prj",
                                             "c.Prj", "link.prj", "_x.prj"};
  EXPECT_EQ(FindFiles("*.prj", dir_), expected);
  // A pattern that itself starts with a dot does reach hidden names, and "." and ".." are not
  // returned.
  EXPECT_EQ(FindFiles(".*", dir_), std::vector<std::string>{".hidden.prj"});
  // No match gives an empty list, unlike a missing directory, which is a failure.
  EXPECT_TRUE(FindFiles("*.xyz", dir_).empty());
}

TEST_F(DirectoryTest, MissingDirectoryIsPathNotFound) {
  try {
    FindFiles("*.prj", dir_ / "nodir");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kErrPathNotFound);
  }
}

TEST_F(DirectoryTest, FindFileIgnoringCasePrefersExactSpelling) {
  Touch({"Part1.Prj", "part1.prj", "PART1.PRJ", "other.prj"});
  EXPECT_EQ(FindFileIgnoringCase("part1.prj", dir_), "part1.prj");
  EXPECT_EQ(FindFileIgnoringCase("Part1.Prj", dir_), "Part1.Prj");
  // With no exact spelling the listing order decides: the names are equal when upper-cased, and by
  // bytes 'A' (0x41) comes before 'a' (0x61).
  EXPECT_EQ(FindFileIgnoringCase("pArT1.pRj", dir_), "PART1.PRJ");  // first in order
  EXPECT_EQ(FindFileIgnoringCase("OTHER.PRJ", dir_), "other.prj");
  // The whole name has to match, so no extension is supplied.
  EXPECT_EQ(FindFileIgnoringCase("part1", dir_), std::nullopt);
  EXPECT_EQ(FindFileIgnoringCase("", dir_), std::nullopt);
}

}  // namespace
}  // namespace orvane
