#pragma once

// The home screen's helper object: home data, device replies, SOS texts and the server
// environment. Stateless; each area keeps its section and its own .cpp file.

#include <memory>

class HomePublicMethod : public std::enable_shared_from_this<HomePublicMethod> {
 public:
  // ---- Server environment (HomePublicMethod.cpp) ----

  // Derives APPURL, ITALYURL and PUSHAPPKEY from the stored URL: the test environment's values
  // when URL is the development or staging base, else (also with no URL) production's.
  void setURL();
};
