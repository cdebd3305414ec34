// A platform for tests: a real text screen, keys typed from a list, a virtual
// clock and a process that records what it was asked to run. When the keys
// are used up the next read throws KeysUsedUp, which ends a menu loop.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "frame/records.h"
#include "platform/keys/keyboard.h"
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

class RecordingProcess final : public Process {
 public:
  void RunCommandInterpreter() override { ++runs; }
  int runs = 0;
};

struct TestPlatform {
  TextScreen screen;
  ListedKeys keys;
  RawKeys raw_keys;
  VirtualClock clock;
  RecordingProcess process;
  Platform platform{screen, keys, raw_keys, clock, process, ""};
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

}  // namespace orvane::testing
