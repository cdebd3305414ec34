// The simulated lathe as the program's machine: its card is built when the
// settings first say where the home switches are (the carriage then stands
// on them, or where the options put it) and follows every later change of
// the settings. Before that it answers like an empty slot: nothing.
#pragma once

#include <memory>

#include "platform/clock/clock.h"
#include "platform/ports/ports.h"
#include "platform/sim/lathe_geometry.h"
#include "platform/sim/simulated_card.h"

namespace orvane {

class SimulatedMachine final : public Ports {
 public:
  // Virtual time: the card's waits move the virtual clock on.
  SimulatedMachine(VirtualClock& clock, LatheOptions options);
  // Real time, optionally scaled.
  SimulatedMachine(Clock& clock, double rate_factor, LatheOptions options);

  void Configure(const LatheSettings& settings);
  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  const SimulatedCard* card() const { return card_.get(); }
  // The stock the card cuts, also for a card built later; nullptr for none.
  void AttachStock(StockModel* stock);

 private:
  VirtualClock* virtual_clock_ = nullptr;
  Clock& clock_;
  double rate_factor_ = 1;
  LatheOptions options_;
  std::unique_ptr<SimulatedCard> card_;
  StockModel* stock_ = nullptr;
};

}  // namespace orvane
