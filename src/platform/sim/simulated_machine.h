// The simulated lathe as the program's machine: its card is built when the
// settings first say where the home switches are (the carriage then stands
// on them, or where the options put it) and follows every later change of
// the settings. Before that it answers like an empty slot: nothing.
// ReadParts hands the card and the stock to a reader on another thread.
// Armed, it is the machine a signal's emergency stop stops.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/clock/clock.h"
#include "platform/ports/ports.h"
#include "platform/sim/lathe_geometry.h"
#include "platform/sim/simulated_card.h"

namespace orvane {

class SimulatedMachine final : public Ports {
 public:
  // Virtual time: the card's waits move the virtual clock on.
  SimulatedMachine(VirtualClock& clock, LatheOptions options);
  // Real time, optionally scaled. A reader of the card's Readout reads the
  // clock from its own thread, which the wall clock allows.
  SimulatedMachine(Clock& clock, double rate_factor, LatheOptions options);
  ~SimulatedMachine();
  SimulatedMachine(const SimulatedMachine&) = delete;
  SimulatedMachine& operator=(const SimulatedMachine&) = delete;

  // Makes this the machine the emergency stop of a signal stops, as a real
  // card is (emergency_stop.h), until it is destroyed.
  void ArmEmergencyStop();

  void Configure(const LatheSettings& settings);
  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  const SimulatedCard* card() const { return card_.get(); }
  // The stock the card cuts, also for a card built later; nullptr for none.
  void AttachStock(StockModel* stock);

  // For a view from another thread (lathe_view.h): calls read(card, stock)
  // while neither can be built or attached anew. The card is nullptr until
  // the settings come, the stock nullptr when none is attached; read may use
  // only what they offer any thread (Readout, Outline).
  template <typename Read>
  void ReadParts(Read&& read) const {
    const std::lock_guard lock(parts_mutex_);
    const SimulatedCard* card = card_.get();
    const StockModel* stock = stock_;
    read(card, stock);
  }

 private:
  VirtualClock* virtual_clock_ = nullptr;
  Clock& clock_;
  double rate_factor_ = 1;
  LatheOptions options_;
  std::unique_ptr<SimulatedCard> card_;
  // The card for the emergency stop, which may not take the mutex.
  std::atomic<SimulatedCard*> stoppable_card_{nullptr};
  StockModel* stock_ = nullptr;
  // Guards card_ and stock_ against ReadParts only while they are replaced:
  // the ports never take it, so no step waits for a reader.
  mutable std::mutex parts_mutex_;
};

}  // namespace orvane
