// The keyboard queue between a front-end thread and the logic: a closed
// queue ends the program at the logic's next read, also one already waiting.
#include "platform/keys/key_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "platform/process/process.h"

namespace orvane {
namespace {

constexpr int kNoEnd = -1;

int EndStatusOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return kNoEnd;
}

TEST(KeyQueueTest, ClosingEndsTheProgramAtTheNextReadWaitingOrNot) {
  KeyQueue queue;
  queue.Put(CharacterKey('a'));
  EXPECT_EQ(queue.WaitKey(), CharacterKey('a'));
  // Whether the wait has begun when the queue closes or not, it ends.
  std::future<int> waiting =
      std::async(std::launch::async, [&] { return EndStatusOf([&] { queue.WaitKey(); }); });
  queue.Close(0);
  EXPECT_EQ(waiting.get(), 0);
  queue.Put(CharacterKey('b'));
  EXPECT_EQ(EndStatusOf([&] { queue.TakeKey(); }), 0);
}

}  // namespace
}  // namespace orvane
