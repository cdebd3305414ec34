// The profile display: the question for faulty designs, the scale, the
// part-radius line, the grid's bounds and the zoom box's clamps.
#include "geometry/profile_display.h"

#include <gtest/gtest.h>

#include "frame/derive_values.h"
#include "platform/graphics/display_mode.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::RowText;
using testing::TestPlatform;

// GoogleTest builds a new fixture for each test, so a changed adaptor, grid flag or key queue
// never reaches the next one. The 12 by 3 machine limits leave room for the shaft below.
struct ProfileDisplayTest : ::testing::Test {
  ProfileDisplayTest() : program(t.platform) {
    program.parameters.graphics_adaptor = "VGA";
    program.parameters.maximum_part_length = 12;
    program.parameters.maximum_part_diameter = 3;
    // Runs after the parameters are set. A test that changes the adaptor has to call it again
    // before drawing.
    DeriveValues(program);
    t.screen.SetTextWindow(1, 24);
  }
  // A two-inch part of radius 0.5: a land, a step down to `neck`, a land.
  void MakeShaft(double neck) {
    ProjectHeader& h = program.header;
    h.part_length = 2;
    h.part_diameter = 1;
    h.part_radius = 0.5;
    h.stock_diameter = 1.25;
    h.stock_radius = 0.625;
    h.segment_count = 3;
    // Each segment starts where the one before it ends, and the last ends at the part length.
    // Tests that move one of these points break that chain on purpose or must move its neighbours
    // too.
    SegmentAt(program.segments, 1) = Segment{kVertical, 0, 0.5, 0, neck, 0, ""};
    SegmentAt(program.segments, 2) = Segment{kHorizontal, 0, neck, 2, neck, 0, ""};
    SegmentAt(program.segments, 3) = Segment{kVertical, 2, neck, 2, 0.5, 0, ""};
  }
  // Which of the first 16 pixels of a row are set, as a 16-bit pattern.
  std::uint16_t RowPattern(int row) {
    std::uint16_t pattern = 0;
    for (int x = 0; x < 16; ++x) {
      // Column 0 is the highest bit, so 0xF0F0 means columns 0 to 3 and 8 to 11 are set: a dashed
      // line, four on and four off.
      if (t.graphics.PixelAt(x, row) != 0) pattern |= static_cast<std::uint16_t>(0x8000 >> x);
    }
    return pattern;
  }
  // Declared before program, which is built from t.platform: members are constructed in this order
  // and destroyed in reverse.
  TestPlatform t;
  Program program;
};

TEST_F(ProfileDisplayTest, AGoodDesignIsDrawnAtOnceToScale) {
  MakeShaft(0.25);
  CheckThenDrawResult result = CheckThenDraw(program);
  EXPECT_EQ(result.errors, 0);
  EXPECT_TRUE(result.drawn);
  EXPECT_EQ(t.screen.Mode(), 12);
  // 639 pixel columns over a 2 inch part give 319.5 per inch. Radius 0.5 is then 159.75 rows above
  // the bottom row 479, at 319.25.
  EXPECT_DOUBLE_EQ(program.display.drawing_scale, 319.5);
  EXPECT_EQ(RowPattern(319), 0xF0F0);  // the part-radius line at row 319.25
  EXPECT_EQ(RowText(t.screen, 1), "");
}

TEST_F(ProfileDisplayTest, OnCgaThePartRadiusLineIsLower) {
  program.parameters.graphics_adaptor = "CGA";
  DeriveValues(program);
  MakeShaft(0.25);
  CheckThenDraw(program);
  EXPECT_DOUBLE_EQ(program.display.drawing_scale, 319.5);
  // The scale is unchanged, but heights shrink by 5/12 for the taller pixels: 199 - 159.75 * 5/12
  // = 132.44.
  EXPECT_EQ(RowPattern(132), 0xF0F0);  // row 132.44
}

TEST_F(ProfileDisplayTest, AFaultyDesignIsDrawnOnlyOnY) {
  MakeShaft(0.25);
  SegmentAt(program.segments, 2).z0 = 0.5;  // a gap after segment 1
  struct Case {
    Key answer;
    bool drawn;
  } cases[] = {{CharacterKey('n'), false},
               {CharacterKey(kKeyEsc), false},
               {ExtendedKey(kScanUp), false},
               {CharacterKey('y'), true},
               {CharacterKey('Y'), true}};
  for (const Case& c : cases) {
    // A case answered with yes leaves the graphics mode on, so each case starts again from a
    // cleared text screen. Otherwise rows 4 and 5 could show an older question.
    SwitchToTextMode(t.platform);
    t.screen.SetTextWindow(1, 24);
    t.screen.ClearWindow();
    t.keys.Press(c.answer);
    CheckThenDrawResult result = CheckThenDraw(program);
    EXPECT_EQ(result.errors, 1);
    EXPECT_EQ(result.drawn, c.drawn);
    if (!c.drawn) {
      EXPECT_EQ(t.screen.Mode(), kTextMode);
      EXPECT_EQ(RowText(t.screen, 4), "There are errors in this design");
      EXPECT_EQ(RowText(t.screen, 5).substr(0, 20), "Display anyway?(Y/N)");
    }
  }
}

