// The design rules check against small designs and the exact lines they
// must produce, plus the count, the closing line and a list long enough to
// scroll the text window.
#include "design/design_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::RowText;
using testing::TestPlatform;

// Builds a segment in the order of its table columns, Z before X for each end. Straight pieces
// leave the radius at 0, and the remark stays empty because no rule tested here looks at it.
Segment Seg(int type, double z0, double x0, double z1, double x1, double radius = 0) {
  // Brace initialization refuses an int that would narrow, so the type is cast first. Unknown
  // types such as 12 and -1 fit in 16 bits and pass through unchanged.
  return Segment{static_cast<std::int16_t>(type), z0, x0, z1, x1, radius, ""};
}

// A design that breaks no rule as it stands, so a case names just the members it changes and its
// faults come from those changes alone. Designated initializers must follow the member order here,
// so moving a member can stop the cases from compiling.
struct Design {
  double length = 3;
  // Diameters are given here while segments hold X as a radius: diameter 2 goes with segments that
  // start and end at X 1.
  double diameter = 2;
  double stock = 2.5;
  double max_length = 10;
  double max_diameter = 4;
  // The outline starts at Z 0 on the part radius, ends at Z 3 (the length) on the same radius, and
  // each piece starts exactly where the one before it ends. A case that changes the length or
  // diameter but keeps these segments would also get the start or end faults.
  std::vector<Segment> segments = {
      Seg(kDownSlant, 0, 1, 1, 0.5),
      Seg(kHorizontal, 1, 0.5, 2, 0.5),
      Seg(kUpSlant, 2, 0.5, 3, 1),
  };
};

// Copies a design into the header, the limits and the segment table, which is where CheckDesign
// finds them. It must run before the check, on a program that holds no other design.
void Load(Program& program, const Design& design) {
  ProjectHeader& h = program.header;
  h.part_length = design.length;
  h.part_diameter = design.diameter;
  // The radii are derived here so that they always agree with the diameters. The rules compare
  // radii: stock 1.5 gives 0.75, which is under the default part radius of 1.
  h.part_radius = design.diameter / 2;
  h.stock_diameter = design.stock;
  h.stock_radius = design.stock / 2;
  h.segment_count = static_cast<std::int16_t>(design.segments.size());
  program.parameters.maximum_part_length = design.max_length;
  program.parameters.maximum_part_diameter = design.max_diameter;
  for (std::size_t k = 0; k < design.segments.size(); ++k) {
    // Segments are numbered from 1 and the vector from 0, so element 0 becomes segment 1, the
    // number the fault lines print.
    SegmentAt(program.segments, static_cast<int>(k) + 1) = design.segments[k];
  }
}

// Arc chords of a 3-4-5 shape with the half chords the figures are about.
constexpr double kRunPerFifth = 3.0 / 5;
// The squares of the two factors, 0.36 and 0.64, add up to 1, so a chord built from them is as
// long as the length they multiply.
constexpr double kDropPerFifth = 4.0 / 5;

// Two arcs down from the part radius and back up, on a 3-4-5 chord of the
// given half chord, with radius = half chord - shortfall.
Design ArcPair(int down_type, int up_type, double half_chord, double shortfall) {
  // Half chord 1.25 gives a chord of 2.5 with run 1.5 and drop 2, so the pair is 3 long and its
  // lowest X is 2.5 - 2 = 0.5.
  const double run = 2 * half_chord * kRunPerFifth;
  const double drop = 2 * half_chord * kDropPerFifth;
  const double radius = 2.5;
  // A shortfall of 0 puts the radius exactly on the half chord, the smallest an arc across that
  // chord can have. Any positive shortfall makes it too small.
  const double r = half_chord - shortfall;
  // Stock and maximum diameter equal the part diameter, which the limits allow, so just the radius
  // rule can speak. The joint and both ends repeat the same expressions, which keeps them equal to
  // the last bit; the continuity check has no tolerance.
  return Design{.length = 2 * run,
                .diameter = 2 * radius,
                .stock = 2 * radius,
                .max_diameter = 2 * radius,
                .segments = {Seg(down_type, 0, radius, run, radius - drop, r),
                             Seg(up_type, run, radius - drop, 2 * run, radius, r)}};
}

