#pragma once

// The conversion of WGS-84 positions to the GCJ-02 coordinates used by maps in mainland China.
// Points outside the conversion area stay as they are.

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
};

class GPSLocationToolObj {
 public:
  static Coordinate transform(Coordinate wgs);
  static bool outOfChina(double lat, double lon);
  static double transformLat(double x, double y);
  static double transformLon(double x, double y);
};
