// The system-parameter form: its 21 lines as one table (letter, label, how
// the value is shown and stored, and the field it belongs to), the drawing of
// the form from that table, and the loop of letter, value and store.
#include "frame/parameter_form.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "model/derived_values.h"
#include "model/settings_file.h"
#include "platform/failure.h"
#include "platform/input/line_input.h"
#include "platform/keys/key.h"
#include "platform/keys/keyboard.h"
#include "platform/numbers/number_reading.h"
#include "platform/numbers/number_text.h"
#include "platform/text/upper_case.h"

namespace orvane {
namespace {

// How a parameter's value is shown on its line and stored from the typed
// text.
enum class ParameterKind {
  kText,        // shown and stored as typed
  kAdaptor,     // a text, stored in capitals and only as one of the adaptor names
  kMaskedReal,  // the numeric value, shown in the value mask
  kPlainReal,   // the numeric value, shown as a plain number
  kInteger,     // the numeric value rounded to an integer, shown as a plain number
  kAddress,     // an integer, shown as a plain number and in hexadecimal
};

struct ParameterLine {
  char letter;
  std::string_view label;
  ParameterKind kind;
  std::string SystemParameters::*text = nullptr;      // kText, kAdaptor
  double SystemParameters::*real = nullptr;           // kMaskedReal, kPlainReal
  std::int16_t SystemParameters::*integer = nullptr;  // kInteger, kAddress
};

constexpr char kFirstLetter = 'A';
constexpr char kLastLetter = 'U';
constexpr int kParameterCount = kLastLetter - kFirstLetter + 1;

using P = SystemParameters;
using K = ParameterKind;

constexpr std::array<ParameterLine, kParameterCount> kParameterLines{{
    {'A', " A. Default Project Title_______________", K::kText, &P::default_project_title},
    {'B', " B. Default Designer's Name_____________", K::kText, &P::default_designers_name},
    {'C', " C. Default Revision code_______________", K::kText, &P::default_revision_code},
    {'D', " D. Default Part Length_________________", K::kMaskedReal, nullptr,
     &P::default_part_length},
    {'E', " E. Default Part Diameter_______________", K::kMaskedReal, nullptr,
     &P::default_part_diameter},
    {'F', " F. Default Z Offset____________________", K::kMaskedReal, nullptr,
     &P::default_z_offset},
    {'G', " G. Default Stock Diameter______________", K::kMaskedReal, nullptr,
     &P::default_stock_diameter},
    {'H', " H. Graphics Adaptor (CGA,HGA,EGA,VGA)__", K::kAdaptor, &P::graphics_adaptor},
    {'I', " I. Controller Base Address_____________", K::kAddress, nullptr, nullptr,
     &P::controller_base_address},
    {'J', " J. Maximum Part Length_________________", K::kMaskedReal, nullptr,
     &P::maximum_part_length},
    {'K', " K. Maximum Part Diameter_______________", K::kMaskedReal, nullptr,
     &P::maximum_part_diameter},
    {'L', " L. X-axis Home (+) Position____________", K::kMaskedReal, nullptr,
     &P::x_axis_home_position},
    {'M', " M. Z-axis Home (-) Position____________", K::kMaskedReal, nullptr,
     &P::z_axis_home_position},
    {'N', " N. Maximum Cut Depth___________________", K::kMaskedReal, nullptr,
     &P::maximum_cut_depth},
    {'O', " O. Rapid Traverse Speed (Steps/Sec)____", K::kInteger, nullptr, nullptr,
     &P::rapid_traverse_speed},
    {'P', " P. Roughing Cuts' Speed (Steps/Sec)____", K::kInteger, nullptr, nullptr,
     &P::roughing_cuts_speed},
    {'Q', " Q. Finishing Cuts' Speed (Steps/Sec)___", K::kInteger, nullptr, nullptr,
     &P::finishing_cuts_speed},
    {'R', " R. Fast Jog Speed (Steps/Sec)__________", K::kInteger, nullptr, nullptr,
     &P::fast_jog_speed},
    {'S', " S. Slow Jog Speed (Steps/Sec)__________", K::kInteger, nullptr, nullptr,
     &P::slow_jog_speed},
    {'T', " T. Screw Pitch (Threads/in)____________", K::kPlainReal, nullptr, &P::screw_pitch},
    {'U', " U. Steps Per Revolution________________", K::kInteger, nullptr, nullptr,
     &P::steps_per_revolution},
}};

// Every value starts in the column after its label.
constexpr std::size_t kLabelWidth = 40;
constexpr int kValueColumn = static_cast<int>(kLabelWidth) + 1;
constexpr std::size_t kValueWidth = static_cast<std::size_t>(kScreenColumns - kValueColumn + 1);

// The table is checked when it is compiled: the letters run from A in order,
// each label is as wide as the value column needs and names its letter, and
// each line has exactly the field its kind stores into, so no line can
// store through an empty member pointer.
constexpr bool TableIsSound() {
  for (std::size_t i = 0; i < kParameterLines.size(); ++i) {
    const ParameterLine& line = kParameterLines[i];
    if (line.letter != static_cast<char>(kFirstLetter + static_cast<int>(i))) return false;
    if (line.label.size() != kLabelWidth || line.label[1] != line.letter) return false;
    const bool text = line.kind == K::kText || line.kind == K::kAdaptor;
    const bool real = line.kind == K::kMaskedReal || line.kind == K::kPlainReal;
    const bool integer = line.kind == K::kInteger || line.kind == K::kAddress;
    if (text != (line.text != nullptr) || real != (line.real != nullptr) ||
        integer != (line.integer != nullptr)) {
      return false;
    }
  }
  return true;
}
static_assert(TableIsSound());

constexpr int kTitleRow = 1;
constexpr int kTitleColumn = 20;
constexpr int kFirstParameterRow = 3;
constexpr int kPromptRow = 24;  // the last row of the text window; row 25 is left to status lines
constexpr std::size_t kPromptBlanks = 76;

constexpr std::string_view kTitle = "      SYSTEM PARAMETERS";
constexpr std::string_view kChoosePrompt =
    " Choose Parameter (A-U) or Press <ESC> to save & exit: ";
constexpr std::string_view kChangeWord = "Change ";
constexpr std::string_view kToPrompt = " To: ";
constexpr std::string_view kInvalidEntry = "INVALID ENTRY";
constexpr std::string_view kValueMask = "##.###";
constexpr std::string_view kHexOpening = "   [HEX:";
constexpr std::string_view kHexClosing = "]";

// Line 1..21; anything else fails with code 9.
const ParameterLine& LineOf(int number) {
  if (number < 1 || number > kParameterCount) Fail(kErrSubscriptOutOfRange);
  return kParameterLines[static_cast<std::size_t>(number - 1)];
}

std::string ValueText(const SystemParameters& parameters, const ParameterLine& line) {
  switch (line.kind) {
    case K::kText:
    case K::kAdaptor:
      return parameters.*line.text;
    case K::kMaskedReal:
      return MaskedNumberText(parameters.*line.real, kValueMask);
    case K::kPlainReal:
      return BareNumberText(parameters.*line.real);
    case K::kInteger:
      return BareNumberText(parameters.*line.integer);
    case K::kAddress: {
      const std::int16_t address = parameters.*line.integer;
      return BareNumberText(address) + std::string(kHexOpening) + HexText(address) +
             std::string(kHexClosing);
    }
  }
  return {};
}

void DrawForm(TextScreen& screen, const SystemParameters& parameters) {
  screen.ClearWindow();
  screen.Locate(kTitleRow, kTitleColumn);
  screen.Write(kTitle);
  for (int number = 1; number <= kParameterCount; ++number) {
    const ParameterLine& line = LineOf(number);
    screen.Locate(kFirstParameterRow + number - 1, 1);
    screen.Write(line.label);
    // A long text is cut at the screen's edge: wrapped, its tail would be
    // left standing beside the values of the rows below.
    screen.Write(ValueText(parameters, line).substr(0, kValueWidth));
  }
  screen.Locate(kPromptRow, 1);
  screen.Write(kChoosePrompt);
}

// Stores the typed text in the line's field; false when it is no value the
// field may take and must be typed again. A number out of range fails with
// code 6 and leaves the field as it was.
bool StoreValue(SystemParameters& parameters, const ParameterLine& line, const std::string& typed) {
  switch (line.kind) {
    case K::kText:
      parameters.*line.text = typed;
      return true;
    case K::kAdaptor: {
      std::string name = UpperCase(typed);
      if (!IsGraphicsAdaptorName(name)) return false;
      parameters.*line.text = std::move(name);
      return true;
    }
    case K::kMaskedReal:
    case K::kPlainReal:
      parameters.*line.real = NumericValue(typed);
      return true;
    case K::kInteger:
    case K::kAddress:
      parameters.*line.integer = ToInteger(NumericValue(typed));
      return true;
  }
  return true;
}

// Asks for the value on the prompt row: "Change X To: ". The value is read
// as a text, so a number may have anything behind it; the number reading
// takes what it can.
std::string AskValue(TextScreen& screen, Keyboard& keyboard, char letter) {
  screen.Locate(kPromptRow, 1);
  screen.Write(std::string(kPromptBlanks, ' '));
  screen.Locate(kPromptRow, 1);
  screen.Write(std::string(kChangeWord) + letter);
  return InputText(screen, keyboard, kToPrompt);
}

}  // namespace

void EditSystemParameters(Program& program) {
  TextScreen& screen = program.platform.screen;
  Keyboard& keyboard = program.platform.keyboard;
  SystemParameters& parameters = program.parameters;
  // Set as soon as a letter is chosen, even if the same value is typed again.
  bool changed = false;

  screen.SetTextWindow(1, kScreenRows);
  screen.ClearWindow();
  screen.SetTextWindow(1, kPromptRow);
  for (;;) {
    DrawForm(screen, parameters);
    const Key key = keyboard.WaitKey();
    if (key.extended()) continue;
    if (key.character == kKeyEsc) {
      if (changed) SaveSettings(screen, parameters, program.mechanics);
      return;
    }
    const char letter = UpperCaseLetter(static_cast<char>(key.character));
    const int number = letter - kFirstLetter + 1;
    if (number < 1 || number > kParameterCount) continue;

    const ParameterLine& line = LineOf(number);
    screen.Write(std::string(1, line.letter));
    changed = true;
    while (!StoreValue(parameters, line, AskValue(screen, keyboard, line.letter))) {
      screen.WriteLine(kInvalidEntry);
    }
  }
}

}  // namespace orvane
