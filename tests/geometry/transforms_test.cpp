// The drawing transform and the inch/step conversion.
#include "geometry/transforms.h"

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace orvane {
namespace {

TEST(TransformsTest, AxisOnTheBottomRowAndInchesEquallyLongBothWays) {
  // 640 x 200: 4 x 200 / (3 x 640) rows per column of equal length.
  const DrawingTransform t{100, 199, 5.0 / 12};
  EXPECT_DOUBLE_EQ(ColumnOf(t, 0), 0);
  EXPECT_DOUBLE_EQ(ColumnOf(t, 2.5), 250);
  EXPECT_DOUBLE_EQ(RowOf(t, 0), 199);
  // Rows count downward, so a positive radius moves up from the axis row: 1.2 in x 100 columns per
  // inch x 5/12 = 50 rows, and 199 - 50 = 149.
  EXPECT_DOUBLE_EQ(RowOf(t, 1.2), 149);
}

TEST(TransformsTest, InchesAndSteps) {
  SystemParameters p;
  p.steps_per_revolution = 200;
  p.screw_pitch = 20;
  // One inch is 200 steps per revolution x 20 revolutions per inch = 4000 steps; the sign of the
  // distance carries through both conversions.
  EXPECT_DOUBLE_EQ(InchesToSteps(p, 1), 4000);
  EXPECT_DOUBLE_EQ(InchesToSteps(p, -0.25), -1000);
  EXPECT_DOUBLE_EQ(StepsToInches(p, 4000), 1);
  EXPECT_DOUBLE_EQ(StepsToInches(p, -1000), -0.25);
}

TEST(TransformsTest, StepsToInchesWithoutStepsOrPitchIsDivisionByZero) {
  SystemParameters no_steps;
  no_steps.screw_pitch = 20;
  SystemParameters no_pitch;
  no_pitch.steps_per_revolution = 200;
  // Each set leaves one factor at its default, and a single zero factor is enough to make the
  // steps per inch zero.
  for (const SystemParameters& p : {no_steps, no_pitch}) {
    try {
      StepsToInches(p, 4000);
      // Reached only if the call returns; without it a missing exception would pass unnoticed.
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kErrDivisionByZero);
    }
  }
}

}  // namespace
}  // namespace orvane
