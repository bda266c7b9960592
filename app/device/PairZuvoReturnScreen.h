#pragma once

// The screen the wearable list (PairZuvoVC) goes back to when it is done; the settings screen
// implements it, and the list pops the navigation stack back to it.
class PairZuvoReturnScreen {
 public:
  virtual ~PairZuvoReturnScreen() = default;
};
