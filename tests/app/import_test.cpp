// Tests of the import command: hand-written drawings of the knob sample, in
// order and shuffled, in inches and millimetres, come in as the sample's own
// segments; broken and unreadable drawings are refused with a message that
// says why (and where); the command writes, refuses to overwrite, and
// replaces with --force.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/import_run.h"
#include "app/options.h"
#include "app/verify_run.h"
#include "geometry/arc_geometry.h"
#include "storage/dxf_profile.h"
#include "storage/project_file.h"
#include "support/temporary_folder.h"

namespace orvane {
namespace {

const std::filesystem::path kSource = ORVANE_SOURCE_DIR;
const std::filesystem::path kSamples = kSource / "examples";
const std::filesystem::path kDrawings = kSource / "tests" / "import";
constexpr double kSameInches = 0.0001;

std::string DrawingPath(const std::string& name) { return (kDrawings / name).string(); }

// The knob sample as its project file holds it.
Program& LoadKnob(VerifyRig& rig, const testing::TemporaryFolder& folder) {
  std::filesystem::copy_file(kSamples / "KNOB.PRJ", folder.path() / "KNOB.PRJ");
  rig.program.current_file_name = "KNOB.PRJ";
  LoadProject(rig.program);
  return rig.program;
}

struct KnobDrawing {
  std::string file;
  std::optional<ImportUnits> units;
};

class KnobImport : public ::testing::TestWithParam<KnobDrawing> {};

TEST_P(KnobImport, GivesTheSampleSegments) {
  testing::TemporaryFolder folder;
  VerifyRig sample_rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  const Program& knob = LoadKnob(sample_rig, folder);
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  ImportRequest request;
  request.units = GetParam().units;
  request.title = "knob";
  request.date = "12-24-2026";
  const ImportResult result = ImportDrawing(DrawingPath(GetParam().file), request, rig.program);
  ASSERT_TRUE(result.made) << result.error;
  const ProjectHeader& header = rig.program.header;
  ASSERT_EQ(header.segment_count, knob.header.segment_count);
  for (int k = 1; k <= knob.header.segment_count; ++k) {
    const Segment& want = SegmentAt(knob.segments, k);
    const Segment& got = SegmentAt(rig.program.segments, k);
    SCOPED_TRACE("segment " + std::to_string(k));
    EXPECT_EQ(got.type, want.type);
    EXPECT_NEAR(got.z0, want.z0, kSameInches);
    EXPECT_NEAR(got.x0, want.x0, kSameInches);
    EXPECT_NEAR(got.z1, want.z1, kSameInches);
    EXPECT_NEAR(got.x1, want.x1, kSameInches);
    EXPECT_NEAR(got.radius, want.radius, kSameInches);
  }
  EXPECT_NEAR(header.part_length, knob.header.part_length, kSameInches);
  EXPECT_NEAR(header.part_diameter, knob.header.part_diameter, kSameInches);
  EXPECT_NEAR(header.stock_diameter, header.part_diameter + kDefaultStockAllowanceInches,
              kSameInches);
  EXPECT_EQ(header.z_offset, 0);
  EXPECT_EQ(header.title, "knob");
  EXPECT_EQ(header.date, "12-24-2026");
  EXPECT_EQ(header.designers_name, "");
  EXPECT_EQ(header.revision, "");
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, KnobImport,
    ::testing::Values(KnobDrawing{"knob.dxf", {}},           // in order, with axis and end faces
                      KnobDrawing{"knob_shuffled.dxf", {}},  // out of order, reversed, no header
                      KnobDrawing{"knob_mm.dxf", {}},        // $INSUNITS 4, one polyline
                      KnobDrawing{"knob_polyline.dxf", {}},  // old-style POLYLINE, VERTEX, SEQEND
                      KnobDrawing{"knob.dxf", ImportUnits::kInches}));

// --units overrides the drawing's own: the millimetre drawing read as inches
// is 25.4 times the knob.
TEST(Import, UnitsOptionOverridesTheDrawing) {
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  ImportRequest request;
  request.units = ImportUnits::kInches;
  request.stock_diameter_inches = 60;
  ASSERT_TRUE(ImportDrawing(DrawingPath("knob_mm.dxf"), request, rig.program).made);
  EXPECT_NEAR(rig.program.header.part_length, 2 * kMillimetresPerInch, kSameInches);
  EXPECT_EQ(rig.program.header.stock_diameter, 60);
}

struct Refusal {
  std::string file;
  bool unreadable;
  std::string message;  // a part of the error
};

class ImportRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ImportRefusal, SaysWhy) {
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  const ImportResult result = ImportDrawing(DrawingPath(GetParam().file), {}, rig.program);
  EXPECT_FALSE(result.made);
  EXPECT_EQ(result.unreadable, GetParam().unreadable);
  EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
  EXPECT_EQ(rig.program.header.segment_count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, ImportRefusal,
    ::testing::Values(
        Refusal{"knob_gap.dxf", false,
                "broken at x 1.5000, y 0.5000: the nearest other end is 0.0100 in away"},
        Refusal{"empty.dxf", true, "the file is empty"},
        Refusal{"truncated.dxf", true, "truncated"}, Refusal{"missing.dxf", true, "cannot be read"},
        Refusal{"units_metres.dxf", false, "($INSUNITS 6) are neither inches nor millimetres"},
        Refusal{"binary.dxf", true, "binary content"},
        Refusal{"huge_count.dxf", true, "LWPOLYLINE a count of 2000000000, outside 0 to 10000"},
        Refusal{"not_finite.dxf", true, "line 10 holds 'nan' where a finite number belongs"},
        Refusal{"not_dxf.dxf", true, "line 1 should be a group code"}));

// Each arc's type is the one whose circle, as the program's arc geometry
// works it out, is the circle drawn: one polyline through every arc type.
TEST(Import, ArcTypesGiveTheDrawnCircles) {
  struct Drawn {
    int type;
    double z0, x0, z1, x1, bulge;
  };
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
    const double offset = (1 - drawn.bulge * drawn.bulge) / (4 * drawn.bulge);
    const ArcGeometry arc = ComputeArcGeometry(segment);
    EXPECT_NEAR(arc.centre_z, (drawn.z0 + drawn.z1) / 2 - dx * offset, kSameInches);
    EXPECT_NEAR(arc.centre_x, (drawn.x0 + drawn.x1) / 2 + dz * offset, kSameInches);
  }
}

// Chaining entities made in memory: the cases a file would only repeat.
TEST(ChainProfile, RefusesWhatNoProjectHolds) {
  auto line = [](double x0, double y0, double x1, double y1) {
    DrawingEntity entity;
    entity.start = {x0, y0};
    entity.end = {x1, y1};
    return entity;
  };
  std::vector<DrawingEntity> steps;
  for (int i = 0; i <= kMaxSegments; ++i) steps.push_back(line(i, 1, i + 1, 1));
  EXPECT_NE(ChainProfile(steps, 1).error.find("101 segments"), std::string::npos);
  steps.pop_back();
  EXPECT_EQ(ChainProfile(steps, 1).segments.size(), static_cast<std::size_t>(kMaxSegments));

  const std::vector<DrawingEntity> loop{line(0, 1, 1, 1), line(1, 1, 1, 2), line(1, 2, 0, 1)};
  EXPECT_NE(ChainProfile(loop, 1).error.find("closes on itself"), std::string::npos);
  const std::vector<DrawingEntity> axis_only{line(0, 0, 2, 0)};
  EXPECT_NE(ChainProfile(axis_only, 1).error.find("no lines or arcs"), std::string::npos);
  const std::vector<DrawingEntity> branch{line(0, 1, 1, 1), line(1, 1, 2, 1), line(1, 1, 2, 2)};
  EXPECT_NE(ChainProfile(branch, 1).error.find("branches at x 1.0000, y 1.0000"),
            std::string::npos);
  DrawingEntity bulb;  // three quarters of a circle of radius 1 about (1, 1)
  bulb.is_arc = true;
  bulb.start = {0, 1};
  bulb.end = {1, 2};
  bulb.centre = {1, 1};
  bulb.radius = 1;
  bulb.sweep_radians = 1.5 * std::numbers::pi;  // round under the centre
  EXPECT_NE(ChainProfile({bulb}, 1).error.find("turns more than half a circle"), std::string::npos);
  // Within the tolerance ends join, and the project holds one point there.
  const ProfileResult joined = ChainProfile({line(0, 1, 1, 1), line(1.00005, 1, 2, 1.5)}, 1);
  ASSERT_EQ(joined.segments.size(), 2u) << joined.error;
  EXPECT_EQ(joined.segments[1].z0, joined.segments[0].z1);
  EXPECT_EQ(joined.segments[1].type, kUpSlant);
}

// The whole command in a folder of its own with the sample settings.
class ImportCommand : public ::testing::Test {
 protected:
  ImportCommand() {
    std::filesystem::copy_file(kSamples / "orvn.def", folder.path() / "orvn.def");
    options.import = true;
    options.start_folder = kDrawings.string();
  }
  int Run(const std::string& drawing) {
    options.argument_text = drawing;
    return RunImport(options);
  }
  testing::TemporaryFolder folder;
  Options options;
};

TEST_F(ImportCommand, WritesChecksAndReplacesOnlyWhenForced) {
  EXPECT_EQ(Run("knob.dxf"), kImportWritten);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "knob.PRJ"));
  EXPECT_EQ(Run("knob.dxf"), kImportRefused);  // exists
  options.import_force = true;
  EXPECT_EQ(Run("knob.dxf"), kImportWritten);
  options.output_file = "my-knob";
  EXPECT_EQ(Run("knob_mm.dxf"), kImportWritten);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "my.PRJ"));
  // The file written loads back as the part.
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  rig.program.current_file_name = "my.PRJ";
  LoadProject(rig.program);
  EXPECT_EQ(rig.program.header.segment_count, 3);
  EXPECT_NEAR(rig.program.header.part_length, 2, kSameInches);
}

