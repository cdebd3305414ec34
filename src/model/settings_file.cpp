// Reading and writing the settings file.
#include "model/settings_file.h"

#include <string>

#include "model/item_text.h"
#include "platform/files/directory.h"
#include "platform/files/text_file.h"

namespace orvane {
namespace {

// Loads and stores the parameters and mechanics test values as one item per line, identified by
// position alone. Reading and saving find the file through the same look-up, and the read sequence
// and the array of lines written must stay in step.
constexpr int kStatusRow = 24;
constexpr int kStatusBlanks = 76;
constexpr std::string_view kSavingMessage = " Saving System Parameters";

// The file under whatever case it has on disk, else under its own name.
std::string SettingsPath() {
  // A file stored as ORVN.DEF is found and later rewritten under that spelling, so no second file
  // appears beside it; with no match, a save creates the lower-case name.
  std::optional<std::string> existing = FindFileIgnoringCase(kSettingsFileName);
  return existing ? *existing : std::string(kSettingsFileName);
}

}  // namespace

void ReadSettings(SystemParameters& p, MechanicsTestValues& mechanics) {
  ReadSettingsFrom(SettingsPath(), p, mechanics);
}

void ReadSettingsFrom(const std::string& path, SystemParameters& p,
                      MechanicsTestValues& mechanics) {
  // The built-in test values stand even when the file is missing or ends
  // early, so a later save never writes zeros the mechanics test divides by.
  mechanics = kBuiltInMechanicsTestValues;
  // Values go straight into the caller's structures, so a failure part-way leaves a mix of new and
  // earlier values.
  ItemReader in(path);
  in.Text(p.default_project_title);
  in.Text(p.default_designers_name);
  in.Text(p.default_revision_code);
  in.Real(p.default_part_length);
  in.Real(p.default_part_diameter);
  in.Real(p.default_z_offset);
  in.Real(p.default_stock_diameter);
  in.Text(p.graphics_adaptor);
  in.Integer(p.controller_base_address);
  in.Real(p.maximum_part_length);
  in.Real(p.maximum_part_diameter);
  in.Real(p.x_axis_home_position);
  in.Real(p.z_axis_home_position);
  in.Real(p.maximum_cut_depth);
  in.Integer(p.rapid_traverse_speed);
  in.Integer(p.roughing_cuts_speed);
  in.Integer(p.finishing_cuts_speed);
  in.Integer(p.fast_jog_speed);
  in.Integer(p.slow_jog_speed);
  in.Real(p.screw_pitch);
  in.Integer(p.steps_per_revolution);
  in.Real(mechanics.z_axis_test_distance);
  in.Real(mechanics.x_axis_test_distance);
  in.Real(mechanics.start_speed);
  in.Real(mechanics.speed_change_rate);
  in.Real(mechanics.clear_chuck_distance);
}

void SaveSettings(TextScreen& screen, const SystemParameters& p,
                  const MechanicsTestValues& mechanics) {
  screen.Locate(kStatusRow, 1);
  // Blanks columns 1 to 76 first, since the 25-character message would leave the tail of a longer
  // old text standing.
  screen.Write(std::string(kStatusBlanks, ' '));
  screen.Locate(kStatusRow, 1);
  screen.Write(kSavingMessage);

  // Opens a draft beside the target; if that fails, the exception leaves the existing file
  // untouched.
  TextFileWriter out(SettingsPath());
  // Same order as the reads in ReadSettingsFrom. An entry too many does not compile, but one too
  // few leaves an empty last string that is written as a blank line.
  const std::string lines[kSettingsLines] = {
      TextItemLine(p.default_project_title),
      TextItemLine(p.default_designers_name),
      TextItemLine(p.default_revision_code),
      RealItemLine(p.default_part_length),
      RealItemLine(p.default_part_diameter),
      RealItemLine(p.default_z_offset),
      RealItemLine(p.default_stock_diameter),
      TextItemLine(p.graphics_adaptor),
      IntegerItemLine(p.controller_base_address),
      RealItemLine(p.maximum_part_length),
      RealItemLine(p.maximum_part_diameter),
      RealItemLine(p.x_axis_home_position),
      RealItemLine(p.z_axis_home_position),
      RealItemLine(p.maximum_cut_depth),
      IntegerItemLine(p.rapid_traverse_speed),
      IntegerItemLine(p.roughing_cuts_speed),
      IntegerItemLine(p.finishing_cuts_speed),
      IntegerItemLine(p.fast_jog_speed),
      IntegerItemLine(p.slow_jog_speed),
      RealItemLine(p.screw_pitch),
      IntegerItemLine(p.steps_per_revolution),
      RealItemLine(mechanics.z_axis_test_distance),
      RealItemLine(mechanics.x_axis_test_distance),
      RealItemLine(mechanics.start_speed),
      RealItemLine(mechanics.speed_change_rate),
      RealItemLine(mechanics.clear_chuck_distance),
  };
  for (const std::string& line : lines) out.WriteLine(line);
  // Flushes the buffered lines and renames the draft over the target. Without this call the
  // writer's destructor deletes the draft and nothing is saved.
  out.Commit();
}

}  // namespace orvane
