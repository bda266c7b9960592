/*
 * Shifts a position by an offset in metres, built from polynomial and sine terms around longitude
 * 105 and latitude 35, then converts that offset to degrees on an ellipsoid.
 */
#include "app/core/GPSLocationToolObj.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kA = 6378245.0;
constexpr double kEE = 0.00669342162296594323;
}  // namespace

bool GPSLocationToolObj::outOfChina(double lat, double lon) {
  // The area is a plain rectangle, and a point exactly on its edge still counts as inside and is
  // converted.
  return lon < 72.004 || lon > 137.8347 || lat < 0.8293 || lat > 55.8271;
}

double GPSLocationToolObj::transformLat(double x, double y) {
  // x is negative west of longitude 105, so the root needs the absolute value to avoid NaN.
  double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
  r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
  r += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
  return r;
}

double GPSLocationToolObj::transformLon(double x, double y) {
  double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
  r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
  r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
  return r;
}

Coordinate GPSLocationToolObj::transform(Coordinate wgs) {
  double lat = wgs.latitude, lon = wgs.longitude;
  if (outOfChina(lat, lon)) return wgs;
  double dLat = transformLat(lon - 105.0, lat - 35.0);
  double dLon = transformLon(lon - 105.0, lat - 35.0);
  double radLat = lat / 180.0 * kPi;
  double magic = 1 - kEE * std::sin(radLat) * std::sin(radLat);
  double sqrtMagic = std::sqrt(magic);
  // Dividing by the meridian's radius of curvature times pi/180 turns metres into degrees of
  // latitude; the longitude line uses the parallel's radius, which shrinks with the cosine of the
  // latitude.
  dLat = dLat * 180.0 / ((kA * (1 - kEE)) / (magic * sqrtMagic) * kPi);
  dLon = dLon * 180.0 / (kA / sqrtMagic * std::cos(radLat) * kPi);
  return {lat + dLat, lon + dLon};
}
