#include "platform/base/SingletonRegistry.h"

namespace base {

namespace {
std::vector<std::pair<std::type_index, std::shared_ptr<void>>>& slots() {
  static std::vector<std::pair<std::type_index, std::shared_ptr<void>>> s;
  return s;
}
}  // namespace

std::shared_ptr<void> SingletonRegistry::find(std::type_index type) {
  for (auto& [t, p] : slots())
    if (t == type) return p;
  return nullptr;
}

void SingletonRegistry::store(std::type_index type, std::shared_ptr<void> p, bool replace) {
  for (auto& [t, old] : slots()) {
    if (t == type) {
      if (replace) old = std::move(p);
      return;
    }
  }
  slots().emplace_back(type, std::move(p));
}

void SingletonRegistry::resetAll() {
  // Destructors may touch other singletons; drop them outside the table, newest first, and
  // repeat for any made meanwhile.
  while (!slots().empty()) {
    auto taken = std::move(slots());
    slots().clear();
    while (!taken.empty()) taken.pop_back();
  }
}

}  // namespace base
