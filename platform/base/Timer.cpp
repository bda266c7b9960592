/*
 * Runs timers as tasks on the main run loop, with the handle as the lasting owner of a shared
 * state. once() and repeating() fill the state and arm it; a tick re-arms or invalidates it before
 * calling back, and cancel() withdraws the pending task. The loop is held weakly, so a timer does
 * not keep it alive.
 */
#include "platform/base/Timer.h"

namespace base {

struct Timer::State {
  std::weak_ptr<RunLoop> loop;
  Callback cb;
  Duration interval{};
  bool repeats = false;
  bool valid = true;
  RunLoop::TaskId task = 0;
  TimePoint fireDate{};
};

Timer& Timer::operator=(Timer&& other) noexcept {
  if (this != &other) {
    cancel();
    state_ = std::move(other.state_);
  }
  return *this;
}

Timer::~Timer() { cancel(); }

void Timer::arm(const std::shared_ptr<State>& s, TimePoint when) {
  auto loop = s->loop.lock();
  if (!loop) return;
  if (s->task) loop->cancel(s->task);
  s->fireDate = when;
  // The queued task holds the state weakly; a strong reference would keep a dropped timer alive.
  std::weak_ptr<State> weak = s;
  s->task = loop->scheduleAt(when, [weak] {
    auto st = weak.lock();
    if (!st || !st->valid) return;
    st->task = 0;
    if (st->repeats) {
      // Counts from the planned date, so lateness does not add up: with an interval of 10, a tick
      // planned for 20 that runs at 23 is followed by one at 30.
      arm(st, st->fireDate + st->interval);
    } else {
      st->valid = false;
    }
    auto cb = st->cb;  // the callback may drop the last handle
    cb();
  });
}

Timer Timer::once(Duration delay, Callback cb) {
  Timer t;
  t.state_ = std::make_shared<State>();
  t.state_->loop = RunLoop::mainPtr();
  t.state_->cb = std::move(cb);
  arm(t.state_, RunLoop::main().now() + std::max(delay, Duration::zero()));
  return t;
}

Timer Timer::repeating(Duration interval, Callback cb, bool fireNow) {
  Timer t;
  t.state_ = std::make_shared<State>();
  t.state_->loop = RunLoop::mainPtr();
  t.state_->cb = std::move(cb);
  // A zero interval would stay due at the same instant and keep runUntilIdle() from returning.
  t.state_->interval = std::max(interval, Duration(1));
  t.state_->repeats = true;
  arm(t.state_, RunLoop::main().now() + (fireNow ? Duration::zero() : t.state_->interval));
  return t;
}

void Timer::cancel() {
  if (!state_) return;
  state_->valid = false;
  if (state_->task) {
    if (auto loop = state_->loop.lock()) loop->cancel(state_->task);
    state_->task = 0;
  }
  state_.reset();
}

bool Timer::isValid() const { return state_ && state_->valid; }

void Timer::setFireDate(TimePoint when) {
  if (isValid()) arm(state_, when);
}

TimePoint Timer::fireDate() const { return state_ ? state_->fireDate : TimePoint{}; }

Duration Timer::interval() const { return state_ ? state_->interval : Duration{}; }

}  // namespace base
