#pragma once

#include <filesystem>
#include <memory>

namespace sys {

// A player of one sound file. There is no sound device: the player checks that the file is a
// RIFF/WAVE sound and keeps its playing state, volume and loop count.
class AudioPlayer {
 public:
  // Nothing when the file is missing or not a WAVE sound.
  static std::shared_ptr<AudioPlayer> make(const std::filesystem::path& file);

  const std::filesystem::path& url() const { return url_; }
  // 0 to 1.
  void setVolume(double volume);
  double volume() const { return volume_; }
  // -1 loops without end, 0 plays once, n plays n + 1 times.
  void setNumberOfLoops(int loops) { loops_ = loops; }
  int numberOfLoops() const { return loops_; }

  bool prepareToPlay();
  bool play();
  void stop();
  bool isPlaying() const { return playing_; }
  bool isPrepared() const { return prepared_; }

  explicit AudioPlayer(std::filesystem::path url) : url_(std::move(url)) {}

 private:
  std::filesystem::path url_;
  double volume_ = 1.0;
  int loops_ = 0;
  bool prepared_ = false;
  bool playing_ = false;
};

}  // namespace sys
