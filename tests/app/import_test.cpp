// Tests of the import command: hand-written drawings of the knob sample, in
// order and shuffled, in inches and millimetres, come in as the sample's own
// segments; broken and unreadable drawings are refused with a message that
// says why (and where); the command writes, refuses to overwrite, and
// replaces with --force.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "app/import_run.h"
#include "app/options.h"
#include "app/verify_run.h"
#include "design/design_check.h"
#include "geometry/arc_geometry.h"
#include "platform/text/text_rows.h"
#include "storage/dxf_drawing.h"
#include "storage/profile_chain.h"
#include "storage/project_file.h"
#include "support/temporary_folder.h"
#include "support/test_names.h"

namespace orvane {
namespace {

// The root comes from a macro set outside the code, so the tests find their inputs whatever folder
// they run in. kSamples and kDrawings are built from it, and kKnob and kAllTypes further down from
// those two. Objects at namespace scope in one file are initialised in the order they are defined,
// so this order has to stay.
const std::filesystem::path kSource = ORVANE_SOURCE_DIR;
const std::filesystem::path kSamples = kSource / "examples";
const std::filesystem::path kDrawings = kSource / "tests" / "import";
// The largest difference, in inches, at which two coordinates still count as the same. It is
// absolute and does not grow with the size of the part.
constexpr double kSameInches = 0.0001;

// Does not check that the file exists; the refusal case for missing.dxf relies on that.
std::string DrawingPath(const std::string& name) { return (kDrawings / name).string(); }

// A sample project as its file holds it.
Program& LoadSample(VerifyRig& rig, const std::filesystem::path& project,
                    const testing::TemporaryFolder& folder) {
  // copy_file throws when the target already exists, so one folder can take a given project only
  // once.
  std::filesystem::copy_file(project, folder.path() / project.filename());
  // Only the bare name is set, so the load depends on the copy in the temporary folder and not on
  // the file in the source tree.
  rig.program.current_file_name = project.filename().string();
  LoadProject(rig.program);
  // The reference points into the rig, so it is valid only as long as the caller's rig lives.
  return rig.program;
}

// One drawing and the project it must come in as. The defaults let a table entry stop after the
// project: no units leaves them to the drawing, and an empty layer names none.
struct SampleDrawing {
  std::string file;  // under tests/import
  std::filesystem::path project;
  std::optional<ImportUnits> units = {};
  std::string layer = {};
  double axis_y = 0;
};

class SampleImport : public ::testing::TestWithParam<SampleDrawing> {};

TEST_P(SampleImport, GivesTheProjectsSegments) {
  testing::TemporaryFolder folder;
  // The expected project and the import each get a rig of their own, so the import cannot write
  // over the values it is compared with.
  VerifyRig sample_rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  const Program& sample = LoadSample(sample_rig, GetParam().project, folder);
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  ImportRequest request;
  request.units = GetParam().units;
  request.layer = GetParam().layer;
  request.axis_y = GetParam().axis_y;
  // Title and date are handed in, so the header can be compared exactly below and the result does
  // not depend on the day the test runs.
  request.title = "drawn";
  request.date = "12-24-2026";
  const ImportResult result = ImportDrawing(DrawingPath(GetParam().file), request, rig.program);
  ASSERT_TRUE(result.made) << result.error;
  const ProjectHeader& header = rig.program.header;
  // This has to be an ASSERT: the loop below reads as many segments as the sample has, and with a
  // different count it would compare segments the import never made.
  ASSERT_EQ(header.segment_count, sample.header.segment_count);
  // Segments are numbered from 1, so the loop includes segment_count itself.
  for (int k = 1; k <= sample.header.segment_count; ++k) {
    const Segment& want = SegmentAt(sample.segments, k);
    const Segment& got = SegmentAt(rig.program.segments, k);
    SCOPED_TRACE("segment " + std::to_string(k));
    EXPECT_EQ(got.type, want.type);
    EXPECT_NEAR(got.z0, want.z0, kSameInches);
    EXPECT_NEAR(got.x0, want.x0, kSameInches);
    EXPECT_NEAR(got.z1, want.z1, kSameInches);
    EXPECT_NEAR(got.x1, want.x1, kSameInches);
    EXPECT_NEAR(got.radius, want.radius, kSameInches);
  }
  EXPECT_NEAR(header.part_length, sample.header.part_length, kSameInches);
  EXPECT_NEAR(header.part_diameter, sample.header.part_diameter, kSameInches);
  // The request names no stock, so the import adds the default allowance to the part's diameter.
  // The check uses the imported header's own diameter because the sample may have been saved with
  // another stock.
  EXPECT_NEAR(header.stock_diameter, header.part_diameter + kDefaultStockAllowanceInches,
              kSameInches);
  // Neither a Z offset nor a designer or revision was requested, so these must come out as zero
  // and empty, not as the sample's values.
  EXPECT_EQ(header.z_offset, 0);
  EXPECT_EQ(header.title, "drawn");
  EXPECT_EQ(header.date, "12-24-2026");
  EXPECT_EQ(header.designers_name, "");
  EXPECT_EQ(header.revision, "");
}

const std::filesystem::path kKnob = kSamples / "KNOB.PRJ";
const std::filesystem::path kAllTypes = kDrawings / "ALLTYPES.PRJ";

// Hand-written drawings of the knob, and the drawings ezdxf made of the
// samples (tests/import/draw_samples.py).
INSTANTIATE_TEST_SUITE_P(
    Drawings, SampleImport,
    ::testing::Values(
        SampleDrawing{"knob.dxf", kKnob},           // in order, with axis and end faces
        SampleDrawing{"knob_shuffled.dxf", kKnob},  // out of order, reversed, no header
        SampleDrawing{"knob_mm.dxf", kKnob},        // $INSUNITS 4, one polyline
        SampleDrawing{"knob_polyline.dxf", kKnob},  // old-style POLYLINE, VERTEX, SEQEND
        SampleDrawing{"knob.dxf", kKnob, ImportUnits::kInches},
        SampleDrawing{"drawn/shaft.dxf", kSamples / "SHAFT.PRJ"},
        SampleDrawing{"drawn/taper.dxf", kSamples / "TAPER.PRJ"},
        SampleDrawing{"drawn/knob.dxf", kKnob},
        SampleDrawing{"drawn/alltypes.dxf", kAllTypes},           // every segment type
        SampleDrawing{"drawn/alltypes_polyline.dxf", kAllTypes},  // as bulges
        SampleDrawing{"drawn/alltypes_mm.dxf", kAllTypes},        // shuffled, half reversed
        // Beside a stock outline, with dimensions, a text, a hatch, a circle.
        SampleDrawing{"drawn/shaft_with_stock.dxf", kSamples / "SHAFT.PRJ"},
        SampleDrawing{"drawn/shaft_with_stock.dxf", kSamples / "SHAFT.PRJ", {}, "profile"},
        SampleDrawing{"drawn/two_profiles.dxf", kSamples / "TAPER.PRJ", {}, "A"},
        SampleDrawing{"drawn/knob_axis_2.dxf", kKnob, {}, "", 2}),
    [](const ::testing::TestParamInfo<SampleDrawing>& info) {
      // Builds the test name from the file's stem, the units and the layer: shaft_with_stock.dxf
      // with layer profile ends in shaft_with_stock_layer_profile. GoogleTest needs names to be
      // unique within a suite, and project and axis_y are not part of the name, so two entries
      // that differ only in those would clash.
      std::string name = std::filesystem::path(info.param.file).stem().string() +
                         (info.param.units ? "_inches" : "") +
                         (info.param.layer.empty() ? "" : "_layer_" + info.param.layer);
      // stem() drops the folder, so without this prefix knob.dxf and drawn/knob.dxf would both be
      // called knob.
      return (info.param.file.starts_with("drawn/") ? "drawn_" : "") + name;
    });

// --units overrides the drawing's own: the millimetre drawing read as inches
// is 25.4 times the knob.
TEST(Import, UnitsOptionOverridesTheDrawing) {
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  ImportRequest request;
  request.units = ImportUnits::kInches;
  request.stock_diameter_inches = 60;
  ASSERT_TRUE(ImportDrawing(DrawingPath("knob_mm.dxf"), request, rig.program).made);
  // The knob is 2 inches long, drawn as 50.8 mm. With the 50.8 read as inches, the part length is
  // 2 * 25.4 = 50.8 inches.
  EXPECT_NEAR(rig.program.header.part_length, 2 * kMillimetresPerInch, kSameInches);
  // The requested stock is in inches already and must arrive unscaled, with no allowance added.
  EXPECT_EQ(rig.program.header.stock_diameter, 60);
}

// A drawing that must not come in. unreadable tells a file whose content could not be read from
// one that was read but gives no acceptable profile, such as a chain with a gap or units that are
// not supported.
struct Refusal {
  std::string file;
  bool unreadable;
  std::string message;  // a part of the error
  std::string layer = {};
};

class ImportRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ImportRefusal, SaysWhy) {
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  ImportRequest request;
  request.layer = GetParam().layer;
  const ImportResult result = ImportDrawing(DrawingPath(GetParam().file), request, rig.program);
  EXPECT_FALSE(result.made);
  EXPECT_EQ(result.unreadable, GetParam().unreadable);
  // Looks for a part of the message only, so the wording around it can change without breaking the
  // test.
  EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
  // The rig starts without segments, so a count of 0 shows that a refused drawing left none behind
  // in the program.
  EXPECT_EQ(rig.program.header.segment_count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, ImportRefusal,
    ::testing::Values(
        Refusal{"knob_gap.dxf", false,
                "broken at x 1.5000, y 0.5000: the nearest other end is 0.0100 in away"},
        Refusal{"empty.dxf", true, "the file is empty"},
        Refusal{"truncated.dxf", true, "truncated"}, Refusal{"missing.dxf", true, "file not found"},
        Refusal{"units_metres.dxf", false, "($INSUNITS 6) are neither inches nor millimetres"},
        Refusal{"binary.dxf", true, "binary content"},
        Refusal{"huge_count.dxf", true, "LWPOLYLINE a count of 2000000000, outside 0 to 10000"},
        Refusal{"not_finite.dxf", true, "line 10 holds 'nan' where a finite number belongs"},
        Refusal{"not_dxf.dxf", true, "line 1 should be a group code"},
        Refusal{"drawn/knob_spline.dxf", false,
                "the profile holds a SPLINE from x 0.5000, y 0.5000 to x 1.5000, y 0.5000, "
                "which no segment can; convert it to lines and arcs"},
        Refusal{"drawn/long_chain.dxf", false, "the profile has 101 segments"},
        Refusal{"drawn/two_profiles.dxf", false,
                "two chains of 3 entities could each be the profile, the chain of 3 entities "
                "from x 0.0000, y 0.5000 to x 2.5000, y 0.5000 (layer A) and the chain of 3 "
                "entities from x 0.0000, y 0.6000 to x 2.5000, y 0.6000 (layer B); name the "
                "profile's layer with --layer"},
        Refusal{"drawn/two_profiles.dxf", false, "no lines or arcs on layer C (its layers: A, B)",
                "C"}),
    [](const auto& info) {
      return testing::TestNameOfFile(info.param.file) +
             (info.param.layer.empty() ? "" : "_layer_" + info.param.layer);
    });

// What the import leaves out, assumes or mends is said, one line each.
TEST(Import, NotesSayWhatWasLeftOutAndMended) {
  // The notes are compared as a whole vector, so an extra note, a lacking one or a different order
  // fails the case.
  struct Case {
    std::string file;
    std::string layer;
    std::vector<std::string> notes;
  };
  // Here the layer is asked for as PROFILE and in the sample list as profile, for the same
  // drawing, so layer names must match without regard to case. The snapped joint has a gap of
  // 0.00005 in, which is mended; the 0.0100 in gap of knob_gap.dxf is refused.
  const std::vector<Case> cases{
      {"drawn/shaft_with_stock.dxf",
       "",
       {"ignored 2 dimensions, 1 text, 1 hatch, 1 circle and 2 entities on or below the axis",
        "left out the chain of 1 entity from x 0.0000, y 0.6250 to x 3.2500, y 0.6250 (layer "
        "STOCK)"}},
      {"drawn/shaft_with_stock.dxf", "PROFILE", {"ignored 10 entities on other layers"}},
      {"drawn/shaft_ellipse.dxf", "", {"ignored 1 ellipse"}},
      {"drawn/snapped.dxf",
       "",
       {"snapped the joint at x 1.0000, y 0.5000 across a gap of 0.00005 in"}},
      {"knob_shuffled.dxf",
       "",
       {"the drawing does not give its units; read as inches (--units mm if not)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.layer);
    VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
    ImportRequest request;
    request.layer = c.layer;
    const ImportResult result = ImportDrawing(DrawingPath(c.file), request, rig.program);
    // An EXPECT, so that one failing case does not keep the remaining ones from running.
    EXPECT_TRUE(result.made) << result.error;
    EXPECT_EQ(result.notes, c.notes);
  }
}

// Each arc's type is the one whose circle, as the program's arc geometry
// works it out, is the circle drawn: one polyline through every arc type.
TEST(Import, ArcTypesGiveTheDrawnCircles) {
  // One arc as the DXF polyline gives it: Z runs along the drawing's horizontal, X is the height
  // above the axis. The bulge is the tangent of a quarter of the arc's angle, positive when the
  // arc runs counterclockwise from start to end.
  struct Drawn {
    int type;
    double z0, x0, z1, x1, bulge;
  };
  // Each arc starts where the one before it ends, so the table forms one chain, and its order is
  // the order of the segments. Concave arcs have a positive bulge and convex ones a negative; Up,
  // Down and Even follow from x1 being above, below or equal to x0.
  const std::vector<Drawn> arcs{
      {kConcaveUp, 0, 1, 1, 1.5, .2}, {kConcaveDown, 1, 1.5, 2, 1, .2},
      {kConvexUp, 2, 1, 3, 1.5, -.2}, {kConvexDown, 3, 1.5, 4, 1, -.2},
      {kConvexEven, 4, 1, 5, 1, -.3}, {kConcaveEven, 5, 1, 6, 1, .3},
  };
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  const ImportResult result = ImportDrawing(DrawingPath("arc_types.dxf"), {}, rig.program);
  ASSERT_TRUE(result.made) << result.error;
  ASSERT_EQ(rig.program.header.segment_count, static_cast<int>(arcs.size()));
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const Drawn& drawn = arcs[i];
    const Segment& segment = SegmentAt(rig.program.segments, static_cast<int>(i) + 1);
    SCOPED_TRACE("arc " + std::to_string(i + 1));
    EXPECT_EQ(segment.type, drawn.type);
    // The drawn centre: off the chord's middle along its left normal.
    const double dz = drawn.z1 - drawn.z0;
    const double dx = drawn.x1 - drawn.x0;
    // Signed distance from the chord's middle to the centre, in chord lengths. For the first arc
    // dz = 1, dx = 0.5 and the bulge is 0.2, so offset = 0.96 / 0.8 = 1.2 and the centre is z =
    // 0.5 - 0.6 = -0.1, x = 1.25 + 1.2 = 2.45. A negative bulge puts it on the other side of the
    // chord. A bulge of 0, a straight line, would divide by zero and cannot go in the table.
    const double offset = (1 - drawn.bulge * drawn.bulge) / (4 * drawn.bulge);
    // Works from the imported segment alone, without the drawn bulge, so a wrong arc type or
    // radius shows up as a centre in the wrong place.
    const ArcGeometry arc = ComputeArcGeometry(segment);
    EXPECT_NEAR(arc.centre_z, (drawn.z0 + drawn.z1) / 2 - dx * offset, kSameInches);
    EXPECT_NEAR(arc.centre_x, (drawn.x0 + drawn.x1) / 2 + dz * offset, kSameInches);
  }
}

// Chaining entities made in memory: the cases a file would only repeat.
TEST(ChainProfile, RefusesWhatNoProjectHolds) {
  // Sets the two ends only; everything else keeps the entity's defaults, which make it a straight
  // line.
  auto line = [](double x0, double y0, double x1, double y1) {
    DrawingEntity entity;
    entity.start = {x0, y0};
    entity.end = {x1, y1};
    return entity;
  };
  std::vector<DrawingEntity> steps;
  // The <= makes one line more than a project holds. All lie at height 1, end to end, so their
  // number is the only reason to refuse them.
  for (int i = 0; i <= kMaxSegments; ++i) steps.push_back(line(i, 1, i + 1, 1));
  EXPECT_NE(ChainProfile(steps, DrawingFrame{}).error.find("101 segments"), std::string::npos);
  // Without the last line the chain is exactly at the limit, which must still be accepted.
  steps.pop_back();
  EXPECT_EQ(ChainProfile(steps, DrawingFrame{}).segments.size(),
            static_cast<std::size_t>(kMaxSegments));

  // A triangle: every corner joins two ends, so the chain has no free end to begin or finish at.
  const std::vector<DrawingEntity> loop{line(0, 1, 1, 1), line(1, 1, 1, 2), line(1, 2, 0, 1)};
  EXPECT_NE(ChainProfile(loop, DrawingFrame{}).error.find("closes on itself"), std::string::npos);
  // A line along y 0 lies on the axis and is not part of the profile, so nothing remains to chain.
  const std::vector<DrawingEntity> axis_only{line(0, 0, 2, 0)};
  EXPECT_NE(ChainProfile(axis_only, DrawingFrame{}).error.find("no lines or arcs"),
            std::string::npos);
  // Three ends meet at (1, 1), which leaves two ways to go on.
  const std::vector<DrawingEntity> branch{line(0, 1, 1, 1), line(1, 1, 2, 1), line(1, 1, 2, 2)};
  EXPECT_NE(ChainProfile(branch, DrawingFrame{}).error.find("branches at x 1.0000, y 1.0000"),
            std::string::npos);
  DrawingEntity bulb;  // three quarters of a circle of radius 1 about (1, 1)
  bulb.is_arc = true;
  bulb.start = {0, 1};
  bulb.end = {1, 2};
  bulb.centre = {1, 1};
  bulb.radius = 1;
  // Seen from the centre, the start is at 180 degrees. Adding 270 gives 450, which is the same as
  // 90, where the end (1, 2) lies.
  bulb.sweep_radians = 1.5 * std::numbers::pi;  // round under the centre
  EXPECT_NE(ChainProfile({bulb}, DrawingFrame{}).error.find("turns more than half a circle"),
            std::string::npos);
  // Within the tolerance ends join, and the project holds one point there.
  const ProfileResult joined =
      ChainProfile({line(0, 1, 1, 1), line(1.00005, 1, 2, 1.5)}, DrawingFrame{});
  // ASSERT because the lines below index the second segment.
  ASSERT_EQ(joined.segments.size(), 2u) << joined.error;
  // Compared exactly on purpose: the ends were drawn 0.00005 apart, and both segments must now
  // hold the identical value, not merely a close one.
  EXPECT_EQ(joined.segments[1].z0, joined.segments[0].z1);
  EXPECT_EQ(joined.segments[1].type, kUpSlant);
}

// A millimetre drawing written as text: $INSUNITS 4 and the entities given.
class MetricDrawing {
 public:
  MetricDrawing& Line(double x0, double y0, double x1, double y1) {
    entities_ += "0\nLINE\n8\n0\n10\n" + Number(x0) + "20\n" + Number(y0) + "11\n" + Number(x1) +
                 "21\n" + Number(y1);
    return *this;
  }
  // Counter-clockwise from start_degrees to end_degrees, as DXF arcs turn.
  MetricDrawing& Arc(double centre_x, double centre_y, double radius, double start_degrees,
                     double end_degrees) {
    entities_ += "0\nARC\n8\n0\n10\n" + Number(centre_x) + "20\n" + Number(centre_y) + "40\n" +
                 Number(radius) + "50\n" + Number(start_degrees) + "51\n" + Number(end_degrees);
    return *this;
  }
  void WriteTo(const std::filesystem::path& file) const {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\n"
           "ENTITIES\n"
        << entities_ << "0\nENDSEC\n0\nEOF\n";
  }

 private:
  static std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g\n", value);
    return text;
  }
  std::string entities_;
};

// Imports a drawing, saves the project and checks the file as verify reads
// it, on rigs kept for many drawings.
class ImportThenCheck {
 public:
  ImportThenCheck() {
    reader_.program.parameters.maximum_part_length = kRoomyLimitInches;
    reader_.program.parameters.maximum_part_diameter = kRoomyLimitInches;
  }
  // The check's lines (none when it passes).
  std::vector<std::string> operator()(const MetricDrawing& drawing) {
    drawing.WriteTo("part.dxf");
    const ImportResult result = ImportDrawing("part.dxf", {}, importer_.program);
    if (!result.made) return {"not made: " + result.error};
    importer_.program.current_file_name = "PART.PRJ";
    SaveProject(importer_.program);
    reader_.program.current_file_name = "PART.PRJ";
    LoadProject(reader_.program);
    reader_.screen.ClearWindow();  // the load's own line
    CheckDesign(reader_.program);
    return TextRows(reader_.screen);
  }