TEST_F(ImportCommand, StatusSaysWhatWentWrong) {
  EXPECT_EQ(Run("knob_gap.dxf"), kImportRefused);
  EXPECT_EQ(Run("empty.dxf"), kImportCannotRun);
  EXPECT_EQ(Run("truncated.dxf"), kImportCannotRun);
  // Stock thinner than the part fails the design check: nothing written.
  options.import_stock_inches = 0.5;
  EXPECT_EQ(Run("knob.dxf"), kImportRefused);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "knob.PRJ"));
}

struct CommandLine {
  std::vector<std::string> arguments;
  std::string error;  // empty when accepted
};

TEST(ImportOptions, ParseAndRefuse) {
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
      {{"verify", "KNOB", "--units", "in"},
       "--layer, --units, --stock, --axis-y, --z-offset, --title and --force belong to import"},
  };
  for (const CommandLine& line : cases) {
    const OptionsResult parsed = ParseOptions(line.arguments);
    SCOPED_TRACE(line.arguments.back());
    EXPECT_EQ(parsed.error, line.error);
    if (!line.error.empty()) continue;
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->import);
    EXPECT_EQ(parsed.options->argument_text, "knob.dxf");
  }
  const Options full = *ParseOptions(cases[1].arguments).options;
  EXPECT_EQ(full.output_file, "K.PRJ");
  EXPECT_EQ(full.import_units, ImportUnits::kMillimetres);
  EXPECT_EQ(full.import_stock_inches, 1.5);
  EXPECT_TRUE(full.import_force);
}

}  // namespace
}  // namespace orvane
