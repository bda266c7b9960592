#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/Clock.h"

namespace base {

// The app's one thread of work. Tasks run in deadline order, ties first-in first-out.
// On a VirtualClock, time moves only through advance(); on a RealClock, run() waits for the
// next deadline.
class RunLoop {
 public:
  using Task = std::function<void()>;
  using TaskId = uint64_t;

  explicit RunLoop(std::shared_ptr<Clock> clock);
  ~RunLoop();

  // The loop the app runs on. Made with a RealClock on first use unless one was set.
  static RunLoop& main();
  static std::shared_ptr<RunLoop> mainPtr();
  static void setMain(std::shared_ptr<RunLoop> loop);

  Clock& clock() { return *clock_; }
  TimePoint now() const { return clock_->now(); }
  bool isVirtual() const { return clock_->isVirtual(); }

  // Loop thread only.
  TaskId schedule(Duration delay, Task task);
  TaskId scheduleAt(TimePoint when, Task task);
  void cancel(TaskId id);
  bool isScheduled(TaskId id) const;
  size_t pendingTasks() const { return tasks_.size(); }

  // Any thread: the task runs on the loop as soon as it turns.
  void post(Task task);

  // Work in flight outside the loop (an HTTP request): advance() waits for it, in real time and
  // bounded, before it moves a virtual clock on, so the reply lands at the instant it was sent.
  void beginExternal();
  void endExternal();
  // Ends outside work with its result. On a virtual clock the result is held until advance()
  // waits for outside work (so a reply lands at the same point of a run whatever the real
  // timing), and results are taken in the order they came; on a real clock it is posted.
  void finishExternal(Task result);
  // Virtual clock: runs the results of outside work that has finished, without waiting for the
  // rest (for a loop a person drives in real time, as a desktop window's).
  void runFinishedExternal();
  void setExternalWaitLimit(Duration d) { externalWaitLimit_ = d; }

  // Runs everything that is due now, including what those tasks make due now.
  void runUntilIdle();
  // Virtual clock: moves time forward by d, running every task that falls due on the way at
  // its own instant.
  void advance(Duration d);
  void advanceTo(TimePoint t);

  // Real clock: turns until stop().
  void run();
  // Real clock: turns for d of real time or until stop().
  void runFor(Duration d);
  void stop();

 private:
  struct Key {
    TimePoint when;
    uint64_t seq;
    bool operator<(const Key& o) const { return when != o.when ? when < o.when : seq < o.seq; }
  };
  bool runOneDue();
  void drainPosted();
  // False when the wait limit passed with work still out.
  bool waitForExternal();

  std::shared_ptr<Clock> clock_;
  std::map<Key, std::pair<TaskId, Task>> tasks_;
  std::map<TaskId, Key> index_;
  uint64_t nextSeq_ = 1;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Task> posted_;
  std::deque<Task> finished_;  // virtual clock: outside work's results, for advance()
  int external_ = 0;
  bool stopped_ = false;
  Duration externalWaitLimit_ = seconds(10);
};

}  // namespace base