 private:
  static constexpr double kRoomyLimitInches = 100;
  VerifyRig importer_{LatheOptions{}, kDefaultMaxMachineSeconds};
  VerifyRig reader_{LatheOptions{}, kDefaultMaxMachineSeconds};
};

// Whole millimetres are no whole millionths of an inch, yet every figure of
// the file must read back meeting the check's exact equalities: x0 and the
// last x1 half the part diameter, joints joined, level segments level, a
// half circle's radius not below its half chord.
TEST(Import, MetricDrawingsPassTheCheckOfTheirFile) {
  constexpr int kLargestMillimetres = 60;
  testing::TemporaryFolder folder;
  ImportThenCheck import_then_check;
  for (int radius = 1; radius <= kLargestMillimetres; ++radius) {
    SCOPED_TRACE("radius " + std::to_string(radius) + " mm");
    // Every length too, each with another radius (a save waits for the
    // disk, so not every pair).
    const int length = kLargestMillimetres + 1 - radius;
    const std::vector<std::string> straight =
        import_then_check(MetricDrawing().Line(0, radius, length, radius));
    EXPECT_TRUE(straight.empty()) << "length " << length << " mm: " << straight.front();
    // A groove of half circle, a slant up, a shoulder down, a bead of half
    // circle: every joint off the grid, every rule of the check at work.
    const double r = radius;
    const double groove = r / 2;
    const double shoulder = 2 * groove + 7;
    const std::vector<std::string> lines =
        import_then_check(MetricDrawing()
                              .Line(0, r, 3, r)
                              .Arc(3 + groove, r, groove, 180, 360)
                              .Line(3 + 2 * groove, r, shoulder, r + 1.7)
                              .Line(shoulder, r + 1.7, shoulder + 4.3, r + 1.7)
                              .Line(shoulder + 4.3, r + 1.7, shoulder + 4.3, r)
                              .Arc(shoulder + 4.3 + 1.1, r, 1.1, 0, 180)
                              .Line(shoulder + 6.5, r, shoulder + 6.5 + r, r));
    EXPECT_TRUE(lines.empty()) << lines.front();
  }
}

DrawingEntity Line(double x0, double y0, double x1, double y1) {
  DrawingEntity entity;
  entity.start = {x0, y0};
  entity.end = {x1, y1};
  return entity;
}

// A segment the import calls level is exactly level, an upright one exactly
// upright, joints exactly joined, whatever the drawing's slack or the
// joints snapped; slack drawn is said in a note, in the drawing's units.
TEST(ChainProfile, SegmentsAreExactlyWhatTheirTypesSay) {
  struct Case {
    std::string name;
    std::vector<DrawingEntity> entities;
    std::vector<std::string> notes;
    DrawingUnits units = DrawingUnits::kInches;
  };
  const std::vector<Case> cases{
      {"a joint snapped in y before a level line",
       {Line(0, 1, 1, 1), Line(1, 1.00005, 2, 1.00005)},
       {"snapped the joint at x 1.0000, y 1.0000 across a gap of 0.00005 in"}},
      {"a line drawn a little off level",
       {Line(0, 1, 2, 1.00003)},
       {"levelled the segment from x 0.0000, y 1.0000, drawn 0.00003 in off"}},
      {"a shoulder drawn a little off upright",
       {Line(0, 1, 1, 1), Line(1, 1, 1.00004, 1.5), Line(1.00004, 1.5, 2, 1.5)},
       {"made upright the segment from x 1.0000, y 1.0000, drawn 0.00004 in off"}},
      {"millimetres, with inches beside",
       {Line(0, 10, 25, 10), Line(25.001, 10, 50, 10.001)},
       {"snapped the joint at x 25.0000, y 10.0000 mm (x 0.9843, y 0.3937 in) across a gap of "
        "0.001 mm (0.000039 in)",
        "levelled the segment from x 25.0010, y 10.0000 mm (x 0.9843, y 0.3937 in), drawn "
        "0.001 mm (0.000039 in) off"},
       DrawingUnits::kMillimetres},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileResult profile = ChainProfile(c.entities, DrawingFrame{c.units, 0, ""});
    ASSERT_EQ(profile.segments.size(), c.entities.size()) << profile.error;
    EXPECT_EQ(profile.notes, c.notes);
    for (std::size_t k = 0; k < profile.segments.size(); ++k) {
      const Segment& segment = profile.segments[k];
      if (segment.type == kHorizontal) {
        EXPECT_EQ(segment.x1, segment.x0) << "segment " << k;
      }
      if (segment.type == kVertical) {
        EXPECT_EQ(segment.z1, segment.z0) << "segment " << k;
      }
      if (k == 0) continue;
      EXPECT_EQ(segment.z0, profile.segments[k - 1].z1) << "segment " << k;
      EXPECT_EQ(segment.x0, profile.segments[k - 1].x1) << "segment " << k;
    }
  }
}

// A metric drawing's places and gaps are in millimetres, inches beside, as
// the operator finds them in the drawing.
TEST(ChainProfile, MetricPlacesInMillimetresWithInchesBeside) {
  const DrawingFrame metric{DrawingUnits::kMillimetres, 0, ""};
  EXPECT_EQ(ChainProfile({Line(0, 12.7, 12.7, 12.7), Line(12.954, 12.7, 50, 12.7)}, metric).error,
            "the profile is broken at x 12.7000, y 12.7000 mm (x 0.5000, y 0.5000 in): the nearest "
            "other end is 0.2540 mm (0.0100 in) away");
  const DrawingFrame raised{DrawingUnits::kMillimetres, 2.54, ""};
  EXPECT_EQ(ChainProfile({Line(0, 0, 50, 0)}, raised).error,
            "the drawing has no lines or arcs above the axis (y = 2.54 mm, 0.1000 in)");
}

// The whole command in a folder of its own with the sample settings.
class ImportCommand : public ::testing::Test {
 protected:
  // The drawings are read from the source tree through start_folder, while the settings and the
  // written projects are in the temporary folder, so a run leaves the source tree unchanged.
  ImportCommand() {
    std::filesystem::copy_file(kSamples / "orvn.def", folder.path() / "orvn.def");
    options.import = true;
    options.start_folder = kDrawings.string();
  }
  // Only the drawing changes from call to call. Any other option a test sets, such as import_force
  // or the stock, stays in effect for its later runs.
  int Run(const std::string& drawing) {
    options.argument_text = drawing;
    return RunImport(options);
  }
  testing::TemporaryFolder folder;
  Options options;
};

TEST_F(ImportCommand, WritesChecksAndReplacesOnlyWhenForced) {
  EXPECT_EQ(Run("knob.dxf"), kImportWritten);
  // With no output name given, the project is named after the drawing.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "knob.PRJ"));
  EXPECT_EQ(Run("knob.dxf"), kImportRefused);  // exists
  options.import_force = true;
  EXPECT_EQ(Run("knob.dxf"), kImportWritten);
  // The name is cut at the hyphen, so the project expected below is my.PRJ. import_force is still
  // set from the step before.
  options.output_file = "my-knob";
  EXPECT_EQ(Run("knob_mm.dxf"), kImportWritten);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "my.PRJ"));
  // The file written loads back as the part.
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  rig.program.current_file_name = "my.PRJ";
  LoadProject(rig.program);
  EXPECT_EQ(rig.program.header.segment_count, 3);
  // The file was made from the millimetre drawing, so a length of 2 also shows that the units were
  // converted before writing.
  EXPECT_NEAR(rig.program.header.part_length, 2, kSameInches);
}

