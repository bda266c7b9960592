#pragma once

#include <cstdint>
#include <string>

namespace sys {

// The app's audio session: its category, options and whether it is active. There is no sound
// device; the session keeps its state and announces interruptions on the default notification
// centre.
class AudioSession {
 public:
  static constexpr const char* kCategoryPlayback = "Playback";
  static constexpr const char* kCategorySoloAmbient = "SoloAmbient";
  // Option of the playback category: mix with other apps' audio.
  static constexpr uint32_t kOptionMixWithOthers = 1;

  // Posted when an interruption begins or ends; user info {"type": 1 began, 0 ended}.
  static constexpr const char* kInterruptionNotification = "AudioSessionInterruptionNotification";
  static constexpr int kInterruptionBegan = 1;
  static constexpr int kInterruptionEnded = 0;

  static AudioSession& shared();

  // Both return false (and change nothing) when the session is told to fail.
  bool setCategory(const std::string& category, uint32_t options = 0);
  bool setActive(bool active);

  const std::string& category() const { return category_; }
  uint32_t options() const { return options_; }
  bool isActive() const { return active_; }

  // Announces an interruption (a call, another app taking the audio).
  void interrupt(bool began);
  // Makes the next calls fail, as a session without audio rights would.
  void setFailing(bool failing) { failing_ = failing; }

 private:
  std::string category_ = kCategorySoloAmbient;
  uint32_t options_ = 0;
  bool active_ = false;
  bool failing_ = false;
};

}  // namespace sys
