// The one-key pause.
#include "platform/input/wait_any_key.h"

#include <string_view>

namespace orvane {
namespace {

constexpr std::string_view kPressAnyKey = "Press any key to continue...";

}  // namespace

void WaitAnyKey(TextScreen& screen, Keyboard& keyboard) {
  screen.WriteLine(kPressAnyKey);
  // The key is taken and dropped, so no later read sees it; one already waiting ends the pause at
  // once.
  keyboard.WaitKey();
}

}  // namespace orvane
