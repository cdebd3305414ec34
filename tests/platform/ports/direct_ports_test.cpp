// Direct port access refuses what it must; no test touches a real port.
#include "platform/ports/direct_ports.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DirectPortsTest, BaseAddressesAmongTheSystemPortsOrPastTheEndAreRefused) {
  for (int base : {0, 56, 0x20, 0xFF, 0xFFF5, 0xFFFF}) {
    EXPECT_TRUE(BaseAddressRefusal(base).has_value()) << base;
  }
  for (int base : {0x100, 768, 0xFFF4}) EXPECT_FALSE(BaseAddressRefusal(base).has_value()) << base;
}

TEST(DirectPortsTest, ARefusedCardReadsAsNoCardAndTakesNoWrites) {
  DirectPorts ports;
  ASSERT_TRUE(ports.Open(56).has_value());
  EXPECT_EQ(ports.In(56), 0xFF);
  ports.Out(56, 0);  // must not reach the system timer
}

}  // namespace
}  // namespace orvane
