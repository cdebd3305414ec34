// Key scripts: the text that drives a headless run. Characters are typed as
// they stand (a non-ASCII character as its code page 437 code); line breaks
// are ignored; angle brackets name keys and actions:
//   <Enter> <Esc> <Bksp> <Tab> <Up> <Down> <Left> <Right> <PgUp> <PgDn>
//   <Home> <End> <Ins> <Del> <F1>..<F10> <KP+> <KP-> <Ctrl-A>..<Ctrl-Z>
//   <lt>                 a literal "<"
//   <press NAME>         a physical press and release of a key
//   <hold NAME SECONDS>  a physical press, released SECONDS later
//   <wait SECONDS>       holds the script for that much machine time
//   <screen>             a screen dump
//   <attributes>         a dump of the attribute bytes
//   <status>             the line below the screen as it stands (the tool's
//                        position while the machine moves)
//   <graphics FILE>      the graphics screen as a PNG picture in FILE
//   <stock FILE>         the simulated lathe's stock judged against the
//                        project (the report goes with the dumps) and drawn
//                        beside it as a PNG picture in FILE
// NAME is a name above without brackets, Space, or one character (c, +, -).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key.h"
#include "platform/keys/key_names.h"

namespace orvane {

enum class ScriptItemKind {
  kKey,
  kPress,
  kHold,
  kWait,
  kScreen,
  kAttributes,
  kGraphics,
  kStock,
  kStatus
};

struct ScriptItem {
  ScriptItemKind kind = ScriptItemKind::kKey;
  Key key{};                             // kKey, kPress, kHold
  std::uint8_t set1_code = kNoSet1Code;  // the physical key, where there is one
  double seconds = 0.0;                  // kHold, kWait
  std::string file;                      // kGraphics, kStock: where the picture goes
  friend bool operator==(const ScriptItem&, const ScriptItem&) = default;
};

// A script that cannot be run; the message names the text and its line.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<ScriptItem> ParseKeyScript(std::string_view script);

}  // namespace orvane
