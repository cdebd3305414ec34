// The tool path analysis: level counts and the second pass, the crossing
// rules of every segment type at their borders, the refusals, and a check on
// whole profiles that the crossings bound exactly where the profile lies
// below each level.
#include "machining/tool_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/arc_geometry.h"
#include "model/records.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::RowText;
using testing::TestPlatform;

constexpr double kNear = 1e-9;
constexpr double kArcNear = 1e-6;  // the arc centre is found numerically

struct Piece {
  int type;
  double z0, x0, z1, x1;
  double radius = 0;
};

struct Lathe {
  TestPlatform test;
  Program program{test.platform};

  Lathe(double part_radius, double depth, const std::vector<Piece>& pieces) {
    program.header.part_radius = part_radius;
    program.header.part_diameter = 2 * part_radius;
    program.parameters.maximum_cut_depth = depth;
    program.header.segment_count = static_cast<std::int16_t>(pieces.size());
    int k = 0;
    for (const Piece& piece : pieces) {
      Segment& segment = SegmentAt(program.segments, ++k);
      segment.type = static_cast<std::int16_t>(piece.type);
      segment.z0 = piece.z0;
      segment.x0 = piece.x0;
      segment.z1 = piece.z1;
      segment.x1 = piece.x1;
      segment.radius = piece.radius;
    }
  }

  const ToolPath& path() const { return program.tool_path; }
  std::string Line() const { return RowText(test.screen, 1); }
  std::vector<double> Crossings(int level) const {
    const auto& row = path().crossings.at(static_cast<std::size_t>(level));
    return {row.begin() + 1, row.begin() + 1 + static_cast<int>(row.at(0))};
  }
};

// A square groove from Z 1 to 2 with its floor at X floor, part radius r.
std::vector<Piece> SquareGroove(double r, double floor) {
  return {{kHorizontal, 0, r, 1, r},
          {kVertical, 1, r, 1, floor},
          {kHorizontal, 1, floor, 2, floor},
          {kVertical, 2, floor, 2, r},
          {kHorizontal, 2, r, 3, r}};
}

// V-shaped teeth one inch long, down to X 0.5 and back to 1.
std::vector<Piece> Teeth(int count) {
  std::vector<Piece> pieces;
  for (int i = 0; i < count; ++i) {
    pieces.push_back({kDownSlant, i + 0.0, 1, i + 0.5, 0.5});
    pieces.push_back({kUpSlant, i + 0.5, 0.5, i + 1.0, 1});
  }
  return pieces;
}

std::string Dots(int count) { return std::string(static_cast<std::size_t>(count), '.'); }

TEST(ToolPathPasses, SquareGrooveTakesASecondPassOnItsOddLevelCount) {
  Lathe first(1.0, 0.25, SquareGroove(1.0, 0.2));
  first.program.tool_path.level_depth = 0.25;
  EXPECT_EQ(AnalysisPass(first.program), std::nullopt);
  EXPECT_EQ(first.path().level_count, 3);
  EXPECT_EQ(first.Crossings(4), std::vector<double>{}) << "level 0.0 is below the floor";

  Lathe lathe(1.0, 0.25, SquareGroove(1.0, 0.2));
  ASSERT_EQ(AnalyseToolPath(lathe.program), std::nullopt);
  EXPECT_EQ(lathe.Line(), "Analyzing Tool Path " + Dots(4) + "*" + Dots(5) + "*");
  EXPECT_EQ(lathe.test.screen.CursorRow(), 2) << "the line is ended";
  EXPECT_EQ(lathe.test.screen.CursorColumn(), 1);
  EXPECT_DOUBLE_EQ(lathe.path().level_depth, 0.1875);
  ASSERT_EQ(lathe.path().level_count, 4);
  const double expected_x[] = {0.8125, 0.625, 0.4375, 0.25};
  for (int level = 1; level <= 4; ++level) {
    EXPECT_NEAR(lathe.path().levels.at(static_cast<std::size_t>(level)), expected_x[level - 1],
                kNear);
    EXPECT_EQ(lathe.Crossings(level), (std::vector<double>{1, 2})) << "level " << level;
  }
}

