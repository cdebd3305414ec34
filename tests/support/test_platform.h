// A platform for tests: a real text screen, keys typed from a list, a virtual
// clock and a process that records what it was asked to run. When the keys
// are used up the next read throws KeysUsedUp, which ends a menu loop.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "model/records.h"
#include "platform/graphics/framebuffer.h"
#include "platform/headless/key_script.h"
#include "platform/keys/keyboard.h"
#include "platform/ports/idle_ports.h"
#include "platform/text/text_screen.h"

namespace orvane::testing {

struct KeysUsedUp {};

class ListedKeys final : public Keyboard {
 public:
  // Characters as they stand; extended keys are added with Extended().
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
  }
  void Press(const Key& key) { keys_.push_back(key); }
  // Keys written as in a key script ("12<Enter><PgDn>"); only its keys.
  void Script(std::string_view script) {
    for (const ScriptItem& item : ParseKeyScript(script)) {
      if (item.kind == ScriptItemKind::kKey) keys_.push_back(item.key);
    }
  }
  bool Empty() const { return keys_.empty(); }

  std::optional<Key> TakeKey() override {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  Key WaitKey() override {
    if (keys_.empty()) throw KeysUsedUp{};
    return *TakeKey();
  }

 private:
  std::deque<Key> keys_;
};

// Records how often the interpreter was run and the screen's rows 1..3 at
// that moment.
class RecordingProcess final : public Process {
 public:
  explicit RecordingProcess(const TextScreen& screen) : screen_(screen) {}
  void RunCommandInterpreter() override;
  int runs = 0;
  std::string rows_at_run;

 private:
  const TextScreen& screen_;
};

struct TestPlatform {
  TextScreen screen;
  Framebuffer graphics;
  ListedKeys keys;
  RawKeys raw_keys;
  VirtualClock clock;
  RecordingProcess process{screen};
  // A card tests can put in place; an idle one until they do.
  class SwitchablePorts final : public Ports {
   public:
    std::uint8_t In(std::uint16_t port) override { return target->In(port); }
    void Out(std::uint16_t port, std::uint8_t value) override { target->Out(port, value); }
    IdlePorts idle;
    Ports* target = &idle;
  } ports;
  Platform platform{screen, graphics, keys, raw_keys, clock, process, ports, "", {}};

  void UsePorts(Ports& card) { ports.target = &card; }
};

// The characters of a row, without the blanks at its end.
inline std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(screen.ReadCell(row, column).character));
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The characters of a row from one column to another, blanks included.
inline std::string Cells(const TextScreen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) {
    text.push_back(static_cast<char>(screen.ReadCell(row, column).character));
  }
  return text;
}

inline void RecordingProcess::RunCommandInterpreter() {
  ++runs;
  rows_at_run = RowText(screen_, 1) + "|" + RowText(screen_, 2) + "|" + RowText(screen_, 3);
}

}  // namespace orvane::testing
