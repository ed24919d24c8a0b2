// The names of the files that the handler of a second interrupting signal
// removes, kept where a signal handler can read them: a fixed number of
// slots, each an atomic pointer to a name that lives while it is noted.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace traxgen::platform {

template <class Char>
class RemovalSlots {
 public:
  static constexpr int kSlots = 16;

  // Notes name in a free slot; returns the slot, -1 when none is free.
  int Note(const Char* name) {
    for (int i = 0; i < kSlots; ++i) {
      const Char* empty = nullptr;
      if (slots_[i].compare_exchange_strong(empty, name)) return i;
    }
    return -1;
  }
  // Frees the slot. A handler that is removing the files may have read its
  // name before: then the program is about to end, and the name must stay
  // readable until it does, so this waits for that end.
  void Forget(int slot) {
    if (slot < 0) return;
    slots_[slot].store(nullptr);
    while (removing_.load()) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  // Calls remove(name) for each noted name; only lock-free atomics are
  // touched, so that a signal handler may call it.
  template <class Remove>
  void RemoveAll(Remove remove) {
    removing_.store(true);
    for (std::atomic<const Char*>& slot : slots_) {
      if (const Char* name = slot.load(); name != nullptr) remove(name);
    }
  }

 private:
  std::array<std::atomic<const Char*>, kSlots> slots_{};
  std::atomic<bool> removing_{false};
};

}  // namespace traxgen::platform
