// SharedSlot: one value behind one mutex, shared by reference; a slot broken by a failing
// holder is fatal for the next locker.
#include "common/shared_slot.h"

#include <gtest/gtest.h>

#include <thread>

namespace zembril {
namespace {

TEST(SharedSlot, CopiesShareOneValueAcrossThreads) {
  SharedSlot<int> slot(1);
  SharedSlot<int> worker_ref = slot;
  std::thread worker([worker_ref] {
    for (int i = 0; i < 1000; ++i) ++*worker_ref.lock();
  });
  for (int i = 0; i < 1000; ++i) ++*slot.lock();
  worker.join();
  EXPECT_EQ(slot.snapshot(), 2001);
}

TEST(SharedSlot, ExceptionWhileHeldPoisonsTheSlot) {
  SharedSlot<int> slot(0);
  EXPECT_THROW(
      {
        auto guard = slot.lock();
        *guard = 5;
        throw std::runtime_error("worker failed");
      },
      std::runtime_error);
  EXPECT_THROW((void)slot.lock(), FatalError);
}

TEST(SharedSlot, ExceptionAfterUnlockLeavesTheSlotUsable) {
  SharedSlot<int> slot(0);
  EXPECT_THROW(
      {
        { *slot.lock() = 3; }
        throw std::runtime_error("failed elsewhere");
      },
      std::runtime_error);
  EXPECT_EQ(slot.snapshot(), 3);
}

}  // namespace
}  // namespace zembril
