// The simulated machine: building and reconfiguring the card, and stopping
// it from a signal.
#include "platform/sim/simulated_machine.h"

namespace orvane {
namespace {

constexpr std::uint8_t kEmptySlot = 0xFF;  // what a port without a card reads

// The armed machine's card slot, for the signal handler.
std::atomic<std::atomic<SimulatedCard*>*> g_armed_card{nullptr};

void StopArmedCard(EmergencyStopRecord& record) {
  std::atomic<SimulatedCard*>* slot = g_armed_card.load();
  if (slot == nullptr) return;
  // No card before the settings came: nothing was ever switched on.
  if (SimulatedCard* card = slot->load()) card->EmergencyStop(record);
}

}  // namespace

SimulatedMachine::SimulatedMachine(VirtualClock& clock, LatheOptions options)
    : virtual_clock_(&clock), clock_(clock), options_(std::move(options)) {}

SimulatedMachine::SimulatedMachine(Clock& clock, double rate_factor, LatheOptions options)
    : clock_(clock), rate_factor_(rate_factor), options_(std::move(options)) {}

SimulatedMachine::~SimulatedMachine() {
  std::atomic<SimulatedCard*>* mine = &stoppable_card_;
  if (g_armed_card.compare_exchange_strong(mine, nullptr)) RegisterEmergencyStop(nullptr);
}

void SimulatedMachine::ArmEmergencyStop() {
  g_armed_card.store(&stoppable_card_);
  RegisterEmergencyStop(StopArmedCard);
}

void SimulatedMachine::Configure(const LatheSettings& settings) {
  SimulatedLathe lathe = MakeSimulatedLathe(settings, options_);
  if (card_) {
    card_->Configure(lathe);
  } else {
    std::unique_ptr<SimulatedCard> card =
        virtual_clock_ != nullptr ? std::make_unique<SimulatedCard>(lathe, *virtual_clock_)
                                  : std::make_unique<SimulatedCard>(lathe, clock_, rate_factor_);
    const std::lock_guard lock(parts_mutex_);
    card_ = std::move(card);
    stoppable_card_.store(card_.get());
  }
  if (stock_ != nullptr) card_->AttachStock(stock_);
}

void SimulatedMachine::AttachStock(StockModel* stock) {
  {
    const std::lock_guard lock(parts_mutex_);
    stock_ = stock;
  }
  if (card_) card_->AttachStock(stock_);
}

std::uint8_t SimulatedMachine::In(std::uint16_t port) {
  return card_ ? card_->In(port) : kEmptySlot;
}

void SimulatedMachine::Out(std::uint16_t port, std::uint8_t value) {
  if (card_) card_->Out(port, value);
}

}  // namespace orvane
