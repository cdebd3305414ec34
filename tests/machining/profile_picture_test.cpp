// The verify command's picture: the cut stock filled up to its surface and
// the designed profile drawn over it, so a gouge shows as stock missing
// below the design line.
#include "machining/profile_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orvane {
namespace {

constexpr double kLength = 3;
constexpr double kRadius = 0.5;
constexpr double kNeck = 0.25;
constexpr double kStockRadius = 0.625;
constexpr double kSurfaceStep = 0.0005;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kCyan = 3;
constexpr std::uint8_t kYellow = 14;

struct ProfilePictureTest : ::testing::Test {
  ProfilePictureTest() {
    header.part_length = kLength;
    header.part_radius = kRadius;
    header.part_diameter = 2 * kRadius;
    header.stock_radius = kStockRadius;
    header.stock_diameter = 2 * kStockRadius;
    header.segment_count = 3;
    SegmentAt(segments, 1) = Segment{kHorizontal, 0, kRadius, 1, kRadius, 0, ""};
    SegmentAt(segments, 2) = Segment{kConcaveEven, 1, kRadius, 2, kRadius, 0.5, ""};
    SegmentAt(segments, 3) = Segment{kHorizontal, 2, kRadius, 3, kRadius, 0, ""};
  }
  // The number of pixels of a colour in one column of the picture.
  static int CountInColumn(const GraphicsSnapshot& p, int column, std::uint8_t colour) {
    int count = 0;
    for (int row = 0; row < p.height; ++row) {
      if (p.pixels[static_cast<std::size_t>(row) * p.width + column] == colour) ++count;
    }
    return count;
  }
  ProjectHeader header;
  SegmentTable segments;
};

TEST_F(ProfilePictureTest, TheStockFillsUpToItsSurfaceAndTheDesignIsDrawnOverIt) {
  // The surface at the part radius over the lands and at 0.25 over the arc
  // (whose bottom reaches x 0), so material is left there above the design.
  std::vector<SurfacePoint> surface;
  for (double z = 0; z <= kLength; z += kSurfaceStep) {
    surface.push_back({z, z > 1 && z < 2 ? kNeck : kRadius});
  }
  const GraphicsSnapshot p = ProfilePicture(header, segments, surface);
  ASSERT_EQ(p.width, kProfilePictureWidth);
  ASSERT_EQ(p.height, kProfilePictureHeight);
  ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);
  EXPECT_EQ(p.mode, kProfilePictureMode);

  const int land = p.width / 6;    // z 0.5
  const int middle = p.width / 2;  // z 1.5, the bottom of the arc at x 0
  const int land_stock = CountInColumn(p, land, kCyan);
  const int neck_stock = CountInColumn(p, middle, kCyan);
  EXPECT_GT(land_stock, 0);
  // The neck's stock is half the land's height, give or take the lines.
  EXPECT_NEAR(neck_stock, land_stock / 2, 3);
  EXPECT_GE(CountInColumn(p, land, kYellow), 1);
  EXPECT_GE(CountInColumn(p, middle, kYellow), 1);
  // Above the part's top at the land there is only background.
  EXPECT_EQ(p.pixels[static_cast<std::size_t>(0) * p.width + land], kBlack);
}

TEST_F(ProfilePictureTest, NoSurfaceAndNoSegmentsGiveABlankPictureWithinBounds) {
  header.segment_count = 0;
  const GraphicsSnapshot p = ProfilePicture(header, segments, {{-5, 99}, {99, -5}});
  EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);
  EXPECT_EQ(CountInColumn(p, p.width / 2, kYellow), 0);
}

}  // namespace
}  // namespace orvane