// One design with the fault lines it must give, in the order they appear. An empty list means a
// silent check, without even the total line.
struct Case {
  const char* name;
  Design design;
  std::vector<std::string> lines;  // the fault lines, before the total
};

// The table of cases. Lines are compared as whole text, so doubled blanks and the differing blank
// before a semicolon count. In the arc rule cases the chord runs from X 1 to 1.5 or 0.5 at one Z,
// so its half is 0.25; radius 0.1 is under that and the line shows 0.251.
std::vector<Case> Cases() {
  // The next double above 1, about 2.2e-16 away: a segment starting here after one that ends at 1
  // leaves the smallest possible gap.
  const double just_after_one = std::nextafter(1.0, 2.0);
  // A radius one rounding beside .393701 (a millimetre figure's inches) and
  // a length one bit beside 3: their plain numbers read like the figures
  // the segments hold.
  const double beside_393701 = 393701 * 1e-6;
  // The next double above 3, printed as 3.0000000000000004. As the part length it differs from a
  // last segment that ends at 3.
  const double beside_three = std::nextafter(3.0, 4.0);
  return {
      {"no faults", {}, {}},
      {"limits equal to the part pass", {.stock = 2, .max_length = 3, .max_diameter = 2}, {}},
      {"project faults in order",
       {.stock = 1.5, .max_length = 2.5, .max_diameter = 1.5},
       {"Stock radius is less than part radius",
        "Part diameter is greater than maximum part diameter allowed",
        "Part length is greater than maximum part length allowed"}},
      {"start and end off the part",
       {.length = 3.5,
        .diameter = 1.5,
        .segments = {Seg(kDownSlant, 0.25, 1, 1, 0.5), Seg(kUpSlant, 1, 0.5, 3, 1)}},
       {"First segment z0 not at 0", "First segment x0 not at  .75", "Last segment z1 not at  3.5",
        "Last segment x1 not at  .75"}},
      {"figures that read alike at 16 digits are shown with all their digits",
       {.length = beside_three,
        .diameter = 2 * beside_393701,
        .segments = {Seg(kHorizontal, 0, 0.393701, 1, 0.393701),
                     Seg(kHorizontal, 1, 0.393701, 3, 0.393701)}},
       {"First segment x0 not at  .39370099999999997", "Last segment z1 not at  3.0000000000000004",
        "Last segment x1 not at  .39370099999999997"}},
      {"one segment is not checked for its end", {.segments = {Seg(kHorizontal, 0, 1, 1, 1)}}, {}},
      {"a gap in both coordinates is one fault",
       {.segments = {Seg(kDownSlant, 0, 1, 1, 0.5), Seg(kHorizontal, 1, 0.5, 2, 0.5),
                     Seg(kUpSlant, 2.25, 0.25, 3, 1)}},
       {"segment continuity fault between segments  2  and  3"}},
      {"a gap of one bit is a gap",
       {.segments = {Seg(kDownSlant, 0, 1, 1, 0.5), Seg(kUpSlant, just_after_one, 0.5, 3, 1)}},
       {"segment continuity fault between segments  1  and  2"}},
      {"vertical rules",
       {.segments = {Seg(kVertical, 0, 1, 1, 1), Seg(kHorizontal, 1, 1, 3, 1)}},
       {"Vertical segment error; x1=x0 in segment # 1",
        "Vertical segment error; z1 must be equal to z0 in segment # 1"}},
      {"vertical going back",
       {.segments = {Seg(kHorizontal, 0, 1, 1, 1), Seg(kVertical, 1, 1, 0.5, 0.5),
                     Seg(kUpSlant, 0.5, 0.5, 3, 1)}},
       {"z1 less than z0 error in segment # 2",
        "Vertical segment error; z1 must be equal to z0 in segment # 2"}},
      {"horizontal rules",
       {.segments = {Seg(kHorizontal, 0, 1, 0, 0.5), Seg(kUpSlant, 0, 0.5, 3, 1)}},
       {"Horizontal segment error; z1=z0 in segment # 1",
        "Horizontal segment error; x1 must be equal to x0 in segment # 1"}},
      {"down slant rules, X first",
       {.segments = {Seg(kDownSlant, 0, 1, 0, 1), Seg(kHorizontal, 0, 1, 3, 1)}},
       {"Down slant segment error; x1 must be less than x0 in segment # 1",
        "Down slant segment error; z1 must be greater than z0 in segment # 1"}},
      {"down slant going back gets only the first rule",
       {.segments = {Seg(kDownSlant, 0, 1, -0.5, 0.5), Seg(kUpSlant, -0.5, 0.5, 3, 1)}},
       {"z1 less than z0 error in segment # 1"}},
      {"up slant rules, X first",
       {.segments = {Seg(kUpSlant, 0, 1, 0, 1), Seg(kHorizontal, 0, 1, 3, 1)}},
       {"Up slant segment error; x1 must be greater than x0 in segment # 1",
        "Up slant segment error; z1 must be greater than z0 in segment # 1"}},
      {"concave down rules, Z first",
       {.segments = {Seg(kConcaveDown, 0, 1, 0, 1.5, 0.1), Seg(kDownSlant, 0, 1.5, 3, 1)}},
       {"Concave down segment error; z1 must be greater than z0 in segment # 1",
        "Concave down segment error; x1 must be less than x0 in segment # 1",
        "Concave down error in segment # 1  ; radius under minimum of  0.251"}},
      {"concave up rules",
       {.segments = {Seg(kConcaveUp, 0, 1, 0, 0.5, 0.1), Seg(kUpSlant, 0, 0.5, 3, 1)}},
       {"Concave up segment error; z1 must be greater than z0 in segment # 1",
        "Concave up segment error; x1 must be greater than x0 in segment # 1",
        "Concave up error in segment # 1 ; radius under minimum of  0.251"}},
      {"concave even rules",
       {.segments = {Seg(kConcaveEven, 0, 1, 0, 0.5, 0.1), Seg(kUpSlant, 0, 0.5, 3, 1)}},
       {"Concave even segment error; z1 must be greater than z0 in segment # 1",
        "Concave even segment error; x1 must be equal to x0 in segment # 1",
        "Concave even error in segment # 1 ; radius under minimum of  0.251"}},
      {"convex down rules",
       {.segments = {Seg(kConvexDown, 0, 1, 0, 1.5, 0.1), Seg(kDownSlant, 0, 1.5, 3, 1)}},
       {"Convex down segment error; z1 must be greater than z0 in segment # 1",
        "Convex down segment error; x1 must be less than x0 in segment # 1",
        "Convex down error in segment # 1 ; radius under minimum of  0.251"}},
      {"convex up rules",
       {.segments = {Seg(kConvexUp, 0, 1, 0, 0.5, 0.1), Seg(kUpSlant, 0, 0.5, 3, 1)}},
       {"Convex up segment error; z1 must be greater than z0 in segment # 1",
        "Convex up segment error; x1 must be greater than x0 in segment # 1",
        "Convex up error in segment # 1 ; radius under minimum of  0.251"}},
      {"convex even rules",
       {.segments = {Seg(kConvexEven, 0, 1, 0, 0.5, 0.1), Seg(kUpSlant, 0, 0.5, 3, 1)}},
       {"Convex even segment error; z1 must be greater than z0 in segment # 1",
        "Convex even segment error; x1 must be equal to x0 in segment # 1",
        "Convex even error in segment # 1 ; radius under minimum of  0.251"}},
      {"radius equal to the half chord passes", ArcPair(kConcaveDown, kConvexUp, 1.25, 0), {}},
      {"half chord 1.2341 shows 1.235 with either add-on",
       ArcPair(kConcaveDown, kConcaveUp, 1.2341, 0.0001),
       {"Concave down error in segment # 1  ; radius under minimum of  1.235",
        "Concave up error in segment # 2 ; radius under minimum of  1.235"}},
      {"half chord 1.2346 shows 1.236 with type 4's larger add-on",
       ArcPair(kConcaveDown, kConcaveUp, 1.2346, 0.0001),
       {"Concave down error in segment # 1  ; radius under minimum of  1.236",
        "Concave up error in segment # 2 ; radius under minimum of  1.235"}},
      {"unknown types get only the first rule",
       {.segments = {Seg(12, 0, 1, 2, 0.5), Seg(-1, 2, 0.5, 1, 0.5), Seg(12, 1, 0.5, 3, 1)}},
       {"z1 less than z0 error in segment # 2"}},
  };
}

