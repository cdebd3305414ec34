// Start-up: the steps before the first pass of the main menu.
#include "frame/start_up.h"

#include "frame/main_menu.h"
#include "model/settings_file.h"
#include "platform/text/upper_case.h"
#include "storage/project_dialogs.h"

namespace orvane {
namespace {

constexpr std::size_t kShortestProjectName = 2;

// Settings, header, command-line project. A failure here skips the rest: the
// error screen then resumes at the menu.
void StartUpSteps(Program& program) {
  ReadSettings(program.parameters, program.mechanics);
  FillHeaderFromDefaults(program);
  std::string name = StartUpProjectName(program.platform.argument_text);
  if (!name.empty()) LoadNamedProject(program, name);
}

}  // namespace

std::string StartUpProjectName(std::string_view argument_text) {
  std::size_t first = argument_text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string name = UpperCase(argument_text.substr(first));
  if (name.size() < kShortestProjectName) return {};
  return name;
}

void FillHeaderFromDefaults(Program& program) {
  const SystemParameters& p = program.parameters;
  ProjectHeader& header = program.header;
  header.title = p.default_project_title;
  header.date = program.platform.clock.DateText();
  header.designers_name = p.default_designers_name;
  header.revision = p.default_revision_code;
  header.part_length = p.default_part_length;
  header.part_diameter = p.default_part_diameter;
  header.part_radius = p.default_part_diameter / 2;
  header.z_offset = p.default_z_offset;
  header.stock_diameter = p.default_stock_diameter;
  header.stock_radius = p.default_stock_diameter / 2;
}

void StartUp(Program& program) { ShowMainMenu(program, StartUpSteps); }

}  // namespace orvane
