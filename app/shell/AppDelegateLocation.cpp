// The phone's position and place name: every new position is converted to GCJ-02, turned into
// a place name and kept in the settings store ("addressDic") for uploads and SOS messages.
#include <cstdio>

#include "app/core/GPSLocationToolObj.h"
#include "app/core/SettingsKeys.h"
#include "app/shell/AppDelegate.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/store/UserDefaults.h"

namespace {

constexpr const char* kMyTimelineLocalization = "MyTimelineLocalization";
constexpr double kDistanceFilter = 100;
constexpr double kBestForNavigation = -2;

// The minimum width of 3 never pads, because five decimals already need at least seven characters:
// 113.9 gives "113.90000". Fixed decimals keep the stored texts uniform.
std::string fiveDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%3.5f", v);
  return buf;
}

}  // namespace

void AppDelegate::startLocationUpdates() {
  locationManager = sys::LocationManager::make();
  // shared_from_this needs a delegate already owned by a shared_ptr, as launchApplication makes
  // it; calling this from a constructor would throw.
  locationManager->delegate = std::static_pointer_cast<AppDelegate>(shared_from_this());
  locationManager->distanceFilter = kDistanceFilter;
  locationManager->desiredAccuracy = kBestForNavigation;
  // The question is put only while the user has not decided. Updates are started below without
  // waiting for the answer; a permission given after a refusal restarts them in the status
  // callback.
  if (sys::LocationManager::authorizationStatus() == sys::kAuthorizationNotDetermined)
    locationManager->requestWhenInUseAuthorization();
  locationManager->startUpdatingLocation();
}

void AppDelegate::locationManager_didUpdateLocations(sys::LocationManager&,
                                                     const std::vector<sys::Location>& locations) {
  if (locations.empty()) return;
  currLocation = locations.back();
  txtLng = fiveDecimals(currLocation->longitude);
  txtLat = fiveDecimals(currLocation->latitude);
  // The conversion takes latitude first. currLocation itself stays unconverted, and that raw
  // position is what the geocoder receives, while the texts end up holding the converted one.
  Coordinate converted =
      GPSLocationToolObj::transform({currLocation->latitude, currLocation->longitude});
  // These texts must be set before reverseGeocode is called, since storePlace reads the members
  // rather than getting coordinates passed in.
  txtLng = fiveDecimals(converted.longitude);
  txtLat = fiveDecimals(converted.latitude);
  reverseGeocode(*currLocation);
}

void AppDelegate::locationManager_didFailWithError(sys::LocationManager&,
                                                   const std::string& error) {
  base::log("location: ", error);
}

// flag remembers a refusal so that updates restart once per regained permission. Denied sets it to
// 1; a later when-in-use status posts "1", resets it to 0 and restarts; a further allowed status
// posts "1" again but restarts nothing. Restricted sets the flag without posting.
void AppDelegate::locationManager_didChangeAuthorizationStatus(sys::LocationManager& manager,
                                                               int status) {
  auto& center = base::NotificationCenter::defaultCenter();
  switch (status) {
    case sys::kAuthorizationNotDetermined:
    case sys::kAuthorizationDenied:
      center.post(kMyTimelineLocalization, "0");
      flag = 1;
      break;
    case sys::kAuthorizationRestricted:
      flag = 1;
      break;
    case sys::kAuthorizationAlways:
    case sys::kAuthorizationWhenInUse:
      center.post(kMyTimelineLocalization, "1");
      if (flag == 1) {
        flag = 0;
        manager.startUpdatingLocation();
      }
      break;
    default:
      break;
  }
}

void AppDelegate::reverseGeocode(const sys::Location& location) {
  std::weak_ptr<AppDelegate> weak = std::static_pointer_cast<AppDelegate>(shared_from_this());
  // The answer may come after the delegate is gone, so the callback holds it weakly and then
  // stores nothing.
  sys::Geocoder().reverseGeocodeLocation(location, [weak](const std::vector<sys::Placemark>& marks,
                                                          const std::optional<std::string>&) {
    auto self = weak.lock();
    if (!self) return;
    if (marks.empty()) {
      self->storePlace(std::nullopt);
      return;
    }
    const base::Value& dict = marks.front().addressDictionary;
    // Only the first placemark is consulted. Without a textual "Name" nothing is stored, and the
    // earlier addressDic entry stays whole, its address and coordinates together.
    if (!dict.is_object() || !dict.contains("Name") || !dict["Name"].is_string()) return;
    self->storePlace(dict["Name"].get<std::string>());
  });
}

void AppDelegate::storePlace(const std::optional<std::string>& placeName) {
  auto& defaults = store::UserDefaults::standard();
  // An address always names the coordinates stored with it. A failed look-up keeps the
  // coordinates only: the name stored before belongs to another place.
  std::string name = placeName.value_or("");
  // Longitude comes first inside the brackets: "Park" at 113.90000 and 22.50000 becomes
  // "Park(113.90000,22.50000)". An empty name counts as none.
  std::string address = name.empty() ? "" : name + "(" + txtLng + "," + txtLat + ")";
  defaults.setObject(SettingsKey::addressDic,
                     {{"address", address}, {"longitude", txtLng}, {"latitude", txtLat}});
}
