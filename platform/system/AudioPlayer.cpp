/*
 * Makes a player only when the file's first bytes mark it as a WAVE sound; playing is then a
 * matter of flags, and stop() leaves the player prepared.
 */
#include "platform/system/AudioPlayer.h"

#include <algorithm>

#include "platform/store/AtomicFile.h"

namespace sys {

std::shared_ptr<AudioPlayer> AudioPlayer::make(const std::filesystem::path& file) {
  // The size test must come first, since compare() at offset 8 throws on shorter data.
  auto data = store::readFile(file);
  // A WAVE file starts with "RIFF", its size, and "WAVE".
  if (!data || data->size() < 12 || data->compare(0, 4, "RIFF") != 0 ||
      data->compare(8, 4, "WAVE") != 0) {
    return nullptr;
  }
  return std::make_shared<AudioPlayer>(file);
}

void AudioPlayer::setVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
}

bool AudioPlayer::prepareToPlay() {
  prepared_ = true;
  return true;
}

bool AudioPlayer::play() {
  prepared_ = true;
  playing_ = true;
  return true;
}

void AudioPlayer::stop() {
  playing_ = false;
}

}  // namespace sys
