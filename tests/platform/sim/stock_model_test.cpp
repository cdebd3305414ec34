// Tests of the stock model: the bar a Reset lays out, straight cuts along Z
// and X, diagonal cuts interpolated between tool positions, cuts that never
// add material, and paths that leave or enter the bar.
#include "platform/sim/stock_model.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace orvane {
namespace {

constexpr double kStart = 1.0;
constexpr double kEnd = 2.0;
constexpr double kRadius = 0.5;
constexpr double kClose = 1e-9;
// 1 in at 0.0005 in, both ends included.
constexpr std::size_t kSamples = 2001;

std::size_t IndexOf(const StockModel& stock, double z) {
  return static_cast<std::size_t>((z - kStart) / stock.sample_inches() + 0.5);
}

TEST(StockModelTest, ResetLaysOutTheBarInEitherOrder) {
  for (const auto& [from, to] : {std::pair{kStart, kEnd}, std::pair{kEnd, kStart}}) {
    StockModel stock;
    stock.Reset(from, to, kRadius);
    ASSERT_EQ(stock.SampleCount(), kSamples);
    EXPECT_NEAR(stock.SampleZ(0), kStart, kClose);
    EXPECT_NEAR(stock.SampleZ(kSamples - 1), kEnd, kClose);
    for (std::size_t i = 0; i < kSamples; ++i) EXPECT_EQ(stock.SampleRadius(i), kRadius);
  }
}

TEST(StockModelTest, LongZMoveCutsEverySampleOnItsWayAndNoOther) {
  StockModel stock;
  stock.Reset(kStart, kEnd, kRadius);
  constexpr double kDepth = 0.4;
  stock.Cut(kDepth, 1.25);
  stock.Cut(kDepth, 1.75);
  for (std::size_t i = 0; i < kSamples; ++i) {
    const double z = stock.SampleZ(i);
    const bool passed = z >= 1.25 - kClose && z <= 1.75 + kClose;
    EXPECT_EQ(stock.SampleRadius(i), passed ? kDepth : kRadius) << "z " << z;
  }
}

TEST(StockModelTest, CutsFollowTheSegmentBetweenPositions) {
  // A plunge and a taper: the radius follows the straight line from each
  // position to the next, and a later pass above the cut changes nothing.
  StockModel stock;
  stock.Reset(kStart, kEnd, kRadius);
  stock.Cut(1.0, 1.2);  // above the bar
  stock.Cut(0.3, 1.2);  // plunge at one sample
  stock.Cut(0.4, 1.4);  // taper up
  stock.Cut(0.45, 1.4);
  stock.Cut(0.45, 1.9);  // a pass above the taper's low end
  const struct {
    double z;
    double radius;
  } cases[] = {{1.1, kRadius}, {1.2, 0.3}, {1.3, 0.35}, {1.4, 0.4}, {1.5, 0.45}, {1.95, kRadius}};
  for (const auto& c : cases) {
    EXPECT_NEAR(stock.SampleRadius(IndexOf(stock, c.z)), c.radius, kClose) << "z " << c.z;
  }
}

TEST(StockModelTest, PathsBesideTheBarAndBelowTheAxisAreClipped) {
  StockModel stock;
  stock.Reset(kStart, kEnd, kRadius);
  stock.Cut(0.1, 0.0);
  stock.Cut(0.1, 0.9);  // beside the bar: nothing
  for (std::size_t i = 0; i < kSamples; ++i) ASSERT_EQ(stock.SampleRadius(i), kRadius);
  stock.Cut(-0.2, 0.9);
  stock.Cut(-0.2, 1.1);  // into the bar below the axis: cut to nothing
  EXPECT_EQ(stock.SampleRadius(0), 0.0);
  EXPECT_EQ(stock.SampleRadius(IndexOf(stock, 1.1)), 0.0);
  EXPECT_EQ(stock.SampleRadius(IndexOf(stock, 1.2)), kRadius);
}

TEST(StockModelTest, ResetForgetsTheLastPosition) {
  StockModel stock;
  stock.Reset(kStart, kEnd, kRadius);
  stock.Cut(0.2, 1.5);
  stock.Reset(kStart, kEnd, kRadius);
  // Without the reset this would cut from z 1.5 down to 1.9.
  stock.Cut(0.2, 1.9);
  EXPECT_EQ(stock.SampleRadius(IndexOf(stock, 1.5)), kRadius);
  EXPECT_EQ(stock.SampleRadius(IndexOf(stock, 1.9)), 0.2);
}

}  // namespace
}  // namespace orvane