// The status follows the same split as the unreadable flag: a drawing that was read but is not
// acceptable is refused, while an empty or truncated file means the command cannot run at all.
TEST_F(ImportCommand, StatusSaysWhatWentWrong) {
  EXPECT_EQ(Run("knob_gap.dxf"), kImportRefused);
  EXPECT_EQ(Run("empty.dxf"), kImportCannotRun);
  EXPECT_EQ(Run("truncated.dxf"), kImportCannotRun);
  // Stock thinner than the part fails the design check: nothing written.
  options.import_stock_inches = 0.5;
  EXPECT_EQ(Run("knob.dxf"), kImportRefused);
  // Each test has a fresh folder, so no knob.PRJ can be left here from another test.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "knob.PRJ"));
}

// The run's own refusals come after the design check: a profile rising
// above its start radius passes the check and is written, with a warning.
TEST_F(ImportCommand, WarnsOfWhatTheRunWillNotCut) {
  // Replaces the folder set by the fixture, because both drawings of this test are in the drawn
  // subfolder.
  options.start_folder = (kDrawings / "drawn").string();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Run("ends_low.dxf"), kImportRefused);
  EXPECT_EQ(Run("rises.dxf"), kImportWritten);
  // Holds the output of both runs, since capturing began before the first. It also ends the
  // capture, so messages printed after it reach the console again.
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "ends.PRJ"));
  EXPECT_NE(printed.find("Last segment x1 not at  .5\nTotal errors found:  1\n"), std::string::npos)
      << printed;
  // Both lines are looked for as one text, so the warning must come directly before the line that
  // reports the file written.
  EXPECT_NE(printed.find("Warning: Cannot cut: segment 2 rises above the part radius\n"
                         "Wrote rises.PRJ: 4 segments\n"),
            std::string::npos)
      << printed;
}

