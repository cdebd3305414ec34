// Direct port access with ioperm and inb/outb where the processor has them.
#include "platform/ports/direct_ports.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/ports/card_port_map.h"
#include "platform/ports/emergency_stop.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define ORVANE_HAVE_PORT_IO 1
#endif

namespace orvane {
namespace {

constexpr std::uint8_t kNoCard = kOpenBusByte;
constexpr std::uint8_t kStepBits = kXStepBit | kZStepBit | kThirdStepBit;

// What the emergency stop needs, kept as the card is written.
std::atomic<int> g_base{-1};
std::atomic<std::uint8_t> g_step_lines{0};
std::atomic<std::uint8_t> g_latch{0};

// Works from the atomics alone, as it gets no DirectPorts object; a base of -1 means no card was
// opened, so nothing is written.
void StopCard(EmergencyStopRecord& record) {
#ifdef ORVANE_HAVE_PORT_IO
  int base = g_base.load();
  if (base < 0) return;
  // Direction bits stay as last written and only the step bits drop: 0x0B goes out as 0x01. A step
  // needs a rising edge, so this write starts none.
  outb(static_cast<std::uint8_t>(g_step_lines.load() & ~kStepBits),
       static_cast<std::uint16_t>(base + kLinesPortOffset));
  // Both latch values go into the record; bits above the two output lines are kept.
  record.latch_before = g_latch.load();
  record.latch_after = static_cast<std::uint8_t>(record.latch_before & ~kOutputLinesMask);
  outb(record.latch_after, static_cast<std::uint16_t>(base + kOutputLatchPortOffset));
#else
  (void)record;
#endif
}

}  // namespace

std::optional<std::string> BaseAddressRefusal(int base_address) {
  if (base_address < kFirstFreePort) {
    return "the Controller Base Address " + std::to_string(base_address) +
           " lies among the PC's own system ports (below 256); set the card's address with "
           "Ctrl-P first";
  }
  // The last port used is base + 11, so 65524 still passes and 65525 is refused.
  if (base_address + kCardPortCount - 1 > kLastPort) {
    return "the Controller Base Address " + std::to_string(base_address) +
           " leaves no room for the card's 12 ports below 65536";
  }
  return std::nullopt;
}

std::optional<std::string> DirectPorts::Open(int base_address) {
  if (base_ == base_address) return std::nullopt;
  if (std::optional<std::string> refusal = BaseAddressRefusal(base_address)) return refusal;
#ifdef ORVANE_HAVE_PORT_IO
  // The old range is given up first. If the new one is then denied, base_ stays empty and In and
  // Out touch no port.
  if (base_) ioperm(static_cast<unsigned long>(*base_), kCardPortCount, 0);
  base_.reset();
  if (ioperm(static_cast<unsigned long>(base_address), kCardPortCount, 1) != 0) {
    return std::string("the controller card's ports cannot be opened (") + std::strerror(errno) +
           "): run as root or with the CAP_SYS_RAWIO capability, or use --machine sim";
  }
  base_ = base_address;
  // Stored before registering, so StopCard finds the address from its first call.
  g_base.store(base_address);
  RegisterEmergencyStop(StopCard);
  return std::nullopt;
#else
  return std::string("this machine has no port I/O; use --machine sim");
#endif
}

// False while nothing is open; for base 768 it accepts 768 to 779.
bool DirectPorts::InRange(std::uint16_t port) const {
  return base_ && port >= *base_ && port < *base_ + kCardPortCount;
}

std::uint8_t DirectPorts::In(std::uint16_t port) {
#ifdef ORVANE_HAVE_PORT_IO
  if (InRange(port)) return inb(port);
#endif
  (void)port;
  return kNoCard;
}

void DirectPorts::Out(std::uint16_t port, std::uint8_t value) {
#ifdef ORVANE_HAVE_PORT_IO
  if (InRange(port)) {
    // Recorded before the write, so StopCard works from the newest byte even if it cuts in
    // between.
    if (port == *base_ + kLinesPortOffset) g_step_lines.store(value);
    if (port == *base_ + kOutputLatchPortOffset) g_latch.store(value);
    outb(value, port);
  }
#endif
  (void)port;
  (void)value;
}

}  // namespace orvane