// Runs each case on its own platform and program, then reads the fault lines back from the screen.
// The list, the returned count and the cursor are checked separately, and EXPECT lets the
// remaining cases run after a failure.
TEST(DesignCheckTest, FaultLinesOfSmallDesigns) {
  for (const Case& c : Cases()) {
    TestPlatform tp;
    Program program(tp.platform);
    Load(program, c.design);
    const int errors = CheckDesign(program);

    // The total line follows only when there are faults, and it does not count itself: three
    // faults make four rows, the text "Total errors found:  3" and a return value of 3.
    std::vector<std::string> expected = c.lines;
    if (!expected.empty()) {
      expected.push_back("Total errors found:  " + std::to_string(c.lines.size()));
    }
    std::vector<std::string> shown;
    // Reading stops at the first empty row, so a blank line inside the list would cut it short and
    // fail the comparison. The row bound ends the loop on a full screen.
    for (int row = 1; row <= kScreenRows && !RowText(tp.screen, row).empty(); ++row) {
      shown.push_back(RowText(tp.screen, row));
    }
    EXPECT_EQ(shown, expected) << c.name;
    EXPECT_EQ(errors, static_cast<int>(c.lines.size())) << c.name;
    // Every line is ended, so the caller goes on below the list.
    EXPECT_EQ(tp.screen.CursorRow(), static_cast<int>(expected.size()) + 1) << c.name;
    EXPECT_EQ(tp.screen.CursorColumn(), 1) << c.name;
  }
}

