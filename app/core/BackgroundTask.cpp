/*
 * Keeps the process alive in the background by looping a tiny sound file under a held background
 * task and ticking a timer. Starting, the keep-alive callback and the beginning of an audio
 * interruption all feed one restart path on the main queue: tear down what runs, begin a new task,
 * and in a later turn start the player and timer. The task id doubles as the running flag.
 * Closures hold the object weakly, so it must be owned by a shared_ptr.
 */
#include "app/core/BackgroundTask.h"

#include "app/core/SettingsKeys.h"

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/system/AudioSession.h"

namespace {

// Least significant byte first, as WAV headers need: 44100 is 0xAC44 and is written as 44 AC 00
// 00.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

BackgroundTask::BackgroundTask() = default;

BackgroundTask::~BackgroundTask() {
  interruption_.reset();
  timer.cancel();
  if (player && player->isPlaying()) player->stop();
  if (running()) sys::BackgroundExecution::shared().endBackgroundTask(bgTask);
}

std::string BackgroundTask::silentSound() {
  std::string wav = "RIFF";
  // The RIFF size leaves out the first 8 bytes of the file: 46 - 8 = 38.
  put32(wav, 38);
  wav += "WAVE";
  wav += "fmt ";
  put32(wav, 16);     // format chunk size
  put16(wav, 1);      // PCM
  put16(wav, 1);      // mono
  put32(wav, 44100);  // samples per second
  // 44100 samples of 2 bytes each.
  put32(wav, 88200);  // bytes per second
  put16(wav, 2);      // block alignment
  put16(wav, 16);     // bits per sample
  wav += "data";
  put32(wav, 2);
  wav.push_back(static_cast<char>(0xFC));  // the sample -4, little-endian
  wav.push_back(static_cast<char>(0xFF));
  return wav;
}

void BackgroundTask::startBackgroundTasks(int64_t interval, Selector sel) {
  // Interval and selector are stored before the restart is queued, because the timer made there
  // reads them.
  timerInterval = interval;
  selector = std::move(sel);
  initBackgroudTask();
  std::weak_ptr<BackgroundTask> weak = weak_from_this();
  sys::BackgroundExecution::shared().setKeepAliveTimeout(kKeepAliveTimeout, [weak] {
    if (auto self = weak.lock()) self->initBackgroudTask();
  });
}

void BackgroundTask::stopBackgroundTask() {
  stopAudio();
}

void BackgroundTask::initBackgroudTask() {
  std::weak_ptr<BackgroundTask> weak = weak_from_this();
  base::DispatchQueue::main().async([weak] {
    auto self = weak.lock();
    if (!self) return;
    // The old task has to end first, since playAudio() overwrites bgTask and its id would be lost.
    if (self->running()) self->stopAudio();
    self->playAudio();
  });
}

void BackgroundTask::playAudio() {
  std::weak_ptr<BackgroundTask> weak = weak_from_this();
  interruption_ = base::NotificationCenter::defaultCenter().addObserver(
      sys::AudioSession::kInterruptionNotification, [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->audioInterrupted(note);
      });

  auto& execution = sys::BackgroundExecution::shared();
  // Ends the task and clears its id, so running() turns false and a start still queued gives up.
  // The interruption observer stays registered.
  expirationHandler = [weak] {
    auto self = weak.lock();
    if (!self) return;
    sys::BackgroundExecution::shared().endBackgroundTask(self->bgTask);
    self->bgTask = sys::kInvalidBackgroundTask;
    self->timer.cancel();
    if (self->player) self->player->stop();
    base::log("###############Background Task Expired.");
  };
  // The id is set before the block below is queued, as that block starts nothing unless running()
  // is true.
  bgTask = execution.beginBackgroundTask(expirationHandler);

  base::DispatchQueue::main().async([weak] {
    auto self = weak.lock();
    // Stopped or expired before this turn: start no sound and no timer without a task.
    if (!self || !self->running()) return;
    auto path = store::Sandbox::documents() / UserFile::backgroundSound;
    store::writeFileAtomically(path, silentSound());

    auto& session = sys::AudioSession::shared();
    session.setCategory(sys::AudioSession::kCategoryPlayback,
                        sys::AudioSession::kOptionMixWithOthers);
    session.setActive(true);

    self->player = sys::AudioPlayer::make(path);
    if (self->player) {
      self->player->setVolume(kVolume);
      self->player->setNumberOfLoops(-1);
      self->player->prepareToPlay();
      self->player->play();
    }

    std::weak_ptr<BackgroundTask> inner = self;
    self->timer =
        base::Timer::repeating(base::seconds(static_cast<double>(self->timerInterval)), [inner] {
          auto me = inner.lock();
          // The tick receives the timer itself, so the target can cancel it.
          if (me && me->selector) me->selector(me->timer);
        });
  });
}

void BackgroundTask::stopAudio() {
  // With the observer gone first, no new interruption can restart what is being stopped.
  interruption_.reset();
  if (timer.isValid()) timer.cancel();
  if (player && player->isPlaying()) player->stop();
  if (running()) {
    sys::BackgroundExecution::shared().endBackgroundTask(bgTask);
    bgTask = sys::kInvalidBackgroundTask;
  }
}

void BackgroundTask::audioInterrupted(const base::Notification& note) {
  const auto& info = note.userInfo;
  // The type is checked before get<int>(), so a note without an integer type is ignored, as is one
  // that reports another phase.
  if (info.is_object() && info.contains("type") && info["type"].is_number_integer() &&
      info["type"].get<int>() == sys::AudioSession::kInterruptionBegan) {
    initBackgroudTask();
  }
}
