#pragma once

// The home screen's helper object: home data, device replies, SOS texts and the server
// environment. Stateless; each area keeps its section and its own .cpp file.

#include <cstdint>
#include <memory>

class HomePublicMethod : public std::enable_shared_from_this<HomePublicMethod> {
 public:
  // ---- Server environment (HomePublicMethod.cpp) ----

  // Derives APPURL, ITALYURL and PUSHAPPKEY from the stored URL: the test environment's values
  // when URL is the development or staging base, else (also with no URL) production's.
  void setURL();

  // ---- Device replies (HomePublicMethodDevice.cpp) ----

  // Raises the low-battery notice for the levels 30, 15, 10 and 5, once per level while the
  // app runs.
  void batteryNotify(int64_t level);
};
