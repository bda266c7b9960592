/*
 * Carries simulated positions, errors and permission changes from one shared LocationSource to the
 * managers, and answers reverse geocoding from GeocoderSource. The source holds managers weakly
 * and queues a change on the main queue once per live manager; the queued block locks its weak
 * pointer again, so a manager released in between hears nothing. Whether a manager takes a
 * position is decided when the block runs, not when it is queued.
 */
#include "platform/system/Location.h"

#include <cmath>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"

namespace sys {

namespace {
bool allowed(int status) {
  return status == kAuthorizationAlways || status == kAuthorizationWhenInUse;
}
}  // namespace

std::shared_ptr<LocationManager> LocationManager::make() {
  // The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<LocationManager> m(new LocationManager());
  LocationSource::shared().add(m);
  // As on the phone, a new manager's delegate hears the current permission once.
  std::weak_ptr<LocationManager> weak = m;
  // Queued rather than called at once, because the caller can set the delegate only after make()
  // returns.
  base::DispatchQueue::main().async([weak] {
    if (auto self = weak.lock()) self->deliverStatus(authorizationStatus());
  });
  return m;
}

int LocationManager::authorizationStatus() {
  return LocationSource::shared().authorizationStatus();
}

void LocationManager::startUpdatingLocation() {
  updating_ = true;
  auto current = LocationSource::shared().current();
  if (!current) return;
  std::weak_ptr<LocationManager> weak = weak_from_this();
  Location at = *current;
  base::DispatchQueue::main().async([weak, at] {
    if (auto self = weak.lock()) self->deliver(at);
  });
}

void LocationManager::deliver(const Location& location) {
  if (!updating_ || !allowed(authorizationStatus())) return;
  // The filter measures from the last position delivered, not the last one seen: with a filter of
  // 100 and steps of 60 m in a straight line, the first position is delivered, the one at 60 m is
  // dropped and the one at 120 m is delivered.
  if (lastDelivered_ && distanceFilter > 0 &&
      LocationSource::distance(*lastDelivered_, location) < distanceFilter) {
    return;
  }
  lastDelivered_ = location;
  if (auto d = delegate.lock()) d->locationManager_didUpdateLocations(*this, {location});
}

void LocationManager::deliverError(const std::string& error) {
  if (!updating_) return;
  if (auto d = delegate.lock()) d->locationManager_didFailWithError(*this, error);
}

void LocationManager::deliverStatus(int status) {
  if (auto d = delegate.lock()) d->locationManager_didChangeAuthorizationStatus(*this, status);
}

LocationSource& LocationSource::shared() {
  return *base::SingletonRegistry::get<LocationSource>();
}

template <class Fn>
void LocationSource::each(Fn fn) {
  // Strong references are gathered while dead entries are erased, and fn runs only after the loop,
  // so it cannot disturb the iteration.
  std::vector<std::shared_ptr<LocationManager>> live;
  for (auto it = managers_.begin(); it != managers_.end();) {
    if (auto m = it->lock()) {
      live.push_back(std::move(m));
      ++it;
    } else {
      it = managers_.erase(it);
    }
  }
  for (auto& m : live) fn(m);
}

void LocationSource::add(const std::shared_ptr<LocationManager>& manager) {
  managers_.push_back(manager);
}

void LocationSource::moveTo(double latitude, double longitude) {
  Location at{latitude, longitude};
  // Kept so that a manager that starts updating later gets this position too.
  current_ = at;
  each([at](const std::shared_ptr<LocationManager>& m) {
    std::weak_ptr<LocationManager> weak = m;
    base::DispatchQueue::main().async([weak, at] {
      if (auto self = weak.lock()) self->deliver(at);
    });
  });
}

void LocationSource::fail(const std::string& error) {
  each([error](const std::shared_ptr<LocationManager>& m) {
    std::weak_ptr<LocationManager> weak = m;
    base::DispatchQueue::main().async([weak, error] {
      if (auto self = weak.lock()) self->deliverError(error);
    });
  });
}

void LocationSource::setAuthorizationStatus(int status) {
  status_ = status;
  each([status](const std::shared_ptr<LocationManager>& m) {
    std::weak_ptr<LocationManager> weak = m;
    base::DispatchQueue::main().async([weak, status] {
      if (auto self = weak.lock()) self->deliverStatus(status);
    });
  });
}

double LocationSource::distance(const Location& a, const Location& b) {
  constexpr double kRadius = 6371000.0;
  constexpr double kRad = 3.141592653589793 / 180.0;
  double dLat = (b.latitude - a.latitude) * kRad;
  double dLon = (b.longitude - a.longitude) * kRad;
  // The haversine formula: one degree of latitude gives h of about 0.0000762 and a distance near
  // 111,195 m. The min() below keeps rounding from lifting h above 1 for opposite points, where
  // asin() would give NaN.
  double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * kRad) *
                                                           std::cos(b.latitude * kRad) *
                                                           std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kRadius * std::asin(std::sqrt(std::min(1.0, h)));
}

GeocoderSource& GeocoderSource::shared() {
  return *base::SingletonRegistry::get<GeocoderSource>();
}

void Geocoder::reverseGeocodeLocation(const Location&, Completion completion) {
  auto& source = GeocoderSource::shared();
  source.countRequest();
  std::vector<Placemark> found;
  std::optional<std::string> error;
  // Failing wins over a set place name. The outcome is fixed here, at the call; the latency delays
  // only the answer, so a setFailing() during the wait does not change it.
  if (source.failing()) {
    error = "the geocoder is not reachable";
  } else if (!source.placeName()) {
    error = "no place found";
  } else {
    found.push_back({base::Value{{"Name", *source.placeName()}}});
  }
  base::DispatchQueue::main().after(source.latency(), [completion = std::move(completion), found,
                                                       error] { completion(found, error); });
}

}  // namespace sys
