// A bounded, thread-safe keyboard queue: the front-end thread puts keys in,
// the logic thread takes them out. Like the PC's buffer it drops keys typed
// while it is full rather than growing without bound.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/keys/keyboard.h"

namespace orvane {

inline constexpr std::size_t kKeyQueueCapacity = 256;

class KeyQueue final : public Keyboard {
 public:
  // Returns false when the queue was full and the key was dropped.
  bool Put(const Key& key);
  void Clear();
  // Ends the program at the logic's next key read, waiting or not, as the
  // quit dialog's Y does (the window was closed); any thread.
  void Close(int status);
  std::optional<Key> TakeKey() override;
  Key WaitKey() override;

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  std::deque<Key> keys_;
  std::optional<int> closed_status_;
};

}  // namespace orvane
