#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Value.h"

namespace sys {

// A position in WGS-84 degrees.
struct Location {
  double latitude = 0;
  double longitude = 0;
};

// Whether the app may use the position: 0 not determined, 1 restricted, 2 denied, 3 always,
// 4 while in use.
enum AuthorizationStatus : int {
  kAuthorizationNotDetermined = 0,
  kAuthorizationRestricted = 1,
  kAuthorizationDenied = 2,
  kAuthorizationAlways = 3,
  kAuthorizationWhenInUse = 4,
};

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void locationManager_didUpdateLocations(LocationManager&, const std::vector<Location>&) {}
  virtual void locationManager_didFailWithError(LocationManager&, const std::string& error) {
    (void)error;
  }
  virtual void locationManager_didChangeAuthorizationStatus(LocationManager&, int status) {
    (void)status;
  }
};

// The phone's location service for one client. Its delegate hears the current permission on
// the run loop after it is made. Positions come from LocationSource (set by the
// host and tests) and reach the delegate on the run loop while updates are on and use is
// allowed; a position closer than the distance filter to the last one delivered is not
// delivered.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
 public:
  static std::shared_ptr<LocationManager> make();

  std::weak_ptr<LocationManagerDelegate> delegate;
  double distanceFilter = 0;   // metres; 0 delivers every position
  double desiredAccuracy = 0;  // recorded only

  static int authorizationStatus();
  void requestWhenInUseAuthorization() { whenInUseRequested_ = true; }
  bool whenInUseRequested() const { return whenInUseRequested_; }
  // Starting delivers the current position, when there is one and use is allowed.
  void startUpdatingLocation();
  void stopUpdatingLocation() { updating_ = false; }
  bool isUpdating() const { return updating_; }

  // Called by LocationSource.
  void deliver(const Location& location);
  void deliverError(const std::string& error);
  void deliverStatus(int status);

 private:
  LocationManager() = default;
  bool updating_ = false;
  bool whenInUseRequested_ = false;
  std::optional<Location> lastDelivered_;
};

// Where the simulated phone is. moveTo() hands the position to every updating manager on the
// run loop; setAuthorizationStatus() tells every manager of a changed permission.
class LocationSource {
 public:
  static LocationSource& shared();

  void moveTo(double latitude, double longitude);
  void fail(const std::string& error);
  void setAuthorizationStatus(int status);
  int authorizationStatus() const { return status_; }
  std::optional<Location> current() const { return current_; }

  void add(const std::shared_ptr<LocationManager>& manager);

  // Metres between two positions on a sphere of the Earth's mean radius.
  static double distance(const Location& a, const Location& b);

 private:
  template <class Fn>
  void each(Fn fn);
  std::vector<std::weak_ptr<LocationManager>> managers_;
  std::optional<Location> current_;
  int status_ = kAuthorizationWhenInUse;
};

// One result of a reverse geocoding: its address dictionary may hold "Name".
struct Placemark {
  base::Value addressDictionary;
};

// Reverse geocoding of a position. The answer comes from GeocoderSource, on the run loop after
// its latency: a place mark with the place name, or an empty list with an error when it fails
// or knows no name.
class Geocoder {
 public:
  using Completion =
      std::function<void(const std::vector<Placemark>&, const std::optional<std::string>& error)>;
  void reverseGeocodeLocation(const Location& location, Completion completion);
};

class GeocoderSource {
 public:
  static GeocoderSource& shared();

  // The place name every position gets from now on; nothing: no place is found.
  void setPlaceName(std::optional<std::string> name) { name_ = std::move(name); }
  std::optional<std::string> placeName() const { return name_; }
  // While set, every geocoding fails.
  void setFailing(bool failing) { failing_ = failing; }
  bool failing() const { return failing_; }
  void setLatency(base::Duration latency) { latency_ = latency; }
  base::Duration latency() const { return latency_; }
  size_t requests() const { return requests_; }
  void countRequest() { ++requests_; }

 private:
  std::optional<std::string> name_;
  bool failing_ = false;
  base::Duration latency_{0};
  size_t requests_ = 0;
};

}  // namespace sys
