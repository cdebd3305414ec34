// The services the program takes from its platform, handed to the logic as
// one record of references. Front-ends and tests build one; nothing above the
// platform layer reaches a terminal, file system, clock or port any other way.
#pragma once

#include <functional>
#include <string>

#include "platform/clock/clock.h"
#include "platform/graphics/framebuffer.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/raw_keys.h"
#include "platform/ports/ports.h"
#include "platform/process/process.h"
#include "platform/sim/lathe_geometry.h"
#include "platform/sim/stock_model.h"
#include "platform/text/text_screen.h"

namespace orvane {

struct Platform {
  TextScreen& screen;
  Framebuffer& graphics;
  Keyboard& keyboard;
  RawKeys& raw_keys;
  Clock& clock;
  Process& process;
  Ports& ports;
  // The command line's argument text: everything after the program's options.
  std::string argument_text;
  // Tells the machine the settings it is built from (the simulated lathe's
  // switches and steps); the real card needs none.
  std::function<void(const LatheSettings&)> configure_machine;
  // The bar the simulated lathe cuts, which a run mounts and can measure
  // afterwards; nullptr on the real card, which cannot tell what it cut.
  StockModel* stock = nullptr;
};

}  // namespace orvane
