// A value shared by the UI thread and one worker thread: shared ownership, one mutex.
// Every access locks, copies or replaces the value, and unlocks at once.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace zembril {

// A broken internal invariant. On the UI thread it ends the program (status 101, see
// fatal.h); a worker thread that meets it just ends.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename T>
class SharedSlot {
  struct State {
    std::mutex mutex;
    bool poisoned = false;
    T value;
    explicit State(T initial) : value(std::move(initial)) {}
  };

 public:
  // Access to the value while the lock is held. A guard destroyed by an exception that was
  // thrown while it was held leaves the slot poisoned: its value may be half changed.
  class Guard {
   public:
    T& operator*() const { return state_->value; }
    T* operator->() const { return &state_->value; }

    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
      if (std::uncaught_exceptions() > exceptions_at_lock_) state_->poisoned = true;
    }

   private:
    friend class SharedSlot;
    explicit Guard(State* state)
        : lock_(state->mutex), state_(state), exceptions_at_lock_(std::uncaught_exceptions()) {
      if (state_->poisoned) throw FatalError("a shared slot was left broken by a failed thread");
    }
    std::unique_lock<std::mutex> lock_;
    State* state_;
    int exceptions_at_lock_;
  };

  explicit SharedSlot(T initial = T{}) : state_(std::make_shared<State>(std::move(initial))) {}

  // Copying a slot gives a second reference to the same value (for a worker thread).
  SharedSlot(const SharedSlot&) = default;
  SharedSlot& operator=(const SharedSlot&) = default;

  // Throws FatalError when the slot is poisoned.
  [[nodiscard]] Guard lock() const { return Guard(state_.get()); }

  // A copy of the value, taken under the lock.
  [[nodiscard]] T snapshot() const { return *lock(); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zembril