TEST_F(ImportCommand, TitleAndZOffsetFromTheOptionsOrTheSettings) {
  // The settings' sixth item is the default Z offset.
  std::ifstream sample(kSamples / "orvn.def");
  std::string settings, line;
  for (int item = 1; std::getline(sample, line); ++item) {
    // getline takes off only the newline, so a carriage return at the end of a settings line stays
    // in place. The replaced item therefore brings its own.
    settings += (item == 6 ? ".125\r" : line) + "\n";
  }
  // The stream is a temporary and closes at the end of this statement, so the settings are
  // complete on disk before the first run reads them. Binary mode keeps the line ends as they were
  // put together above.
  std::ofstream(folder.path() / "orvn.def", std::ios::binary | std::ios::trunc) << settings;
  // The first run gives neither title nor offset and must fall back on the drawing's name and the
  // settings. The second gives both, and the options must win over the changed settings.
  options.output_file = "A";
  ASSERT_EQ(Run("knob.dxf"), kImportWritten);
  options.output_file = "B";
  options.import_title = "Brass knob";
  options.import_z_offset = 0.25;
  ASSERT_EQ(Run("knob.dxf"), kImportWritten);
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  rig.program.current_file_name = "A.PRJ";
  LoadProject(rig.program);
  // The title comes from the drawing, knob.dxf, and not from the output name A.
  EXPECT_EQ(rig.program.header.title, "knob");
  // An exact comparison works because 0.125 and 0.25 have exact binary values.
  EXPECT_EQ(rig.program.header.z_offset, 0.125);
  rig.program.current_file_name = "B.PRJ";
  LoadProject(rig.program);
  EXPECT_EQ(rig.program.header.title, "Brass knob");
  EXPECT_EQ(rig.program.header.z_offset, 0.25);
}

