// Formatting a recorded run as G-code.
#include "machining/gcode_writer.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "geometry/transforms.h"
#include "machining/verification.h"

namespace orvane {
namespace {

constexpr int kDecimals = 4;
constexpr double kSecondsPerMinute = 60;
constexpr std::size_t kNumberTextSize = 64;
constexpr std::size_t kCommentMarks = 2;  // the parentheses around a comment

// A comment of text; parentheses inside would end it early, so they become
// brackets. GRBL's lines are cut to its buffer.
std::string Comment(std::string_view text, GcodeDialect dialect) {
  std::string body;
  for (const char c : text) {
    if (c == '(') {
      body += '[';
    } else if (c == ')') {
      body += ']';
    } else if (static_cast<unsigned char>(c) >= ' ') {
      body += c;
    }
  }
  if (dialect == GcodeDialect::kGrbl && body.size() + kCommentMarks > kGrblMaxLineLength) {
    body.resize(kGrblMaxLineLength - kCommentMarks);
  }
  return "(" + body + ")";
}

// Inches per minute of a step rate on both axes' screws.
double FeedOf(const SystemParameters& parameters, double steps_per_second) {
  return steps_per_second * kSecondsPerMinute / InchesToSteps(parameters, 1);
}

}  // namespace

std::string GcodeNumber(double value) {
  char text[kNumberTextSize];
  std::snprintf(text, sizeof text, "%.*f", kDecimals, value);
  std::string out(text);
  // -0.00004 prints as -0.0000; a controller reads both the same, a person
  // reading it wonders.
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

std::vector<std::string> GcodeLines(const ProjectHeader& header, const SystemParameters& parameters,
                                    const std::vector<RunEvent>& events, GcodeDialect dialect) {
  const double start_z = PartStartZ(header);
  std::vector<std::string> lines;
  const auto comment = [&](std::string_view text) { lines.push_back(Comment(text, dialect)); };
  comment("Title: " + header.title);
  comment("Designer: " + header.designers_name + ", date: " + header.date +
          ", revision: " + header.revision);
  comment("Inches, absolute. X is the radius of the tool tip from the spindle axis");
  comment("Z 0 is the part's start face; Z runs along the part to its length");
  comment("Stock diameter " + GcodeNumber(header.stock_diameter) + ", part diameter " +
          GcodeNumber(header.part_diameter) + ", part length " + GcodeNumber(header.part_length));
  comment("The tool tip is taken as a point: no nose radius compensation");
  comment("Start the spindle before running: this program has no S or M3");
  lines.push_back(dialect == GcodeDialect::kLinuxCnc ? "G20 G90 G18 G8" : "G20 G90 G18");

  std::optional<double> feed;  // the F word in force
  for (const RunEvent& event : events) {
    if (!event.phase.empty()) {
      comment(event.phase);
      continue;
    }
    const ObservedMove& move = event.move;
    const std::string x = "X" + GcodeNumber(move.machine_x);
    const std::string z = "Z" + GcodeNumber(move.machine_z - start_z);
    if (move.kind == MoveKind::kHoming) {
      // The switches are met X first, then Z, as the homing drives them.
      comment("Home: X, then Z");
      lines.push_back("G0 " + x);
      lines.push_back("G0 " + z);
      continue;
    }
    std::string line = "G1 " + x + " " + z;
    const std::string rate = GcodeNumber(FeedOf(parameters, move.rate_steps_per_second));
    if (!feed || GcodeNumber(*feed) != rate) {
      line += " F" + rate;
      feed = FeedOf(parameters, move.rate_steps_per_second);
    }
    lines.push_back(line);
  }
  lines.push_back("M2");
  return lines;
}

}  // namespace orvane
