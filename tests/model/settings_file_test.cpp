// The settings file: round trip, line forms, short and missing files.
#include "model/settings_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/failure.h"
#include "support/temporary_folder.h"
#include "support/test_helpers.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::CrLfLines;
using testing::FailureCode;
using testing::RowText;
using testing::TemporaryFolder;

// The values are picked for their written forms: a comma and an apostrophe inside quoted text,
// reals without a leading zero or with an exponent, and both ends of the signed 16-bit range.
// These 21 fields fill the first 21 lines of the file in the order they are set here.
SystemParameters SampleParameters() {
  SystemParameters p;
  p.default_project_title = "Shaft, stepped";
  p.default_designers_name = "J. O'Neil";
  p.default_revision_code = "";
  p.default_part_length = 3;
  p.default_part_diameter = 0.56;
  p.default_z_offset = -0.125;
  p.default_stock_diameter = 1.0 / 3.0;
  p.graphics_adaptor = "ega";
  p.controller_base_address = 768;
  p.maximum_part_length = 1e16;
  p.maximum_part_diameter = 2.5e-20;
  p.x_axis_home_position = 0.07;
  p.z_axis_home_position = -1.5;
  p.maximum_cut_depth = 0.05;
  p.rapid_traverse_speed = 1200;
  p.roughing_cuts_speed = -5;
  p.finishing_cuts_speed = 32767;
  p.fast_jog_speed = -32768;
  p.slow_jog_speed = 62;
  p.screw_pitch = 20;
  p.steps_per_revolution = 200;
  return p;
}

TEST(SettingsFileTest, SaveThenReadGivesEveryValueBack) {
  // Neither the save nor the read takes a path, and the test finds their file in this folder, so
  // the folder has to be set up before both.
  TemporaryFolder folder;
  TextScreen screen;
  SystemParameters saved = SampleParameters();
  SaveSettings(screen, saved, kBuiltInMechanicsTestValues);

  std::vector<std::string> lines = CrLfLines(folder.Read("orvn.def"));
  // The 21 parameters are followed by 5 mechanics test values. This has to stop the test on a
  // mismatch, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], "\"Shaft, stepped\"");
  EXPECT_EQ(lines[4], ".56");
  EXPECT_EQ(lines[5], "-.125");
  EXPECT_EQ(lines[7], "\"ega\"");
  EXPECT_EQ(lines[8], "768");
  EXPECT_EQ(lines[9], "1D+16");
  EXPECT_EQ(lines[10], "2.5D-20");
  EXPECT_EQ(lines[11], ".07");
  EXPECT_EQ(lines[15], "-5");
  EXPECT_EQ(lines[21], "1");
  EXPECT_EQ(lines[23], "600");
  EXPECT_EQ(RowText(screen, 24), " Saving System Parameters");

  SystemParameters read;
  MechanicsTestValues mechanics{};
  ReadSettings(read, mechanics);
  EXPECT_EQ(read.default_project_title, saved.default_project_title);
  EXPECT_EQ(read.default_designers_name, saved.default_designers_name);
  EXPECT_EQ(read.default_revision_code, "");
  EXPECT_EQ(read.default_part_diameter, saved.default_part_diameter);
  EXPECT_EQ(read.default_z_offset, saved.default_z_offset);
  // A third has no finite decimal form and the file holds at most sixteen digits, so this one is
  // compared with a tolerance.
  EXPECT_NEAR(read.default_stock_diameter, saved.default_stock_diameter, 1e-16);
  EXPECT_EQ(read.graphics_adaptor, "ega");
  EXPECT_EQ(read.maximum_part_length, saved.maximum_part_length);
  EXPECT_EQ(read.maximum_part_diameter, saved.maximum_part_diameter);
  EXPECT_EQ(read.x_axis_home_position, saved.x_axis_home_position);
  EXPECT_EQ(read.roughing_cuts_speed, -5);
  EXPECT_EQ(read.finishing_cuts_speed, 32767);
  EXPECT_EQ(read.fast_jog_speed, -32768);
  EXPECT_EQ(read.steps_per_revolution, 200);
  EXPECT_EQ(mechanics.start_speed, 600);
  EXPECT_EQ(mechanics.clear_chuck_distance, 3);
}

