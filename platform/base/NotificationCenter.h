#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Value.h"

namespace base {

struct Notification {
  std::string name;
  Value userInfo;
};

class NotificationCenter;

// Keeps an observer registered; destroying or resetting it removes the observer.
class Observation {
 public:
  Observation() = default;
  Observation(Observation&& o) noexcept : center_(std::move(o.center_)), id_(o.id_) { o.id_ = 0; }
  Observation& operator=(Observation&& o) noexcept;
  Observation(const Observation&) = delete;
  Observation& operator=(const Observation&) = delete;
  ~Observation() { reset(); }
  void reset();
  bool active() const { return id_ != 0; }

 private:
  friend class NotificationCenter;
  std::weak_ptr<NotificationCenter*> center_;
  uint64_t id_ = 0;
};

// Posts are synchronous on the poster. Observers added during a post see the next post;
// observers removed during a post are not called again.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  NotificationCenter();
  ~NotificationCenter();

  // The app's centre; registered with the singleton registry so tests start fresh.
  static NotificationCenter& defaultCenter();

  // An empty name observes every notification.
  [[nodiscard]] Observation addObserver(const std::string& name, Handler handler);
  void post(const std::string& name, const Value& userInfo = nullptr);
  size_t observerCount(const std::string& name) const;

 private:
  friend class Observation;
  struct Entry {
    uint64_t id;
    std::string name;
    std::shared_ptr<Handler> handler;
  };
  void remove(uint64_t id);

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  std::shared_ptr<NotificationCenter*> self_;
};

}  // namespace base
