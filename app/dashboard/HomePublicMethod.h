#pragma once

#include <cstdint>
#include <memory>

// The home screen's helper object. Its operations are grouped by the area they serve, each
// area in its own file (HomePublicMethod*.cpp).
class HomePublicMethod : public std::enable_shared_from_this<HomePublicMethod> {
 public:
  // ---- Device replies (HomePublicMethodDevice.cpp) ----
  // Raises the low-battery notice for the levels 30, 15, 10 and 5, once per level while the
  // app runs.
  void batteryNotify(int64_t level);
};
