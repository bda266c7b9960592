/*
 * Runs tasks on one thread in order of deadline, with a mutex-guarded inbox for work from other
 * threads. drainPosted() turns the inbox into timed tasks and runOneDue() takes the earliest;
 * tasks_ and index_ are used without the lock, so they belong to the loop thread alone. A virtual
 * clock is driven by advanceTo(), which jumps from deadline to deadline, a real one by runFor(),
 * which sleeps between them.
 */
#include "platform/base/RunLoop.h"

#include "platform/base/Log.h"

namespace base {

namespace {
std::shared_ptr<RunLoop>& mainSlot() {
  static std::shared_ptr<RunLoop> loop;
  return loop;
}
}  // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
  return *mainPtr();
}

std::shared_ptr<RunLoop> RunLoop::mainPtr() {
  auto& slot = mainSlot();
  if (!slot) slot = std::make_shared<RunLoop>(std::make_shared<RealClock>());
  return slot;
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
  mainSlot() = std::move(loop);
}

RunLoop::TaskId RunLoop::schedule(Duration delay, Task task) {
  if (delay < Duration::zero()) delay = Duration::zero();
  return scheduleAt(now() + delay, std::move(task));
}

// The sequence number is both task id and tie-breaker: of two tasks due at the same instant,
// number 7 runs before number 8. index_ leads from the number back to the full key, so both maps
// must change together.
RunLoop::TaskId RunLoop::scheduleAt(TimePoint when, Task task) {
  uint64_t seq = nextSeq_++;
  Key key{when, seq};
  tasks_.emplace(key, std::make_pair(seq, std::move(task)));
  index_.emplace(seq, key);
  return seq;
}

// The id of a task that has run or been cancelled is ignored, since its index entry is gone.
void RunLoop::cancel(TaskId id) {
  auto it = index_.find(id);
  if (it == index_.end()) return;
  tasks_.erase(it->second);
  index_.erase(it);
}

bool RunLoop::isScheduled(TaskId id) const {
  return index_.count(id) != 0;
}

void RunLoop::post(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(task));
  }
  cv_.notify_all();
}

void RunLoop::beginExternal() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++external_;
}

void RunLoop::endExternal() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --external_;
  }
  cv_.notify_all();
}

void RunLoop::finishExternal(Task result) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    (isVirtual() ? finished_ : posted_).push_back(std::move(result));
    // The result is queued and the count lowered under one lock, so a waiter that sees zero also
    // finds the result.
    --external_;
  }
  cv_.notify_all();
}

void RunLoop::runFinishedExternal() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& result : finished_) posted_.push_back(std::move(result));
    finished_.clear();
  }
  runUntilIdle();
}

void RunLoop::drainPosted() {
  std::deque<Task> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping the batch out lets other threads post while it is being scheduled.
    batch.swap(posted_);
  }
  // Posted work joins the queue at the current instant, behind what is already due.
  for (auto& t : batch) schedule(Duration::zero(), std::move(t));
}

bool RunLoop::runOneDue() {
  if (tasks_.empty()) return false;
  auto it = tasks_.begin();
  if (it->first.when > now()) return false;
  // The task is moved out and both entries are erased before the call, so it may itself schedule
  // or cancel.
  Task task = std::move(it->second.second);
  index_.erase(it->second.first);
  tasks_.erase(it);
  task();
  return true;
}

void RunLoop::runUntilIdle() {
  for (;;) {
    drainPosted();
    if (!runOneDue()) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Another thread may have posted since the drain, so the inbox is checked again before
      // returning.
      if (posted_.empty()) return;
    }
  }
}

bool RunLoop::waitForExternal() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (external_ == 0) return true;
  bool done = cv_.wait_for(lock, externalWaitLimit_, [&] { return external_ == 0; });
  if (!done) {
    lock.unlock();
    log("RunLoop: external work still pending after the wait limit; time moves on");
  }
  return done;
}

void RunLoop::advance(Duration d) {
  advanceTo(now() + d);
}

void RunLoop::advanceTo(TimePoint target) {
  auto* vclock = dynamic_cast<VirtualClock*>(clock_.get());
  if (!vclock) {
    runFor(target - now());
    return;
  }
  for (;;) {
    runUntilIdle();
    // A request in flight answers at the instant it was sent.
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (external_ == 0 && posted_.empty() && finished_.empty()) break;
      }
      bool answered = waitForExternal();
      runFinishedExternal();
      // An answer may start more outside work (a reply that sends the next request); that
      // is waited for at the same instant. Only a wait that ran out lets time move on.
      if (!answered) break;
    }
    // From 0 with a target of 10 and tasks due at 3 and 12, the clock stops at 3, runs that task,
    // then ends at 10 with the other still queued.
    if (tasks_.empty() || tasks_.begin()->first.when > target) break;
    TimePoint next = tasks_.begin()->first.when;
    if (next > vclock->now()) vclock->set(next);
  }
  if (vclock->now() < target) vclock->set(target);
  runUntilIdle();
}

void RunLoop::run() {
  runFor(Duration::max());
}

void RunLoop::runFor(Duration d) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = false;
  }
  // The endless case is kept apart because adding Duration::max() to now() would overflow.
  const bool forever = d == Duration::max();
  const TimePoint end = forever ? TimePoint::max() : now() + d;
  for (;;) {
    runUntilIdle();
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return;
    TimePoint t = now();
    if (!forever && t >= end) return;
    TimePoint wake = end;
    if (!tasks_.empty() && tasks_.begin()->first.when < wake) wake = tasks_.begin()->first.when;
    if (!posted_.empty()) continue;
    if (wake == TimePoint::max()) {
      cv_.wait(lock, [&] { return stopped_ || !posted_.empty(); });
    } else if (wake > t) {
      cv_.wait_for(lock, wake - t, [&] { return stopped_ || !posted_.empty(); });
    }
  }
}

void RunLoop::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  cv_.notify_all();
}

}  // namespace base