TEST_F(ProfileDisplayTest, TheFirstDisplayWithoutSegmentsAsksOnTheGraphicsScreen) {
  t.keys.Type("\r");
  DisplayProfile(program);
  EXPECT_EQ(t.screen.Mode(), 12);
  EXPECT_FALSE(program.display.large_cursor.empty());
  EXPECT_FALSE(program.display.small_cursor.empty());
  // 639 / 8 is 79.875, which rounds to 80, and columns 0 to 80 inclusive make 81.
  EXPECT_EQ(program.display.large_cursor.width, 81);  // 639 / 8, corners included
  EXPECT_EQ(RowText(t.screen, 1), "Error: No project segments in memory... Press <RETURN>");
}

TEST_F(ProfileDisplayTest, GTogglesTheGridAndTheSettingStays) {
  MakeShaft(0.25);
  t.keys.Type("gx");
  DisplayProfile(program);
  EXPECT_EQ(program.display.grid_flag, 1);
  EXPECT_EQ(t.screen.Mode(), kTextMode);
  // The second call starts with the flag at 1, left by the first, so the same key now turns the
  // grid off.
  t.keys.Type("Gx");
  DisplayProfile(program);
  EXPECT_EQ(program.display.grid_flag, 0);
}

TEST_F(ProfileDisplayTest, AHugePartLengthDrawsItsGridInBoundedTime) {
  MakeShaft(0.25);
  program.header.part_length = 1e9;
  // Segments 2 and 3 move together, so the profile stays joined and still ends at the part length.
  SegmentAt(program.segments, 2).z1 = 1e9;
  SegmentAt(program.segments, 3).z0 = SegmentAt(program.segments, 3).z1 = 1e9;
  program.display.grid_flag = 1;
  t.keys.Press(CharacterKey('y'));  // the part is too long for the machine
  // Drawing one line per quarter inch would take billions of lines; the
  // test's own time limit would end a drawing that did.
  CheckThenDrawResult result = CheckThenDraw(program);
  EXPECT_TRUE(result.drawn);
}

TEST_F(ProfileDisplayTest, APartOfNoLengthDrawsNothing) {
  MakeShaft(0.25);
  program.header.part_length = 0;
  // The answer is yes, so it is not the reply that prevents the drawing. With no length there is
  // nothing to divide the screen width by for a scale.
  t.keys.Press(CharacterKey('y'));
  EXPECT_FALSE(CheckThenDraw(program).drawn);
}

TEST(ArcLinesTest, AQuarterCircleIs158SteppedLinesAndTheClosingLine) {
  ArcGeometry quarter{0, 0, 0, kPi / 2};
  std::vector<double> angles = ArcLineAngles(quarter);
  // Steps of 0.01 from 0 to 1.57 give 158 angles, and the exact end angle is added as the last
  // one.
  ASSERT_EQ(angles.size(), 158u + 1);
  EXPECT_EQ(angles.front(), 0);  // the first line, of no length, to the start angle
  EXPECT_EQ(angles.back(), kPi / 2);
  ArcGeometry clockwise{0, 0, kPi, kPi / 2};
  EXPECT_EQ(ArcLineAngles(clockwise).size(), 158u + 1);
  ArcGeometry none{0, 0, 1, 1};
  // With equal start and end angles there are no steps, and just the closing angle remains.
  EXPECT_EQ(ArcLineAngles(none), (std::vector<double>{1}));
}

TEST_F(ProfileDisplayTest, TheZoomBoxStaysOnTheScreen) {
  struct Case {
    ZoomBox box;
    double left, top;
  } cases[] = {
      {{ZoomBox::kLarge, -30, -400}, 0, 0},
      {{ZoomBox::kLarge, 900, 900}, 639 - 639 * 2 / 16.0, 479 - 479 * 2 / 16.0},
      {{ZoomBox::kSmall, 600, 460}, 639 - 639 / 16.0, 479 - 479 / 16.0},
      {{ZoomBox::kSmall, 100, 50}, 100, 50},
  };
  // Taken by value because ClampZoomBox changes the box in place. A large box is 79.875 by 59.875,
  // so its furthest corner is 559.125, 419.125; for a small one, 600 is just past the limit of
  // 599.0625.
  for (Case c : cases) {
    ClampZoomBox(c.box, 639, 479);
    EXPECT_DOUBLE_EQ(c.box.left, c.left);
    EXPECT_DOUBLE_EQ(c.box.top, c.top);
  }
}

TEST_F(ProfileDisplayTest, TheZoomViewMagnifiesAndEndsTheDisplay) {
  MakeShaft(0.25);
  t.keys.Type("z");
  for (int i = 0; i < 100; ++i) t.keys.Press(ExtendedKey(kScanUp));  // stops at the top
  t.keys.Type("-+\r");
  t.keys.Press(ExtendedKey(kScanLeft));
  t.keys.Type("q\r");
  DisplayProfile(program);
  EXPECT_EQ(t.screen.Mode(), kTextMode);
  // An empty queue shows that the display took the whole script and did not end at an earlier key.
  EXPECT_TRUE(t.keys.Empty());
}

}  // namespace
}  // namespace orvane
