// The keyboard of a headless run: keys and actions come from a key script
// (key_script.h), played in machine time on a virtual clock, and screen dumps
// go to a stream. Deterministic: the same script gives the same run.
//
// - Items are taken in order. A plain key is handed only to a read (WaitKey,
//   TakeKey); the script stops at it until the program reads a key.
// - <wait S> holds the script for S seconds of machine time from when it is
//   reached; a wait right after a key starts when that key is read. Behind
//   it, dumps and physical actions happen when the time has come: during a
//   read, or in the clock's listener (a move advances the clock every step).
//   A read that finds the script held jumps the clock to the end of the hold.
// - <press K> with raw capture on leaves K's set-1 press code in the last
//   scan code, and its release code at a later advance; <hold K S> releases
//   S seconds later. The script goes on after the release, and at most one
//   scan code is written per clock advance, so a step loop sees each code.
//   With capture off the key goes to the ordinary input once, as a PC's
//   keyboard buffer would take it; a hold then still holds the script S
//   seconds. A release whose time comes with capture off is dropped.
// - A read with the script used up writes a last screen dump and ends the
//   program with status 0. Machine time past the limit writes a dump and
//   ends it with status 3. After either, or WriteFinalDump, nothing more is
//   written.
// - TakeKey never lets time pass, except that a program polling it a very
//   long time (kIdlePollLimit calls with the clock standing still) while the
//   script is held or used up is taken to be waiting for a key, so a polling
//   loop in virtual time cannot hang the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/headless/key_script.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/raw_keys.h"
#include "platform/text/text_screen.h"

namespace orvane {

class HeadlessKeyboard final : public Keyboard {
 public:
  static constexpr int kScriptDoneStatus = 0;
  static constexpr int kTimeLimitStatus = 3;
  static constexpr int kIdlePollLimit = 1'000'000;
  static constexpr double kCaptureIdleSeconds = 0.01;

  // Registers itself as the clock's advance listener until destroyed.
  HeadlessKeyboard(std::vector<ScriptItem> items, TextScreen& screen, RawKeys& raw_keys,
                   VirtualClock& clock, std::ostream& screens, double max_time_seconds);
  ~HeadlessKeyboard() override;
  HeadlessKeyboard(const HeadlessKeyboard&) = delete;
  HeadlessKeyboard& operator=(const HeadlessKeyboard&) = delete;

  std::optional<Key> TakeKey() override;
  Key WaitKey() override;

  // Writes the graphics screen to a file for a <graphics FILE> item; a
  // failure is reported as the text it returns (empty when written).
  void SetGraphicsWriter(std::function<std::string(const std::string& file)> writer) {
    graphics_writer_ = std::move(writer);
  }

  // What a <stock FILE> item reports: the report's lines for the dumps, and
  // why the picture was not written (empty when it was).
  struct StockDump {
    std::string report;
    std::string problem;
  };
  void SetStockWriter(std::function<StockDump(const std::string& file)> writer) {
    stock_writer_ = std::move(writer);
  }

  // What a <status> item writes: the line below the screen as it stands.
  void SetStatusWriter(std::function<std::string()> writer) { status_writer_ = std::move(writer); }

  // A jog waiting for a key to go down: lets machine time pass to the next
  // thing the script does, and ends the run once the script is used up.
  void IdleWhileCapturing();

  // The last screen dump of a program that ended by itself; written at most
  // once per run, whichever way the run ends.
  void WriteFinalDump();

 private:
  struct PendingRelease {
    std::uint8_t code;
    double due_seconds;
  };

  void OnAdvance();
  void RunDueItems();
  std::optional<Key> TakeReadyKey();
  void StartWaitIfNext();
  bool Held() const;
  bool ScanCodeSlotTaken() const;
  void LetTimePass();
  void DeliverDueRelease();
  void WriteScanCode(std::uint8_t code);
  void CheckTimeLimit();
  [[noreturn]] void Finish(int status);
  void WriteScreenDump();
  void WriteAttributeDump();
  void WriteGraphics(const std::string& file);
  void WriteStock(const std::string& file);
  void WriteStatus();
  double Now() const { return clock_.MachineSeconds(); }
  bool Due(double seconds) const;

  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;
  TextScreen& screen_;
  RawKeys& raw_keys_;
  VirtualClock& clock_;
  std::ostream& screens_;
  double max_time_seconds_;

  std::deque<Key> typed_;             // keys of physical actions made with capture off
  std::optional<double> hold_until_;  // a wait, or a hold made with capture off
  std::optional<PendingRelease> release_;
  std::uint64_t advances_ = 0;  // clock advances seen so far
  std::optional<std::uint64_t> last_code_advance_;
  std::uint64_t codes_written_ = 0;
  int dumps_ = 0;
  std::function<std::string(const std::string&)> graphics_writer_;
  std::function<StockDump(const std::string&)> stock_writer_;
  std::function<std::string()> status_writer_;
  int idle_polls_ = 0;
  bool finished_ = false;
  int end_status_ = kScriptDoneStatus;
};

}  // namespace orvane