// The dots show how many levels each pass tried, so they reveal the rounding.
struct PassCase {
  const char* name;
  double part_radius;
  double depth;
  double floor;
  int level_count;
  double final_depth;
  std::string marks;
};

class ToolPathLevelCount : public ::testing::TestWithParam<PassCase> {};

TEST_P(ToolPathLevelCount, GivesTheLevelsAndMarks) {
  const PassCase& c = GetParam();
  Lathe lathe(c.part_radius, c.depth, SquareGroove(c.part_radius, c.floor));
  ASSERT_EQ(AnalyseToolPath(lathe.program), std::nullopt);
  EXPECT_EQ(lathe.Line(), "Analyzing Tool Path " + c.marks);
  EXPECT_EQ(lathe.path().level_count, c.level_count);
  EXPECT_DOUBLE_EQ(lathe.path().level_depth, c.final_depth);
}

INSTANTIATE_TEST_SUITE_P(
    ToolPath, ToolPathLevelCount,
    ::testing::Values(
        // Levels 0.75 and 0.5 cross, 0.25 is above the floor: even, one pass.
        PassCase{"FloorAt0_4", 1.0, 0.25, 0.4, 2, 0.25, "...*"},
        // The profile never reaches the first level: one dot, no second pass.
        PassCase{"NoCrossing", 1.0, 0.25, 0.8, 0, 0.25, ".*"},
        // 2.5 rounds to 2 levels, both crossing: even, one pass.
        PassCase{"HalfRoundsDownToEven", 1.25, 0.5, 0.0, 2, 0.5, "..*"},
        // 3.5 rounds to 4; 3 levels cross, so the second pass spreads 4 over
        // the same depth (0.375) and tries 1.75 / 0.375 = 4.67 -> 5.
        PassCase{"HalfRoundsUpToEven", 1.75, 0.5, 0.0, 4, 0.375, "....*.....*"},
        // Part radius / depth 50 with 49 levels crossing: a second pass would
        // need 51 levels, so the first pass stands with its odd count.
        PassCase{"SecondPassWouldOverflow", 1.0, 0.02, 0.01, 49, 0.02, Dots(50) + "*"}),
    [](const auto& info) { return std::string(info.param.name); });

// The crossings of level 1 for one profile: each segment type's rule.
struct RuleCase {
  const char* name;
  double part_radius;
  double depth;  // level 1 lies at part radius - depth
  std::vector<Piece> pieces;
  std::vector<double> crossings;
};

class ToolPathCrossingRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ToolPathCrossingRule, RecordsTheCrossingsOfLevelOne) {
  const RuleCase& c = GetParam();
  Lathe lathe(c.part_radius, c.depth, c.pieces);
  lathe.program.tool_path.level_depth = c.depth;
  ASSERT_EQ(AnalysisPass(lathe.program), std::nullopt);
  const std::vector<double> found = lathe.Crossings(1);
  ASSERT_EQ(found.size(), c.crossings.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_NEAR(found[i], c.crossings[i], kArcNear) << "crossing " << i + 1;
  }
}

const double kRoot3Quarter = std::sqrt(0.75);          // half width of r 1 at 0.5 from centre
const double kQuarterArcWidth = std::sqrt(0.1875);     // r 0.5 at 0.25 from centre
const double kDeepWidth = std::sqrt(1 - 0.75 * 0.75);  // r 1 at 0.75 from centre
const double kEighth = std::sqrt(0.5);                 // cos 45 degrees
// An arc of r 1 about (2, 1) that ends 0.02 rad past its bottom: x1 is 0.0002
// above the bottom and level 1 (0.0001) lies between them.
const double kPastBottom = 0.02;
const double kPastBottomZ = 2 + std::sin(kPastBottom);
const double kPastBottomX = 1 - std::cos(kPastBottom);
const double kShallowWidth = std::sqrt(1 - (1 - 0.0001) * (1 - 0.0001));

