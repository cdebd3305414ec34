// The ordinary keyboard input: a queue of keys that dialogues poll. Front-ends
// fill it; raw capture (raw_keys.h) keeps keys out of it during moves.
#pragma once

#include <optional>

#include "platform/keys/key.h"

namespace orvane {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Takes the next key if one is waiting; never blocks.
  virtual std::optional<Key> TakeKey() = 0;
  // Waits until a key is available and takes it.
  virtual Key WaitKey() = 0;
};

}  // namespace orvane