// The error is compared in full, unlike in the refusal tests for drawings, so any change of
// wording has to be made here as well.
struct CommandLine {
  std::vector<std::string> arguments;
  std::string error;  // empty when accepted
};

TEST(ImportOptions, ParseAndRefuse) {
  // The second entry is read again by index after the loop, so new cases should go after it. Every
  // accepted command line must name knob.dxf, because the loop checks for that name.
  const std::vector<CommandLine> cases{
      {{"import", "knob.dxf"}, ""},
      {{"import", "knob.dxf", "--output", "K.PRJ", "--units", "mm", "--stock", "1.5", "--force"},
       ""},
      {{"import"}, "import needs a DRAWING file"},
      {{"import", "knob.dxf", "--units", "ft"}, "--units needs in or mm"},
      {{"import", "knob.dxf", "--stock", "nan"}, "--stock needs a diameter in inches above 0"},
      {{"import", "knob.dxf", "--stock", "-1"}, "--stock needs a diameter in inches above 0"},
      {{"import", "knob.dxf", "--front-end", "headless"},
       "import takes no front-end, --machine, --keys, --screens, --picture, --report or "
       "--dialect"},
      {{"KNOB", "--force"},
       "--layer, --units, --stock, --axis-y, --z-offset, --title and --force belong to import"},
      {{"import", "knob.dxf", "--layer", "P", "--axis-y", "-2", "--z-offset", ".1", "--title",
        "Knob"},
       ""},
      {{"import", "knob.dxf", "--axis-y", "two"}, "--axis-y needs a number"},
      {{"import", "knob.dxf", "--title", "two\nlines"}, "--title needs a text on one line"},
      {{"verify", "KNOB", "--units", "in"},
       "--layer, --units, --stock, --axis-y, --z-offset, --title and --force belong to import"},
  };
  for (const CommandLine& line : cases) {
    const OptionsResult parsed = ParseOptions(line.arguments);
    SCOPED_TRACE(line.arguments.back());
    EXPECT_EQ(parsed.error, line.error);
    // A refused command line has no options worth checking.
    if (!line.error.empty()) continue;
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->import);
    EXPECT_EQ(parsed.options->argument_text, "knob.dxf");
  }
  // Taking the value without a check is valid here: for an accepted line the ASSERT in the loop
  // would already have ended the test if there were no options.
  const Options full = *ParseOptions(cases[1].arguments).options;
  EXPECT_EQ(full.output_file, "K.PRJ");
  EXPECT_EQ(full.import_units, ImportUnits::kMillimetres);
  EXPECT_EQ(full.import_stock_inches, 1.5);
  EXPECT_TRUE(full.import_force);
}

}  // namespace
}  // namespace orvane
