// The load, save and clear dialogs.
#include "storage/project_dialogs.h"

#include <string>

#include "model/segment_table.h"
#include "platform/failure.h"
#include "platform/input/line_input.h"
#include "platform/text/upper_case.h"
#include "storage/file_chooser.h"
#include "storage/project_file.h"

namespace orvane {
namespace {

constexpr std::string_view kLoadAccept = " or <RETURN> to accept <";
constexpr std::string_view kSaveAccept = " or press RETURN to accept <";
constexpr std::string_view kAcceptEnd = ">";
constexpr std::string_view kNoDefault = ": ";
constexpr std::string_view kSaving = "Saving: ";

bool AsksForList(const std::string& name) { return name == "?" || name == "/"; }

// The prompt, with the current file name offered as the default.
void WriteNamePrompt(TextScreen& screen, std::string_view prompt, std::string_view accept,
                     const std::string& current) {
  screen.Write(prompt);
  if (current.empty()) {
    screen.Write(kNoDefault);
  } else {
    screen.Write(std::string(accept) + current + std::string(kAcceptEnd));
  }
}

std::string TrimmedName(const std::string& slot) {
  std::size_t end = slot.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : slot.substr(0, end + 1);
}

}  // namespace

void LoadDialog(Program& program) {
  TextScreen& screen = program.platform.screen;
  Keyboard& keyboard = program.platform.keyboard;
  WriteNamePrompt(screen, kLoadPrompt, kLoadAccept, program.current_file_name);
  std::string before_list = program.current_file_name;
  std::string typed = InputText(screen, keyboard, "");
  if (!typed.empty()) program.current_file_name = typed;
  if (AsksForList(program.current_file_name)) {
    std::string chosen;
    switch (RunFileChooser(screen, keyboard, chosen)) {
      case ChooserResult::kCancelled:
        // Nothing was chosen, so nothing of the old state changes.
        program.current_file_name = before_list;
        return;
      case ChooserResult::kChosen:
        // A listed name that normalising would turn into another one (a
        // long name, a hyphen) would open, or later overwrite, a different
        // project: refused before the project in memory is touched.
        if (!IsProjectFileName(TrimmedName(chosen))) Fail(kErrBadFileName);
        program.current_file_name = chosen;
        break;
      case ChooserResult::kNoFiles:
        break;
    }
  }
  LoadProject(program);
}

void SaveDialog(Program& program) {
  TextScreen& screen = program.platform.screen;
  Keyboard& keyboard = program.platform.keyboard;
  if (program.header.segment_count == 0) {
    // Whatever is typed is ignored, so any line is taken.
    screen.Write(kNoSegmentsPrompt);
    EditLine(screen, keyboard);
    return;
  }
  WriteNamePrompt(screen, kSavePrompt, kSaveAccept, program.current_file_name);
  std::string typed = InputText(screen, keyboard, "");
  if (!typed.empty()) program.current_file_name = typed;
  NormalizeProjectName(program.current_file_name);
  screen.WriteLine(std::string(kSaving) + program.current_file_name);
  SaveProject(program);
}

void ClearDialog(Program& program) {
  TextScreen& screen = program.platform.screen;
  screen.Write(kClearQuestion);
  std::string answer = UpperCase(KeyText(program.platform.keyboard.WaitKey()));
  screen.Write(answer);
  if (answer != "Y") return;
  program.current_file_name.clear();
  ClearSegments(program.header, program.segments);
}

void LoadNamedProject(Program& program, std::string_view name) {
  program.current_file_name = std::string(name);
  LoadProject(program);
}

}  // namespace orvane