INSTANTIATE_TEST_SUITE_P(
    ToolPath, ToolPathCrossingRule,
    ::testing::Values(RuleCase{"VerticalDownAndUp", 1, 0.25, SquareGroove(1, 0.5), {1, 2}},
                      // Segments ending exactly on the level record nothing (strict test).
                      RuleCase{"EndingExactlyOnTheLevel", 1, 0.25, SquareGroove(1, 0.75), {}},
                      // Coming back up exactly to the level does not count as above it: the
                      // slant after the level's horizontal records the crossing.
                      RuleCase{"RisingExactlyToTheLevel",
                               1,
                               0.25,
                               {{kHorizontal, 0, 1, 1, 1},
                                {kVertical, 1, 1, 1, 0.5},
                                {kHorizontal, 1, 0.5, 2, 0.5},
                                {kVertical, 2, 0.5, 2, 0.75},
                                {kHorizontal, 2, 0.75, 3, 0.75},
                                {kUpSlant, 3, 0.75, 4, 1}},
                               {1, 3}},
                      RuleCase{"SlantsInterpolate",
                               1,
                               0.25,
                               {{kDownSlant, 1, 1, 2, 0.5}, {kUpSlant, 2, 0.5, 3, 1}},
                               {1.5, 2.5}},
                      RuleCase{"HorizontalAndUnknownTypesNeverCross",
                               1,
                               0.25,
                               {{kHorizontal, 0, 0.5, 1, 0.5}, {12, 1, 1, 2, 0.2}},
                               {}},
                      // Quarter arcs that stop at the bottom of their circle (E = x1): type
                      // 4 records where it goes below, type 5 only where it comes back.
                      RuleCase{"ConcaveQuarterArcs",
                               1,
                               0.25,
                               {{kHorizontal, 0, 1, 1, 1},
                                {kConcaveDown, 1, 1, 1.5, 0.5, 0.5},
                                {kConcaveUp, 1.5, 0.5, 2, 1, 0.5}},
                               {1.5 - kQuarterArcWidth, 1.5 + kQuarterArcWidth}},
                      // The same for the convex pair of a shoulder.
                      RuleCase{"ConvexQuarterArcs",
                               1,
                               0.25,
                               {{kConvexDown, 1, 1, 1.5, 0.5, 0.5},
                                {kHorizontal, 1.5, 0.5, 2.5, 0.5},
                                {kConvexUp, 2.5, 0.5, 3, 1, 0.5}},
                               {1 + kQuarterArcWidth, 3 - kQuarterArcWidth}},
                      // A type 4 arc past its bottom crosses the level twice; the second test
                      // sees the count after the arc's first crossing.
                      RuleCase{"ConcaveDownPastItsBottom",
                               1,
                               0.75,
                               {{kHorizontal, 0, 1, 1, 1},
                                {kConcaveDown, 1, 1, 2 + kEighth, 1 - kEighth, 1},
                                {kUpSlant, 2 + kEighth, 1 - kEighth, 3.5, 1}},
                               {2 - kDeepWidth, 2 + kDeepWidth}},
                      // Past its bottom but ending below the level: one crossing on the arc,
                      // the next segment brings the profile back.
                      RuleCase{
                          "ConcaveDownPastItsBottomEndingBelow",
                          1,
                          0.5,
                          {{kConcaveDown, 1, 1, 2 + kEighth, 1 - kEighth, 1},
                           {kUpSlant, 2 + kEighth, 1 - kEighth, 3.5, 1}},
                          {2 - kRoot3Quarter,
                           (0.5 - (1 - kEighth)) * (3.5 - (2 + kEighth)) / kEighth + 2 + kEighth}},
                      RuleCase{"ConcaveUpFromBeforeItsBottom",
                               1,
                               0.75,
                               {{kDownSlant, 1 - kEighth, 1, 2 - kEighth, 1 - kEighth},
                                {kConcaveUp, 2 - kEighth, 1 - kEighth, 3, 1, 1}},
                               {2 - kDeepWidth, 2 + kDeepWidth}},
                      // E and x1 differ by 0.0002 only; the exact test still looks at x1.
                      RuleCase{"ExactTestOfEAgainstX1",
                               1,
                               0.9999,
                               {{kConcaveDown, 1, 1, kPastBottomZ, kPastBottomX, 1},
                                {kUpSlant, kPastBottomZ, kPastBottomX, 3, 1}},
                               {2 - kShallowWidth, 2 + kShallowWidth}},
                      // Type 6: the bottom at 0.5 is below level 0.75; both sides recorded.
                      RuleCase{"ConcaveEven",
                               1,
                               0.25,
                               {{kHorizontal, 0, 1, 1, 1}, {kConcaveEven, 1, 1, 3, 1, 1.25}},
                               {1.25, 2.75}},
                      // Type 9: a bump whose top (0.8) rises above level 0.75 inside a groove.
                      RuleCase{"ConvexEvenInsideAGroove",
                               1,
                               0.25,
                               {{kVertical, 1, 1, 1, 0.3},
                                {kConvexEven, 1, 0.3, 3, 0.3, 1.25},
                                {kVertical, 3, 0.3, 3, 1}},
                               {1, 1.65, 2.35, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Designs the tables cannot hold or the roughing cannot pair are refused,
// and the tables are left empty.
struct RefusalCase {
  const char* name;
  double part_radius;
  double depth;
  std::vector<Piece> pieces;
  std::string refusal;  // empty: accepted
  bool shows_progress;  // the refusal came during a pass
};

class ToolPathRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ToolPathRefusal, RefusesWithALine) {
  const RefusalCase& c = GetParam();
  Lathe lathe(c.part_radius, c.depth, c.pieces);
  const std::optional<std::string> refusal = AnalyseToolPath(lathe.program);
  if (c.refusal.empty()) {
    EXPECT_EQ(refusal, std::nullopt);
    EXPECT_GT(lathe.path().level_count, 0);
    return;
  }
  EXPECT_EQ(refusal, c.refusal);
  EXPECT_EQ(lathe.path().level_count, 0);
  EXPECT_EQ(lathe.path().level_depth, 0);
  EXPECT_EQ(lathe.Line().empty(), !c.shows_progress);
}

const std::string kDepthRefusal = "Cannot cut: Maximum Cut Depth must be above 0";
const std::string kLevelsRefusal =
    "Cannot cut: more than 50 levels of cut (part radius / Maximum Cut Depth)";

INSTANTIATE_TEST_SUITE_P(
    ToolPath, ToolPathRefusal,
    ::testing::Values(
        RefusalCase{"ZeroDepth", 1, 0, SquareGroove(1, 0.2), kDepthRefusal, false},
        RefusalCase{"NegativeDepth", 1, -0.25, SquareGroove(1, 0.2), kDepthRefusal, false},
        RefusalCase{"NoDepthAtAll", 1, std::nan(""), SquareGroove(1, 0.2), kDepthRefusal, false},
        // 50.5 rounds to 50 and fits; 51.5 rounds to 52.
        RefusalCase{"FiftyLevelsFit", 50.5, 1, SquareGroove(50.5, 0), "", true},
        RefusalCase{"FiftyTwoLevels", 51.5, 1, SquareGroove(51.5, 0), kLevelsRefusal, false},
        RefusalCase{"FiftyCrossingsFit", 1, 0.25, Teeth(25), "", true},
        RefusalCase{"FiftyTwoCrossings", 1, 0.25, Teeth(26),
                    "Cannot cut: level 1 has more than 50 crossings", true},
        // A profile that ends below the level: one crossing cannot be paired.
        RefusalCase{"ProfileEndingBelowALevel",
                    1,
                    0.25,
                    {{kHorizontal, 0, 1, 1, 1}, {kDownSlant, 1, 1, 2, 0.5}},
                    "Cannot cut: level 1 has an odd number of crossings",
                    true},
        // A slant with x0 = x1 found below the level has no crossing Z.
        RefusalCase{"LevelSlant",
                    1,
                    0.25,
                    {{kDownSlant, 0, 0.5, 1, 0.5}},
                    "Cannot cut: level 1 has a crossing at no finite Z",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// The profile's X at z, for valid profiles whose arcs stay within their Z.
double ProfileX(const Program& program, double z) {
  for (int i = 1; i <= program.header.segment_count; ++i) {
    const Segment& s = SegmentAt(program.segments, i);
    if (z < s.z0 || z > s.z1 || s.z1 - s.z0 <= 0) continue;
    if (s.type <= kUpSlant) return s.x0 + (z - s.z0) * (s.x1 - s.x0) / (s.z1 - s.z0);
    const ArcGeometry arc = ComputeArcGeometry(s);
    const double dz = z - arc.centre_z;
    const double half = std::sqrt(std::max(0.0, s.radius * s.radius - dz * dz));
    return s.type <= kConcaveEven ? arc.centre_x - half : arc.centre_x + half;
  }
  ADD_FAILURE() << "no segment at Z " << z;
  return 0;
}

struct ProfileCase {
  const char* name;
  std::vector<Piece> pieces;
};

class ToolPathProperty : public ::testing::TestWithParam<ProfileCase> {};

// Between the pairs the profile lies below each level, everywhere else above.
TEST_P(ToolPathProperty, CrossingPairsBoundWhereTheProfileIsBelowTheLevel) {
  constexpr double kPartRadius = 1;
  constexpr int kSamples = 9;  // interior points of each interval
  for (double depth : {0.25, 0.15, 0.1}) {
    Lathe lathe(kPartRadius, depth, GetParam().pieces);
    ASSERT_EQ(AnalyseToolPath(lathe.program), std::nullopt) << "depth " << depth;
    const Program& program = lathe.program;
    const double start = SegmentAt(program.segments, 1).z0;
    const double end = SegmentAt(program.segments, program.header.segment_count).z1;
    ASSERT_GT(lathe.path().level_count, 0);
    for (int level = 1; level <= lathe.path().level_count; ++level) {
      const double level_x = lathe.path().levels.at(static_cast<std::size_t>(level));
      std::vector<double> bounds = lathe.Crossings(level);
      ASSERT_EQ(bounds.size() % 2, 0u);
      bounds.insert(bounds.begin(), start);
      bounds.push_back(end);
      for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        ASSERT_LE(bounds[i], bounds[i + 1]) << "level " << level;
        const bool below = i % 2 == 1;
        for (int k = 1; k <= kSamples; ++k) {
          const double z = bounds[i] + (bounds[i + 1] - bounds[i]) * k / (kSamples + 1);
          const double x = ProfileX(program, z);
          if (below) {
            EXPECT_LT(x, level_x) << "depth " << depth << " level " << level << " Z " << z;
          } else {
            EXPECT_GE(x, level_x) << "depth " << depth << " level " << level << " Z " << z;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ToolPath, ToolPathProperty,
    ::testing::Values(ProfileCase{"SquareGroove", SquareGroove(1, 0.2)},
                      ProfileCase{"Teeth", Teeth(3)},
                      ProfileCase{"RoundBottomGroove",
                                  {{kHorizontal, 0, 1, 1, 1},
                                   {kConcaveDown, 1, 1, 1.5, 0.5, 0.5},
                                   {kHorizontal, 1.5, 0.5, 2, 0.5},
                                   {kConcaveUp, 2, 0.5, 2.5, 1, 0.5},
                                   {kHorizontal, 2.5, 1, 3, 1}}},
                      ProfileCase{"DeepConcaveArcs",
                                  {{kHorizontal, 0, 1, 1, 1},
                                   {kConcaveDown, 1, 1, 2 + kEighth, 1 - kEighth, 1},
                                   {kUpSlant, 2 + kEighth, 1 - kEighth, 3.5, 1},
                                   {kDownSlant, 3.5, 1, 4.5 - kEighth, 1 - kEighth},
                                   {kConcaveUp, 4.5 - kEighth, 1 - kEighth, 5.5, 1, 1}}},
                      ProfileCase{"ShoulderAndCollar",
                                  {{kConvexDown, 0, 1, 0.5, 0.5, 0.5},
                                   {kHorizontal, 0.5, 0.5, 1.5, 0.5},
                                   {kConvexUp, 1.5, 0.5, 2, 1, 0.5},
                                   {kConcaveEven, 2, 1, 4, 1, 1.2}}},
                      // A zero-length arc, whose angles come out equal, sits harmlessly at
                      // the part radius between a groove and a bump.
                      ProfileCase{"BumpAndZeroLengthArc",
                                  {{kHorizontal, 0, 1, 1, 1},
                                   {kConcaveEven, 1, 1, 1, 1, 0.5},
                                   {kVertical, 1, 1, 1, 0.3},
                                   {kConvexEven, 1, 0.3, 3, 0.3, 1.3},
                                   {kVertical, 3, 0.3, 3, 1},
                                   {kHorizontal, 3, 1, 4, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
