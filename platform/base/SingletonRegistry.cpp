#include "platform/base/SingletonRegistry.h"

#include <mutex>

namespace base {

namespace {
std::mutex& slotsMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::pair<std::type_index, std::shared_ptr<void>>>& slots() {
  static std::vector<std::pair<std::type_index, std::shared_ptr<void>>> s;
  return s;
}
}  // namespace

std::shared_ptr<void> SingletonRegistry::find(std::type_index type) {
  std::lock_guard<std::mutex> lock(slotsMutex());
  for (auto& [t, p] : slots())
    if (t == type) return p;
  return nullptr;
}

std::shared_ptr<void> SingletonRegistry::store(std::type_index type, std::shared_ptr<void> p,
                                               bool replace) {
  std::shared_ptr<void> displaced;  // dropped after the lock is released
  std::lock_guard<std::mutex> lock(slotsMutex());
  for (auto& [t, old] : slots()) {
    if (t == type) {
      if (replace) {
        displaced = std::move(old);
        old = std::move(p);
      }
      return old;
    }
  }
  slots().emplace_back(type, p);
  return p;
}

void SingletonRegistry::resetAll() {
  // Destructors may touch other singletons; drop them outside the table, newest first, and
  // repeat for any made meanwhile.
  for (;;) {
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> taken;
    {
      std::lock_guard<std::mutex> lock(slotsMutex());
      if (slots().empty()) return;
      taken = std::move(slots());
      slots().clear();
    }
    while (!taken.empty()) taken.pop_back();
  }
}

}  // namespace base
