// Fuzzing the key script parser: any bytes as a script. A script is either
// parsed or refused with a KeyScriptError whose message names a line of the
// script and stays on one line; parsed waits and holds last zero or more
// seconds, and a picture item always names a file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  using fuzz::Require;
  const std::string_view script = fuzz::BytesOf(data, size);
  try {
    const std::vector<ScriptItem> items = ParseKeyScript(script);
    Require(items.size() <= script.size(), "every item comes from at least one byte");
    for (const ScriptItem& item : items) {
      if (item.kind == ScriptItemKind::kWait || item.kind == ScriptItemKind::kHold) {
        Require(std::isfinite(item.seconds) && item.seconds >= 0,
                "seconds are finite, not negative");
      }
      if (item.kind == ScriptItemKind::kGraphics || item.kind == ScriptItemKind::kStock) {
        Require(!item.file.empty(), "a picture names its file");
      }
    }
  } catch (const KeyScriptError& error) {
    const std::string message = error.what();
    constexpr std::string_view kLead = "key script line ";
    Require(message.starts_with(kLead), "a refusal names the line");
    const long line = std::stol(message.substr(kLead.size()));
    const auto lines = static_cast<long>(std::count(script.begin(), script.end(), '\n')) + 1;
    Require(line >= 1 && line <= lines, "the line named is one of the script's");
    Require(message.find_first_of("\r\n") == std::string::npos, "a refusal is one line");
  }
  return 0;
}
