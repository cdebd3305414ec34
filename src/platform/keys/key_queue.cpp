// Bounded keyboard queue shared by a front-end thread and the logic thread.
#include "platform/keys/key_queue.h"

#include "platform/process/process.h"

namespace orvane {

// Hands keys from one thread to another in arrival order, with one mutex guarding both the keys
// and the closing status. Both readers test that status before the keys, so Close takes precedence
// over keys still queued.
bool KeyQueue::Put(const Key& key) {
  {
    std::lock_guard lock(mutex_);
    if (keys_.size() >= kKeyQueueCapacity) return false;
    keys_.push_back(key);
  }
  available_.notify_one();
  return true;
}

void KeyQueue::Clear() {
  std::lock_guard lock(mutex_);
  keys_.clear();
}

void KeyQueue::Close(int status) {
  {
    std::lock_guard lock(mutex_);
    closed_status_ = status;
  }
  available_.notify_all();
}

std::optional<Key> KeyQueue::TakeKey() {
  std::lock_guard lock(mutex_);
  if (closed_status_) EndProgram(*closed_status_);
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

Key KeyQueue::WaitKey() {
  std::unique_lock lock(mutex_);
  // The condition is tested under the lock, so a spurious wakeup, or a key already taken or
  // cleared, just resumes the wait.
  available_.wait(lock, [this] { return !keys_.empty() || closed_status_; });
  if (closed_status_) EndProgram(*closed_status_);
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace orvane
