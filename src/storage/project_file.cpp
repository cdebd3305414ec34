// Reading and writing project files.
#include "storage/project_file.h"

#include <algorithm>
#include <optional>

#include "model/item_text.h"
#include "model/segment_table.h"
#include "platform/failure.h"
#include "platform/files/directory.h"
#include "platform/files/text_file.h"
#include "platform/text/upper_case.h"

namespace orvane {
namespace {

constexpr std::string_view kLoading = "Loading: ";

bool IsNameCharacter(char c) {
  char upper = UpperCaseLetter(c);
  return (upper >= 'A' && upper <= 'Z') || (c >= '0' && c <= '9');
}

// The file under whatever case it has on disk, else the normalised name.
// A name without a base (".PRJ") names no project.
std::string ProjectPath(const std::string& name) {
  // A typed "?" normalises to ".PRJ", four characters and no base, so it stops here before any
  // file is looked up or created.
  if (name.size() <= kProjectExtension.size()) Fail(kErrBadFileName);
  // Load and save both come through here, so a project stored as "shaft.prj" is read and later
  // replaced under that spelling, not joined by a second "SHAFT.PRJ".
  std::optional<std::string> existing = FindFileIgnoringCase(name);
  return existing ? *existing : name;
}

// Items carry no labels and are known by position alone, so this order must match the nine lines
// SaveProject writes first.
void ReadHeader(ItemReader& in, ProjectHeader& header) {
  in.Text(header.title);
  in.Text(header.date);
  in.Text(header.designers_name);
  in.Text(header.revision);
  in.Real(header.part_length);
  in.Real(header.part_diameter);
  // The file holds diameters only; each radius is derived on reading, so a diameter of 2.5 gives
  // 1.25.
  header.part_radius = header.part_diameter / 2;
  in.Real(header.z_offset);
  in.Real(header.stock_diameter);
  header.stock_radius = header.stock_diameter / 2;
  in.Integer(header.segment_count);
}

// Takes seven items per segment, in the order of SaveProject's loop; one item more or less would
// shift every later segment.
void ReadSegment(ItemReader& in, Segment& segment) {
  in.Integer(segment.type);
  in.Real(segment.z0);
  in.Real(segment.x0);
  in.Real(segment.z1);
  in.Real(segment.x1);
  in.Real(segment.radius);
  in.Text(segment.remarks);
}

}  // namespace

std::string NormalizedProjectName(std::string_view name) {
  std::string result;
  for (std::size_t i = 0; i < name.size() && i < kMaxProjectBaseName; ++i) {
    // The first other character ends the name instead of being skipped, so "shaft.prj" stops at
    // the point and gets the extension anew, and a path separator cuts off all that follows it.
    if (!IsNameCharacter(name[i])) break;
    result.push_back(name[i]);
  }
  result += kProjectExtension;
  return result;
}

void NormalizeProjectName(std::string& current_file_name) {
  current_file_name = NormalizedProjectName(current_file_name);
}

bool IsProjectFileName(std::string_view name) {
  std::size_t point = name.find('.');
  if (point == std::string_view::npos || point == 0 || point > kMaxProjectBaseName) return false;
  if (!std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(point),
                   IsNameCharacter)) {
    return false;
  }
  // The tail runs from the first point, so "A.B.PRJ" is compared as ".B.PRJ" and refused.
  return UpperCase(name.substr(point)) == kProjectExtension;
}

ItemReader OpenProjectFile(TextScreen& screen, std::string& name) {
  NormalizeProjectName(name);
  screen.WriteLine(std::string(kLoading) + name);
  return ItemReader(ProjectPath(name));
}

void ReadProject(Program& program, ItemReader& in) {
  ProjectHeader& header = program.header;
  ClearSegments(header, program.segments);
  ReadHeader(in, header);
  int declared = header.segment_count;
  // Rows the read may not reach must not keep another project's values
  // inside the new count, or a later save would mix the two.
  int slots = std::min(declared, kMaxSegments);
  // With 5 declared and a file that ends after 2 segments, rows 3 to 5 stay blank. A count of zero
  // or below clears and reads no rows.
  for (int k = 1; k <= slots; ++k) SegmentAt(program.segments, k) = Segment{};
  for (int k = 1; k <= declared; ++k) {
    // An oversized count fails only after the table has been filled; the count is first lowered to
    // kMaxSegments so that it matches the rows held.
    if (k > kMaxSegments) {
      header.segment_count = kMaxSegments;
      Fail(kErrSubscriptOutOfRange);
    }
    ReadSegment(in, SegmentAt(program.segments, k));
  }
}

void LoadProject(Program& program) {
  ItemReader in = OpenProjectFile(program.platform.screen, program.current_file_name);
  ReadProject(program, in);
}

void SaveProject(Program& program) {
  const ProjectHeader& header = program.header;
  TextFileWriter out(ProjectPath(program.current_file_name));
  out.WriteLine(TextItemLine(header.title));
  out.WriteLine(TextItemLine(header.date));
  out.WriteLine(TextItemLine(header.designers_name));
  out.WriteLine(TextItemLine(header.revision));
  out.WriteLine(RealItemLine(header.part_length));
  out.WriteLine(RealItemLine(header.part_diameter));
  out.WriteLine(RealItemLine(header.z_offset));
  out.WriteLine(RealItemLine(header.stock_diameter));
  // The count written and the rows that follow must agree, so both use the clamped value: a
  // negative count is saved as 0 with no rows.
  int count = std::clamp<int>(header.segment_count, 0, kMaxSegments);
  out.WriteLine(IntegerItemLine(static_cast<std::int16_t>(count)));
  for (int k = 1; k <= count; ++k) {
    const Segment& segment = SegmentAt(program.segments, k);
    out.WriteLine(IntegerItemLine(segment.type));
    out.WriteLine(RealItemLine(segment.z0));
    out.WriteLine(RealItemLine(segment.x0));
    out.WriteLine(RealItemLine(segment.z1));
    out.WriteLine(RealItemLine(segment.x1));
    out.WriteLine(RealItemLine(segment.radius));
    out.WriteLine(TextItemLine(segment.remarks));
  }
  out.Commit();
}

}  // namespace orvane
