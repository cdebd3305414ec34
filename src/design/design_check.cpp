// The design rules: the project as a whole, the profile's start, continuity
// and end, and each segment's shape against its type. Comparisons are exact:
// the machine follows the coordinates as stored, so a gap of one bit is a gap.
#include "design/design_check.h"

#include <array>
#include <string>
#include <string_view>

#include "geometry/arc_geometry.h"
#include "platform/numbers/number_text.h"
#include "platform/text/text_screen.h"

namespace orvane {
namespace {

// CheckDesign makes three passes over the project in memory: the header's figures, the chain of
// segment end points, then each segment's own shape. All three report through one FaultList, which
// writes a line to the screen and counts it. A fault does not end a pass, so one bad coordinate
// can give several lines. The shape pass takes its tests and wording from kTypeRules, indexed by
// segment type, so the table must stay in the order of the type constants.
constexpr std::string_view kMinimumRadiusMask = "##.###";

// The figure shown for a minimum radius is the half chord plus an add-on.
// The add-ons are single-precision constants, widened where they are added.
constexpr double kConcaveDownAddOn = static_cast<double>(0.001f);

using SegmentFault = bool (*)(const Segment&);

// These tests are named for the fault, not the rule: true means the segment is wrong. XNotBelow is
// true for x1 = x0 = 0.5, so a type that must go down has to fall strictly.
bool XEqual(const Segment& s) { return s.x1 == s.x0; }
bool XUnequal(const Segment& s) { return s.x1 != s.x0; }
bool XNotBelow(const Segment& s) { return s.x1 >= s.x0; }
bool XNotAbove(const Segment& s) { return s.x1 <= s.x0; }
bool ZEqual(const Segment& s) { return s.z1 == s.z0; }
bool ZUnequal(const Segment& s) { return s.z1 != s.z0; }

struct ShapeRule {
  SegmentFault fault;
  std::string_view text;  // ends in "#", the segment number follows
};

// The two shape rules of a type, tried in this order, and for arcs the
// minimum-radius line (empty texts for the straight types).
struct TypeRules {
  // The two rules are independent, and a segment that breaks both gets two lines.
  ShapeRule first;
  ShapeRule second;
  std::string_view radius_text;
  std::string_view radius_minimum_text;
  // Goes into the printed minimum only. The straight types hold 0 because CheckShapes leaves them
  // before the radius test.
  double add_on;
};

// CheckShapes uses the segment type as the index, so a new type needs its row at the position of
// its constant. A row left out at the end would still compile, but its fault pointers would be
// null and CheckShapes would call them.
constexpr std::array<TypeRules, kConvexEven + 1> kTypeRules{{
    {{XEqual, "Vertical segment error; x1=x0 in segment #"},
     {ZUnequal, "Vertical segment error; z1 must be equal to z0 in segment #"},
     {},
     {},
     0},
    {{ZEqual, "Horizontal segment error; z1=z0 in segment #"},
     {XUnequal, "Horizontal segment error; x1 must be equal to x0 in segment #"},
     {},
     {},
     0},
    {{XNotBelow, "Down slant segment error; x1 must be less than x0 in segment #"},
     {ZEqual, "Down slant segment error; z1 must be greater than z0 in segment #"},
     {},
     {},
     0},
    {{XNotAbove, "Up slant segment error; x1 must be greater than x0 in segment #"},
     {ZEqual, "Up slant segment error; z1 must be greater than z0 in segment #"},
     {},
     {},
     0},
    {{ZEqual, "Concave down segment error; z1 must be greater than z0 in segment #"},
     {XNotBelow, "Concave down segment error; x1 must be less than x0 in segment #"},
     "Concave down error in segment #",
     " ; radius under minimum of ",
     kConcaveDownAddOn},
    {{ZEqual, "Concave up segment error; z1 must be greater than z0 in segment #"},
     {XNotAbove, "Concave up segment error; x1 must be greater than x0 in segment #"},
     "Concave up error in segment #",
     "; radius under minimum of ",
     kRadiusMargin},
    {{ZEqual, "Concave even segment error; z1 must be greater than z0 in segment #"},
     {XUnequal, "Concave even segment error; x1 must be equal to x0 in segment #"},
     "Concave even error in segment #",
     "; radius under minimum of ",
     kRadiusMargin},
    {{ZEqual, "Convex down segment error; z1 must be greater than z0 in segment #"},
     {XNotBelow, "Convex down segment error; x1 must be less than x0 in segment #"},
     "Convex down error in segment #",
     "; radius under minimum of ",
     kRadiusMargin},
    {{ZEqual, "Convex up segment error; z1 must be greater than z0 in segment #"},
     {XNotAbove, "Convex up segment error; x1 must be greater than x0 in segment #"},
     "Convex up error in segment #",
     "; radius under minimum of ",
     kRadiusMargin},
    {{ZEqual, "Convex even segment error; z1 must be greater than z0 in segment #"},
     {XUnequal, "Convex even segment error; x1 must be equal to x0 in segment #"},
     "Convex even error in segment #",
     "; radius under minimum of ",
     kRadiusMargin},
}};

// Writing and counting happen together in Add, which keeps the count equal to the fault lines
// shown. The list only refers to the screen, so the screen must outlive it.
class FaultList {
 public:
  explicit FaultList(TextScreen& screen) : screen_(screen) {}

