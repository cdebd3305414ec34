// The import command: drawing (storage/dxf_drawing) to segments
// (storage/profile_chain), segments to a project header, then the design
// rules check on a screen of its own, the run's own refusal as a warning,
// and the project file.
#include "app/import_run.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "app/verify_run.h"
#include "design/design_check.h"
#include "machining/run_sequence.h"
#include "model/item_text.h"
#include "model/settings_file.h"
#include "platform/failure.h"
#include "platform/files/directory.h"
#include "platform/text/text_rows.h"
#include "storage/dxf_drawing.h"
#include "storage/profile_chain.h"
#include "storage/project_file.h"

namespace orvane {
namespace {

// The request outranks the drawing: with --units given, the drawing's own code is not even looked
// at. Otherwise a known code decides, no units falls back to inches with a note, and any other
// code fills the error and returns nothing, so an empty result comes with its reason.
std::optional<DrawingUnits> UnitsOf(const ImportRequest& request, std::optional<int> insunits,
                                    std::string& error, std::vector<std::string>& notes) {
  if (request.units) {
    return *request.units == ImportUnits::kMillimetres ? DrawingUnits::kMillimetres
                                                       : DrawingUnits::kInches;
  }
  // A drawing without the variable and one that states "no units" are treated alike from here on.
  const int code = insunits.value_or(kInsUnitsNone);
  if (code == kInsUnitsNone) {
    notes.push_back("the drawing does not give its units; read as inches (--units mm if not)");
    return DrawingUnits::kInches;
  }
  if (code == kInsUnitsInches) return DrawingUnits::kInches;
  if (code == kInsUnitsMillimetres) return DrawingUnits::kMillimetres;
  error = "the drawing's units ($INSUNITS " + std::to_string(code) +
          ") are neither inches nor millimetres; give --units in or mm";
  return std::nullopt;
}

// The value as the project file will give it back: the check run here is
// then the one every later reader of the file runs.
double AsFileHoldsIt(double value) { return RealOfItemLine(RealItemLine(value)); }

// Passes the stored numbers through their text form and back, so digits the file would drop are
// dropped before the check. The segment count must already be set, since it bounds the loop over
// the segments.
void KeepAsFileHoldsIt(ProjectHeader& header, SegmentTable& segments) {
  for (double* value :
       {&header.part_length, &header.part_diameter, &header.z_offset, &header.stock_diameter}) {
    *value = AsFileHoldsIt(*value);
  }
  // As a load works them out.
  header.part_radius = header.part_diameter / 2;
  // Halved from the diameter after its round trip, not before; otherwise the radius could differ
  // from the one a load derives.
  header.stock_radius = header.stock_diameter / 2;
  for (int k = 1; k <= header.segment_count; ++k) {
    Segment& segment = SegmentAt(segments, k);
    for (double* value : {&segment.z0, &segment.x0, &segment.z1, &segment.x1, &segment.radius}) {
      *value = AsFileHoldsIt(*value);
    }
  }
}

}  // namespace

// Needs the settings already in program.parameters for the default Z offset. The refusals come
// before the first write to the program, so a refused drawing leaves its header and segments as
// they were.
ImportResult ImportDrawing(const std::string& path, const ImportRequest& request,
                           Program& program) {
  DrawingRead read = ReadDrawing(path);
  if (!read.drawing) {
    // Marked unreadable, which the caller turns into a different exit status from a drawing that
    // was read but refused. A nonzero failure code replaces the reader's error text with the
    // platform's words for it.
    ImportResult refused{false, true, read.error, {}, read.failure_code};
    if (read.failure_code != 0) refused.error = FailureWords(read.failure_code, path);
    return refused;
  }
  ImportResult result;
  const std::optional<DrawingUnits> units =
      UnitsOf(request, read.drawing->insunits, result.error, result.notes);
  if (!units) return result;
  ProfileResult profile = ProfileOf(*read.drawing, {*units, request.axis_y, request.layer});
  // Copied before the error is looked at, so a refused profile still shows its notes.
  result.notes.insert(result.notes.end(), profile.notes.begin(), profile.notes.end());
  if (!profile.error.empty()) {
    result.error = profile.error;
    return result;
  }

  ProjectHeader& header = program.header;
  header = ProjectHeader{};
  header.title = request.title;
  header.date = request.date;
  // The part's size is read off the ends of the profile: the last segment's end gives the length,
  // the first segment's start the radius. A profile starting at x0 = 0.5 and ending at z1 = 3
  // gives a length of 3 and a diameter of 1. At least one segment is needed here.
  header.part_length = profile.segments.back().z1;
  header.part_diameter = 2 * profile.segments.front().x0;
  header.part_radius = header.part_diameter / 2;
  header.z_offset = request.z_offset.value_or(program.parameters.default_z_offset);
  // Without a requested stock the allowance is added to the diameter, not to the radius, so half
  // of it lies on each side.
  header.stock_diameter =
      request.stock_diameter_inches.value_or(header.part_diameter + kDefaultStockAllowanceInches);
  header.stock_radius = header.stock_diameter / 2;
  header.segment_count = static_cast<std::int16_t>(profile.segments.size());
  // The whole table is cleared, not just the part about to be filled, so no segment of an earlier
  // design stays behind the new ones. The table counts from 1 and the profile from 0, hence the
  // shift below.
  for (int k = 1; k <= kMaxSegments; ++k) SegmentAt(program.segments, k) = Segment{};
  for (std::size_t i = 0; i < profile.segments.size(); ++i) {
    SegmentAt(program.segments, static_cast<int>(i) + 1) = profile.segments[i];
  }
  // Must follow the count and the segments, as it works on both. It also replaces the radii set
  // above with ones from the rounded diameters.
  KeepAsFileHoldsIt(header, program.segments);
  result.made = true;
  return result;
}

// An output name wins over the drawing's. Without one, parts/shaft.dxf hands "shaft" to the
// normalising, the folder and extension dropped.
std::string ImportProjectName(const std::string& drawing_path, const std::string& output_name) {
  return NormalizedProjectName(
      output_name.empty() ? std::filesystem::path(drawing_path).stem().string() : output_name);
}

int RunImport(const Options& options) {
  const std::filesystem::path start(options.start_folder);
  // Made absolute from the start folder for reading, while the messages below use the name as
  // typed.
  const std::string drawing = std::filesystem::absolute(start / options.argument_text).string();
  // A named settings file is looked for from the start folder; the default one is a bare name, so
  // it is found in the current folder.
  const std::filesystem::path settings = options.settings_file.empty()
                                             ? std::filesystem::path(kSettingsFileName)
                                             : start / options.settings_file;
  VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
  Program& program = rig.program;
  try {
    ReadSettingsFrom(settings.string(), program.parameters, program.mechanics);
  } catch (const Failure& failure) {
    // Named as typed, as the drawing is.
    const std::string typed =
        options.settings_file.empty() ? std::string(kSettingsFileName) : options.settings_file;
    std::cerr << "orvane: cannot read " << typed << ": " << FailureWords(failure.code(), settings)
              << "\n";
    return kImportCannotRun;
  }
  WallClock clock;
  // Stock, layer, units and Z offset stay as optional as the options hold them, since
  // ImportDrawing has its own defaults for some; the axis height and title are settled here.
  ImportRequest request;
  request.units = options.import_units;
  request.stock_diameter_inches = options.import_stock_inches;
  request.layer = options.import_layer;
  request.axis_y = options.import_axis_y.value_or(0);
  request.z_offset = options.import_z_offset;
  request.title =
      options.import_title.value_or(std::filesystem::path(options.argument_text).stem().string());
  request.date = clock.DateText();

  const std::string name = ImportProjectName(options.argument_text, options.output_file);
  // A name no longer than the extension has nothing in front of it. Tested before the drawing is
  // read, so this refusal costs no work.
  if (name.size() <= kProjectExtension.size()) {
    std::cerr << "orvane: no project name in " << options.argument_text << "; give --output\n";
    return kImportCannotRun;
  }
  const ImportResult result = ImportDrawing(drawing, request, program);
  for (const std::string& note : result.notes) std::cout << "Note: " << note << "\n";
  if (!result.made) {
    // A file that cannot be read at all is said as verify says it.
    std::cerr << "orvane: " << (result.failure_code != 0 ? "cannot read " : "")
              << options.argument_text << ": " << result.error << "\n";
    // Two kinds of failure: a drawing that could not be read at all, and one that was read but
    // whose units or profile were refused.
    return result.unreadable ? kImportCannotRun : kImportRefused;
  }
  // The search ignores case, so a file whose name differs only in its capitals also counts as
  // existing and needs --force.
  if (FindFileIgnoringCase(name) && !options.import_force) {
    std::cerr << "orvane: " << name << " exists; --force replaces it\n";
    return kImportRefused;
  }
  // The check writes on a screen of its own; a screenful holds every line
  // a project of 100 segments is likely to give, else the last of them.
  TextScreen screen;
  Platform platform{screen,      rig.graphics, rig.keyboard, rig.raw_keys, rig.clock,
                    rig.process, rig.machine,  "",           {},           nullptr};
  // The check works on copies in a program of its own, so whatever it does to its tables cannot
  // reach the project saved below, and its screen holds nothing but its own lines.
  Program check(platform);
  check.header = program.header;
  check.segments = program.segments;
  check.parameters = program.parameters;
  check.mechanics = program.mechanics;
  const int faults = CheckDesign(check);
  for (const std::string& line : TextRows(screen)) std::cout << line << "\n";
  // The rules pass some designs the run itself will not cut; say so now,
  // not at the lathe.
  if (faults == 0) {
    // Asked only of a design without faults, and only a warning: the project is still written and
    // the status is unaffected.
    if (const std::optional<std::string> refusal = ProfileRefusal(check)) {
      std::cout << "Warning: " << *refusal << "\n";
    }
  }
  // With --force a faulty design passes this point and is saved.
  if (faults > 0 && !options.import_force) {
    std::cerr << "orvane: " << name << " not written: the design check found faults\n";
    return kImportRefused;
  }
  // SaveProject is given no name of its own, so it has to be set in the program first.
  program.current_file_name = name;
  try {
    SaveProject(program);
  } catch (const Failure& failure) {
    std::cerr << "orvane: cannot write " << name << ": " << FailureWords(failure.code(), name)
              << "\n";
    return kImportCannotRun;
  }
  const int segments = program.header.segment_count;
  std::cout << "Wrote " << name << ": " << segments
            << (segments == 1 ? " segment\n" : " segments\n");
  // A forced write still reports its faults: two faults with --force print the "Wrote" line and
  // return kImportRefused, so a calling script can tell this from a design that passed.
  return faults > 0 ? kImportRefused : kImportWritten;
}

}  // namespace orvane