std::string FileOfLines(int count) {
  std::ostringstream out;
  for (int line = 1; line <= count; ++line) {
    out << (line <= 3 || line == 8 ? "\"t" + std::to_string(line) + "\""
                                   : std::to_string(line + 100))
        << "\r\n";
  }
  return out.str();
}

TEST(SettingsFileTest, AFileOf21LinesFailsWith62AndKeepsTheBuiltInTestValues) {
  TemporaryFolder folder;
  folder.Write("orvn.def", FileOfLines(21));
  SystemParameters p;
  MechanicsTestValues mechanics{};
  EXPECT_EQ(FailureCode([&] { ReadSettings(p, mechanics); }), kErrInputPastEndOfFile);
  EXPECT_EQ(p.steps_per_revolution, 121);
  EXPECT_EQ(mechanics.z_axis_test_distance, 1);
  EXPECT_EQ(mechanics.speed_change_rate, 100);
}

TEST(SettingsFileTest, AFileEndingEarlyKeepsWhatWasReadAndTheRestAsItWas) {
  TemporaryFolder folder;
  folder.Write("orvn.def", FileOfLines(8));
  SystemParameters p;
  p.controller_base_address = 5;
  MechanicsTestValues mechanics{};
  EXPECT_EQ(FailureCode([&] { ReadSettings(p, mechanics); }), kErrInputPastEndOfFile);
  EXPECT_EQ(p.graphics_adaptor, "t8");
  EXPECT_EQ(p.controller_base_address, 5);
}

// The built-in test values are set even though there is nothing to read: start_speed goes from 0
// to 600 before the failure leaves ReadSettings.
TEST(SettingsFileTest, AMissingFileFailsWith53AndLeavesTheBuiltInTestValues) {
  TemporaryFolder folder;
  SystemParameters p;
  MechanicsTestValues mechanics{};
  EXPECT_EQ(FailureCode([&] { ReadSettings(p, mechanics); }), kErrFileNotFound);
  EXPECT_EQ(p.graphics_adaptor, "");
  EXPECT_EQ(mechanics.start_speed, 600);
}

TEST(SettingsFileTest, HandEditedLinesAreReadForgivingly) {
  TemporaryFolder folder;
  std::string bytes = FileOfLines(26);
  // Text without quotes loses its outer blanks but keeps those between words.
  bytes.replace(0, bytes.find("\r\n"), "  Title without quotes  ");
  // The number is taken from the leading digits and the rest of the line is dropped, giving 12.
  bytes.replace(bytes.find("109"), 3, "12abc");  // line 9, the base address
  folder.Write("ORVN.DEF", bytes);               // any case of the name
  SystemParameters p;
  MechanicsTestValues mechanics{};
  ReadSettings(p, mechanics);
  EXPECT_EQ(p.default_project_title, "Title without quotes");
  EXPECT_EQ(p.controller_base_address, 12);
  EXPECT_EQ(mechanics.clear_chuck_distance, 126);
}

TEST(SettingsFileTest, AnIntegerOutOfRangeFailsWithOverflow) {
  TemporaryFolder folder;
  std::string bytes = FileOfLines(26);
  // One above the signed 16-bit maximum of 32767 is refused and does not wrap to -32768. A base
  // address above 32767 therefore has to stand in the file as a negative number, such as -1 for
  // 65535.
  bytes.replace(bytes.find("109"), 3, "32768");
  folder.Write("orvn.def", bytes);
  SystemParameters p;
  MechanicsTestValues mechanics{};
  EXPECT_EQ(FailureCode([&] { ReadSettings(p, mechanics); }), kErrOverflow);
}

}  // namespace
}  // namespace orvane
