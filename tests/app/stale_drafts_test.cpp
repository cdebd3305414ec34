// The program's own stale drafts go at start, in the working folder only:
// drafts of projects and of the settings file, in any case, and no other
// hidden file.
#include "app/stale_drafts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace orvane {
namespace {

using testing::TemporaryFolder;

TEST(StaleDraftsTest, OnlyDraftsOfProjectsAndSettingsAreRemoved) {
  TemporaryFolder folder;
  const std::vector<std::string> drafts = {".KNOB.PRJ.a1B2c3", ".part1.prj.zzzzzz",
                                           ".orvn.def.000000", ".ORVN.DEF.Qw3rty"};
  const std::vector<std::string> others = {
      ".LONGNAME9.PRJ.abc123",  // nine letters: no project the program names
      ".KNOB.TXT.abc123", ".bashrc", "KNOB.PRJ", ".KNOB.PRJ.abc"};
  for (const std::string& name : drafts) folder.Write(name, "half a save");
  for (const std::string& name : others) folder.Write(name, "kept");

  EXPECT_EQ(RemoveOwnStaleDrafts(), std::vector<std::string>{});
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::vector<std::string> want = others;
  std::sort(left.begin(), left.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
}

}  // namespace
}  // namespace orvane
