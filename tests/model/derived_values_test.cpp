// Values derived from the parameters each time the menu is shown.
#include "frame/derive_values.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::TestPlatform;

// The expected delays fit 2,000,000 / speed: 600 gives 3333.3, stored as 3333, and 6400 gives
// exactly 312.5, which goes to the even 312 and not to 313. Speeds below 62, zero and negatives
// included, are raised first, so the division never sees them.
TEST(DerivedValuesTest, SpeedsAreRaisedTo62AndBecomeDelaysRoundedHalvesToEven) {
  struct Case {
    std::int16_t speed, raised;
    std::uint16_t delay;
  } cases[] = {{0, 62, 32258},   {-5, 62, 32258},   {61, 62, 32258},   {62, 62, 32258},
               {600, 600, 3333}, {6400, 6400, 312}, {32767, 32767, 61}};
  for (const Case& c : cases) {
    TestPlatform t;
    Program program(t.platform);
    program.parameters.rapid_traverse_speed = c.speed;
    // One speed goes into both fields, so a single expected delay checks both conversions.
    program.parameters.slow_jog_speed = c.speed;
    DeriveValues(program);
    EXPECT_EQ(program.parameters.rapid_traverse_speed, c.raised) << c.speed;
    EXPECT_EQ(program.derived.rapid_delay, c.delay) << c.speed;
    EXPECT_EQ(program.derived.slow_jog_delay, c.delay) << c.speed;
  }
}

// The aspect factor is rows / columns * 4/3, with rows and columns one more than the last pixel
// numbers. CGA has 200 rows and 640 columns, hence 200 / (640 * 3) * 4; for VGA, 480 / 1920 * 4
// comes to 1. Letter case in the adaptor's name makes no difference.
TEST(DerivedValuesTest, AdaptorTableAndAspectFactor) {
  struct Case {
    const char* adaptor;
    std::int16_t mode, last_row, last_column;
    double aspect;
  } cases[] = {
      {"CGA", 2, 199, 639, 200.0 / 1920 * 4},
      {"hga", 3, 347, 719, 348.0 / 2160 * 4},
      {"Ega", 9, 349, 639, 350.0 / 1920 * 4},
      {"vga", 12, 479, 639, 1.0},
  };
  for (const Case& c : cases) {
    TestPlatform t;
    Program program(t.platform);
    program.parameters.graphics_adaptor = c.adaptor;
    DeriveValues(program);
    EXPECT_EQ(program.derived.graphics_mode, c.mode) << c.adaptor;
    EXPECT_EQ(program.derived.last_pixel_row, c.last_row) << c.adaptor;
    EXPECT_EQ(program.derived.last_pixel_column, c.last_column) << c.adaptor;
    EXPECT_DOUBLE_EQ(program.derived.aspect_factor, c.aspect) << c.adaptor;
    EXPECT_EQ(program.parameters.graphics_adaptor, c.adaptor);  // the text itself is kept
  }
}

TEST(DerivedValuesTest, AnUnknownAdaptorKeepsThePreviousRow) {
  TestPlatform t;
  Program program(t.platform);
  DeriveValues(program);
  EXPECT_EQ(program.derived.graphics_mode, 0);
  EXPECT_DOUBLE_EQ(program.derived.aspect_factor, 4.0 / 3.0);
  program.parameters.graphics_adaptor = "EGA";
  DeriveValues(program);
  // The leading blank is not trimmed, so this name matches no row and the EGA mode 9 set just
  // before stays in force.
  program.parameters.graphics_adaptor = " VGA";
  DeriveValues(program);
  EXPECT_EQ(program.derived.graphics_mode, 9);
}

TEST(DerivedValuesTest, ControllerAndJogKeysAreHandedToTheDriver) {
  TestPlatform t;
  Program program(t.platform);
  // The signed 16-bit setting reaches the driver as an unsigned word with the same bits: -1
  // becomes 65536 - 1 = 65535.
  program.parameters.controller_base_address = -1;
  DeriveValues(program);
  EXPECT_EQ(program.driver.base_address, 0xFFFF);
  EXPECT_EQ(program.driver.jog_keys, kJogKeyCodes);
}

}  // namespace
}  // namespace orvane