// More lines than the text window holds: the window scrolls, the last lines
// stay in view and the status row below the window is left alone.
TEST(DesignCheckTest, LongListScrollsTheTextWindow) {
  constexpr int kTextWindowBottom = 24;
  constexpr int kSegments = 30;
  TestPlatform tp;
  // The window leaves out the bottom screen row, where the next line puts a mark that scrolling
  // must not move or erase.
  tp.screen.SetTextWindow(1, kTextWindowBottom);
  tp.screen.WriteCell(kScreenRows, 1, Cell{'S', kDefaultAttribute});
  Program program(tp.platform);
  // The empty segment list replaces the default three pieces, which would otherwise come first.
  // The length equals its limit and so adds no fault.
  Design design{.length = kSegments, .max_length = kSegments, .segments = {}};
  for (int k = 1; k <= kSegments; ++k) {  // every segment stops short of the next
    // Segment 1 runs from 0 to 0.5 and segment 2 starts at 1, and so on to 29.5, short of the
    // length 30. X stays on the part radius throughout, so each gap gives one fault and the
    // horizontal rules give none.
    design.segments.push_back(Seg(kHorizontal, k - 1, 1, k - 0.5, 1));
  }
  Load(program, design);

  // Thirty segments have 29 joints, each with a gap, and the end that falls short makes the
  // thirtieth fault.
  EXPECT_EQ(CheckDesign(program), kSegments);
  // 29 continuity lines, the end line and the total: the last 23 stay above
  // the cursor's empty row.
  EXPECT_EQ(RowText(tp.screen, 1), "segment continuity fault between segments  9  and  10");
  EXPECT_EQ(RowText(tp.screen, 21), "segment continuity fault between segments  29  and  30");
  EXPECT_EQ(RowText(tp.screen, 22), "Last segment z1 not at  30");
  EXPECT_EQ(RowText(tp.screen, 23), "Total errors found:  30");
  // The total line is ended too, which scrolls the window once more and leaves its bottom row
  // empty for the caller.
  EXPECT_EQ(RowText(tp.screen, kTextWindowBottom), "");
  EXPECT_EQ(tp.screen.CursorRow(), kTextWindowBottom);
  EXPECT_EQ(RowText(tp.screen, kScreenRows), "S");
}

}  // namespace
}  // namespace orvane
