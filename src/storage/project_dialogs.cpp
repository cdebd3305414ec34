// The load, save and clear dialogs.
#include "storage/project_dialogs.h"

#include <string>

#include "model/segment_table.h"
#include "platform/failure.h"
#include "platform/files/directory.h"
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
constexpr std::string_view kReplaceQuestion = " exists: replace it?(Y/N)";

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

// Whether saving under what was typed would silently replace a project
// other than the one in memory: the file-name rule cut the typed text
// ("SHAFT-v2" became SHAFT.PRJ), and a file of that name exists that is not
// the current file. A name typed exactly is the operator's own choice.
bool WouldReplaceAnotherProject(const std::string& typed, const std::string& name,
                                const std::string& current) {
  const bool typed_exactly =
      IsProjectFileName(typed) || IsProjectFileName(typed + std::string(kProjectExtension));
  if (typed_exactly || name.size() <= kProjectExtension.size()) return false;
  if (!current.empty() && UpperCase(NormalizedProjectName(current)) == UpperCase(name)) {
    return false;
  }
  return FindFileIgnoringCase(name).has_value();
}

// Asks before replacing; only Y goes on.
bool ConfirmReplace(TextScreen& screen, Keyboard& keyboard, const std::string& name) {
  screen.Write(name + std::string(kReplaceQuestion));
  std::string answer = UpperCase(KeyText(keyboard.WaitKey()));
  screen.WriteLine(answer);
  return answer == "Y";
}

}  // namespace

void LoadDialog(Program& program) {
  TextScreen& screen = program.platform.screen;
  Keyboard& keyboard = program.platform.keyboard;
  WriteNamePrompt(screen, kLoadPrompt, kLoadAccept, program.current_file_name);
  const std::string typed = InputText(screen, keyboard, "");
  std::string name = typed.empty() ? program.current_file_name : typed;
  if (AsksForList(name)) {
    std::string chosen;
    switch (RunFileChooser(screen, keyboard, chosen)) {
      case ChooserResult::kCancelled:
        return;  // nothing was chosen, so nothing of the old state changes
      case ChooserResult::kChosen:
        // A listed name that normalising would turn into another one (a
        // long name, a hyphen) would open, or later overwrite, a different
        // project: refused before the project in memory is touched.
        if (!IsProjectFileName(TrimmedName(chosen))) Fail(kErrBadFileName);
        name = chosen;
        break;
      case ChooserResult::kNoFiles:
        break;
    }
  }
  // A typo must not cost the project in memory: it and its name change only
  // once the file has opened.
  ItemReader in = OpenProjectFile(screen, name);
  program.current_file_name = name;
  ReadProject(program, in);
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
  const std::string typed = InputText(screen, keyboard, "");
  if (!typed.empty()) {
    const std::string name = NormalizedProjectName(typed);
    if (WouldReplaceAnotherProject(typed, name, program.current_file_name) &&
        !ConfirmReplace(screen, keyboard, name)) {
      return;
    }
    program.current_file_name = name;
  }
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
