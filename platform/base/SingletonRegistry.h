#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace base {

// Holds the app's shared instances, made on first use. resetAll() drops them all (newest
// first) so a test or a new session starts from fresh state.
class SingletonRegistry {
 public:
  template <class T>
  static std::shared_ptr<T> get() {
    return get<T>([] { return std::make_shared<T>(); });
  }

  template <class T, class Make>
  static std::shared_ptr<T> get(Make make) {
    if (auto found = find(typeid(T))) return std::static_pointer_cast<T>(found);
    std::shared_ptr<T> made = make();
    // make() may itself have created other singletons; look again before storing.
    if (auto found = find(typeid(T))) return std::static_pointer_cast<T>(found);
    store(typeid(T), made);
    return made;
  }

  // Replaces the instance of T (tests inject fakes this way).
  template <class T>
  static void set(std::shared_ptr<T> instance) {
    store(typeid(T), std::move(instance), /*replace=*/true);
  }

  static void resetAll();

 private:
  static std::shared_ptr<void> find(std::type_index type);
  static void store(std::type_index type, std::shared_ptr<void> p, bool replace = false);
};

}  // namespace base
