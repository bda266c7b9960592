#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace base {

// Holds the app's shared instances, made on first use. resetAll() drops them all (newest
// first) so a test or a new session starts from fresh state. Safe to use from any thread (the
// fake servers' threads reach the outbox).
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
    // make() may itself have created other singletons, and another thread may have stored one
    // meanwhile: the instance stored first is the one every caller gets.
    return std::static_pointer_cast<T>(store(typeid(T), made));
  }

  // Replaces the instance of T (tests inject fakes this way).
  template <class T>
  static void set(std::shared_ptr<T> instance) {
    store(typeid(T), std::move(instance), /*replace=*/true);
  }

  static void resetAll();

 private:
  static std::shared_ptr<void> find(std::type_index type);
  // The instance of type after the call: p, or the one already stored unless replaced.
  static std::shared_ptr<void> store(std::type_index type, std::shared_ptr<void> p,
                                     bool replace = false);
};

}  // namespace base
