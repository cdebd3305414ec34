// The error table and the error screen.
#include "frame/error_screen.h"

#include <array>
#include <utility>

#include "platform/graphics/display_mode.h"
#include "platform/input/wait_any_key.h"
#include "platform/numbers/number_text.h"

namespace orvane {
namespace {

// The size 43 must match the rows: one row too many does not compile, while one too few leaves a
// last entry with code 0 and no text.
constexpr std::array<std::pair<int, std::string_view>, 43> kErrorMessages{{
    {2, "SYNTAX"},
    {3, "RETURN WITHOUT GOSUB"},
    {4, "OUT OF DATA"},
    {5, "ILLEGAL FUNCTION CALL... check graphics adaptor setting"},
    {6, "OVERFLOW"},
    {7, "OUT OF MEMORY"},
    {9, "SUBSCRIPT OUT OF RANGE"},
    {10, "REDIMENSIONED ARRAY"},
    {11, "DIVISION BY ZERO"},
    {13, "TYPE MISMATCH"},
    {14, "OUT OF STRING SPACE"},
    {16, "STRING FORMULA TOO COMPLEX"},
    {19, "NO RESUME"},
    {20, "RESUME WITHOUT ERROR"},
    {24, "DEVICE TIMEOUT"},
    {25, "DEVICE FAULT"},
    {27, "OUT OF PAPER"},
    {39, "CASE ELSE EXPECTED"},
    {40, "VARIABLE REQUIRED"},
    {50, "FIELD OVERFLOW"},
    {51, "INTERNAL"},
    {52, "BAD FILE NAME OR NUMBER"},
    {53, "FILE NOT FOUND"},
    {54, "BAD FILE MODE"},
    {55, "FILE ALREADY OPEN"},
    {56, "FIELD STATEMENT ACTIVE"},
    {57, "DEVICE I/O"},
    {58, "FILE ALREADY EXISTS"},
    {59, "BAD RECORD LENGTH"},
    {61, "DISK FULL"},
    {62, "INPUT PAST END OF FILE"},
    {63, "BAD RECORD NUMBER"},
    {64, "BAD FILE NAME"},
    {67, "TOO MANY FILES"},
    {68, "DEVICE UNAVAILABLE"},
    {69, "COM BUFFER OVERFLOW"},
    {70, "PERMISSION DENIED"},
    {71, "DISK NOT READY"},
    {72, "DISK MEDIA ERROR"},
    {73, "ADVANCED FEATURE UNAVAILABLE"},
    {74, "RENAME ACROSS DISKS"},
    {75, "PATH/FILE ACCESS"},
    {76, "PATH NOT FOUND"},
}};

// Written straight after the message, with its blanks as the only separators: code 53 reads FILE
// NOT FOUND ERROR, then CODE #: 53.
constexpr std::string_view kErrorCodeLabel = " ERROR     CODE #: ";

}  // namespace

std::string_view ErrorMessage(int code) {
  for (const auto& [number, message] : kErrorMessages) {
    if (number == code) return message;
  }
  // For a code without a row, such as 8, the error screen still shows the label and the number.
  return {};
}

void ErrorScreen(Program& program, int code) {
  TextScreen& screen = program.platform.screen;
  // The failure may have struck while a drawing was on the screen, so the text mode comes before
  // any writing.
  SwitchToTextMode(program.platform);
  // The menu and the parameter form narrow the window to 24 rows; at full height the clear reaches
  // row 25 too.
  screen.SetTextWindow(1, kScreenRows);
  screen.ClearWindow();
  screen.Locate(1, 1);
  screen.Write(ErrorMessage(code));
  screen.Write(kErrorCodeLabel);
  screen.WriteLine(BareNumberText(code));
  screen.WriteLine();
  // The next menu pass clears the screen, so without this wait the message would vanish unread.
  WaitAnyKey(screen, program.platform.keyboard);
}

}  // namespace orvane