  void Add(std::string_view line) {
    screen_.WriteLine(line);
    ++count_;
  }
  int Count() const { return count_; }

 private:
  TextScreen& screen_;
  int count_ = 0;
};

std::string Bare(double value) { return BareNumberText(value); }

// The figure a coordinate should have been, in plain number format unless
// that looks the same as the coordinate's own (as the project file and a
// plain number show it): then with every digit, so the line never names as
// the place wanted a figure that reads like the one that was there.
std::string Wanted(double wanted, double found) {
  const std::string plain = Bare(wanted);
  return plain == Bare(found) ? ExactBareNumberText(wanted) : plain;
}

// Equality passes in all three tests: a part of radius 1 in stock of radius 1 is accepted. Stock
// is compared by radius but the machine's limit by diameter, so the header's radius and diameter
// fields must be kept in step.
void CheckProject(const ProjectHeader& header, const SystemParameters& parameters,
                  FaultList& faults) {
  if (header.stock_radius < header.part_radius) {
    faults.Add("Stock radius is less than part radius");
  }
  if (header.part_diameter > parameters.maximum_part_diameter) {
    faults.Add("Part diameter is greater than maximum part diameter allowed");
  }
  if (header.part_length > parameters.maximum_part_length) {
    faults.Add("Part length is greater than maximum part length allowed");
  }
}

void CheckProfilePath(const ProjectHeader& header, const SegmentTable& table, FaultList& faults) {
  const int count = header.segment_count;
  for (int i = 1; i <= count; ++i) {
    const Segment& segment = SegmentAt(table, i);
    if (i == 1) {
      if (segment.z0 != 0) faults.Add("First segment z0 not at 0");
      if (segment.x0 != header.part_radius) {
        faults.Add("First segment x0 not at " + Wanted(header.part_radius, segment.x0));
      }
      // A one-segment profile is not checked for its end point.
      continue;
    }
    const Segment& previous = SegmentAt(table, i - 1);
    if (previous.z1 != segment.z0 || previous.x1 != segment.x0) {
      faults.Add("segment continuity fault between segments " + Bare(i - 1) + " and " + Bare(i));
    }
    if (i == count) {
      if (segment.z1 != header.part_length) {
        faults.Add("Last segment z1 not at " + Wanted(header.part_length, segment.z1));
      }
      if (segment.x1 != header.part_radius) {
        faults.Add("Last segment x1 not at " + Wanted(header.part_radius, segment.x1));
      }
    }
  }
}

void CheckShapes(const ProjectHeader& header, const SegmentTable& table, FaultList& faults) {
  const int count = header.segment_count;
  for (int i = 1; i <= count; ++i) {
    const Segment& segment = SegmentAt(table, i);
    const std::string number = Bare(i);
    // This stands before the type filter so that it covers every segment. The slant and arc rules
    // test z only for equality, so a segment running backwards is caught here alone. A vertical
    // one with z0 = 2 and z1 = 1 gets this line and its own z rule's line.
    if (segment.z1 < segment.z0) faults.Add("z1 less than z0 error in segment #" + number);
    // Keeps the index into kTypeRules within the table.
    if (segment.type < kVertical || segment.type > kConvexEven) continue;

    const TypeRules& rules = kTypeRules[static_cast<std::size_t>(segment.type)];
    for (const ShapeRule& rule : {rules.first, rules.second}) {
      if (rule.fault(segment)) faults.Add(std::string(rule.text) + number);
    }
    // Relies on the straight types being numbered below kConcaveDown; their rows have no radius
    // texts to print.
    if (segment.type < kConcaveDown) continue;
    // The add-on changes only the figure shown, not the test.
    const double half_chord = HalfChord(segment);
    // A radius equal to the half chord, a half circle, passes. A concave down arc from z 0, x 0.8
    // to z 0.6, x 0 has a chord of 1 and a half chord of 0.5: radius 0.5 is accepted, while 0.4 is
    // reported with a minimum of 0.501.
    if (segment.radius < half_chord) {
      faults.Add(std::string(rules.radius_text) + number + std::string(rules.radius_minimum_text) +
                 MaskedNumberText(half_chord + rules.add_on, kMinimumRadiusMask));
    }
  }
}

}  // namespace

int CheckDesign(Program& program) {
  TextScreen& screen = program.platform.screen;
  FaultList faults(screen);
  CheckProject(program.header, program.parameters, faults);
  CheckProfilePath(program.header, program.segments, faults);
  CheckShapes(program.header, program.segments, faults);
  // Written directly to the screen, not through Add, so the total does not count itself: three
  // faults give four lines and a return value of 3.
  if (faults.Count() > 0) screen.WriteLine("Total errors found: " + Bare(faults.Count()));
  return faults.Count();
}

}  // namespace orvane
