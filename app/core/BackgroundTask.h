#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/system/AudioPlayer.h"
#include "platform/system/BackgroundExecution.h"

// Keeps the app running in the background so that it can find and reconnect the wearable: it
// loops a nearly silent sound, holds a background task, registers the 600-second keep-alive
// handler, and while alive calls its target every `timerInterval` seconds.
class BackgroundTask : public std::enable_shared_from_this<BackgroundTask> {
 public:
  using Selector = std::function<void(base::Timer&)>;

  static constexpr double kKeepAliveTimeout = 600;
  static constexpr double kVolume = 0.01;

  BackgroundTask();
  ~BackgroundTask();

  // Starts the keep-alive; `selector` is called on `target` at every tick with the timer.
  // The target is held weakly: it owns this object.
  template <class T>
  void startBackgroundTasks(int64_t interval, const std::shared_ptr<T>& target,
                            void (T::*selector)(base::Timer&)) {
    std::weak_ptr<T> weak = target;
    startBackgroundTasks(interval, [weak, selector](base::Timer& t) {
      if (auto strong = weak.lock()) ((*strong).*selector)(t);
    });
  }
  void startBackgroundTasks(int64_t interval, Selector selector);
  // Stops everything; the keep-alive handler stays registered (the platform calls it only in
  // the background).
  void stopBackgroundTask();

  // Restarts on the main queue: stops a running keep-alive and starts it anew.
  void initBackgroudTask();
  void playAudio();
  void stopAudio();
  void audioInterrupted(const base::Notification& note);
  bool running() const { return bgTask != sys::kInvalidBackgroundTask; }

  // The 46-byte WAV file: 44.1 kHz, 16-bit mono, one sample of value -4.
  static std::string silentSound();

  sys::BackgroundTaskId bgTask = sys::kInvalidBackgroundTask;
  std::function<void()> expirationHandler;
  base::Timer timer;
  std::shared_ptr<sys::AudioPlayer> player;
  int64_t timerInterval = 0;
  Selector selector;

 private:
  base::Observation interruption_;
};
