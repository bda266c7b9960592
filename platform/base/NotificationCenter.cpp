/*
 * Delivers named notifications to registered handlers on the caller's stack and ties each
 * registration to a handle. The handle holds an id and a weak link to a shared cell that points to
 * the centre; the centre's destructor nulls that cell, which tells a post in progress to stop.
 * Posting works from a snapshot and checks each id against the live list.
 */
#include "platform/base/NotificationCenter.h"

#include <algorithm>

#include "platform/base/SingletonRegistry.h"

namespace base {

Observation& Observation::operator=(Observation&& o) noexcept {
  if (this != &o) {
    reset();
    center_ = std::move(o.center_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

void Observation::reset() {
  if (id_ == 0) return;
  if (auto c = center_.lock()) (*c)->remove(id_);
  id_ = 0;
  center_.reset();
}

NotificationCenter::NotificationCenter() : self_(std::make_shared<NotificationCenter*>(this)) {}
NotificationCenter::~NotificationCenter() { *self_ = nullptr; }

NotificationCenter& NotificationCenter::defaultCenter() {
  return *SingletonRegistry::get<NotificationCenter>();
}

Observation NotificationCenter::addObserver(const std::string& name, Handler handler) {
  Observation obs;
  obs.center_ = self_;
  // Ids start at 1, so 0 can mark an inactive handle.
  obs.id_ = nextId_++;
  entries_.push_back({obs.id_, name, std::make_shared<Handler>(std::move(handler))});
  return obs;
}

void NotificationCenter::post(const std::string& name, const Value& userInfo) {
  Notification note{name, userInfo};
  // Sharing the handler keeps it alive when it removes its own registration while running.
  std::vector<std::pair<uint64_t, std::shared_ptr<Handler>>> targets;
  for (const auto& e : entries_) {
    if (e.name.empty() || e.name == name) targets.emplace_back(e.id, e.handler);
  }
  auto self = self_;  // a handler may reset the registry and destroy this centre
  for (auto& [id, handler] : targets) {
    if (!*self) return;
    bool still = std::any_of(entries_.begin(), entries_.end(),
                             [id = id](const Entry& e) { return e.id == id; });
    if (still) (*handler)(note);
  }
}

// Compares names exactly: observers of every notification are counted only under the empty name.
size_t NotificationCenter::observerCount(const std::string& name) const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.name == name; });
}

void NotificationCenter::remove(uint64_t id) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [id](const Entry& e) { return e.id == id; }),
                 entries_.end());
}

}  // namespace base
