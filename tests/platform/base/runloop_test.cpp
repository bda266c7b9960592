/*
 * Checks the run loop and what is built on it: the main dispatch queue, timers, notifications and
 * shared singletons. A test hands callbacks to one of these, lets them record into its own locals,
 * then moves the virtual clock with env.advance() and compares what ran, when and in what order.
 * runUntilIdle() runs what is already due and leaves the clock and finished outside work alone.
 * The callbacks capture locals by reference, so those locals have to outlive the last advance that
 * can run them.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/base/Timer.h"
#include "tests/support/TestEnv.h"

using testing_support::EnvTest;

namespace {

class RunLoopTest : public EnvTest {};

TEST_F(RunLoopTest, TasksRunInDeadlineOrderTiesFirstInFirstOut) {
  std::vector<std::string> order;
  auto& loop = env.loop();
  loop.schedule(base::seconds(2), [&] { order.push_back("b2"); });
  loop.schedule(base::seconds(1), [&] { order.push_back("a1"); });
  loop.schedule(base::seconds(2), [&] { order.push_back("c2"); });
  loop.schedule(base::seconds(0), [&] { order.push_back("now"); });
  // Reaches the tasks due at 0 and 1 s but not the pair at 2 s. The next 0.5 s lands exactly on
  // 2.0, and a deadline equal to the target counts as due.
  env.advance(1.5);
  EXPECT_EQ(order, (std::vector<std::string>{"now", "a1"}));
  env.advance(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"now", "a1", "b2", "c2"}));
}

TEST_F(RunLoopTest, TasksSeeTheirOwnInstantAndNestedDelaysCount) {
  auto start = env.loop().now();
  std::vector<double> at;
  env.loop().schedule(base::seconds(1), [&] {
    at.push_back(base::toSeconds(env.loop().now()) - base::toSeconds(start));
    // The delay counts from the running task's instant, 1 + 3 = 4 s, not from the 10 s the advance
    // is heading for, so one advance runs both.
    base::DispatchQueue::main().after(base::seconds(3), [&] {
      at.push_back(base::toSeconds(env.loop().now()) - base::toSeconds(start));
    });
  });
  env.advance(10);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_DOUBLE_EQ(at[0], 1.0);
  EXPECT_DOUBLE_EQ(at[1], 4.0);
  EXPECT_DOUBLE_EQ(base::toSeconds(env.loop().now()) - base::toSeconds(start), 10.0);
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnTheLoop) {
  int ran = 0;
  std::thread t([&] { env.loop().post([&] { ++ran; }); });
  // Joining first guarantees the post is queued before the loop is asked to drain.
  t.join();
  env.runUntilIdle();
  EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, AdvanceWaitsForExternalWorkBeforeMovingTime) {
  auto start = env.loop().now();
  double repliedAt = -1;
  // Announced before the thread starts, so advance() knows of the work however late the worker
  // gets to run. The worker posts before endExternal(), so the reply is already queued when the
  // loop stops waiting.
  env.loop().beginExternal();
  std::thread worker([&] {
    env.loop().post(
        [&] { repliedAt = base::toSeconds(env.loop().now()) - base::toSeconds(start); });
    env.loop().endExternal();
  });
  env.advance(5);
  worker.join();
  EXPECT_DOUBLE_EQ(repliedAt, 0.0);
}

// On a virtual clock the result of outside work waits for advance(), however early it came:
// a run of the same steps sees it at the same point. A loop a person drives in real time (a
// desktop window's) takes the results that are in without waiting for the rest.
TEST_F(RunLoopTest, OutsideWorksResultWaitsForAdvanceInOrder) {
  std::vector<int> ran;
  // Three pieces of work are begun but the worker finishes only two; the third stays outstanding
  // while runFinishedExternal() takes in the first two.
  for (int i = 0; i < 3; ++i) env.loop().beginExternal();
  std::thread worker([&] {
    env.loop().finishExternal([&] { ran.push_back(1); });
    env.loop().finishExternal([&] { ran.push_back(2); });
  });
  worker.join();
  env.runUntilIdle();
  EXPECT_TRUE(ran.empty());
  env.loop().runFinishedExternal();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  std::thread last([&] { env.loop().finishExternal([&] { ran.push_back(3); }); });
  last.join();
  env.runUntilIdle();
  EXPECT_EQ(ran.size(), 2u);
  // Advancing by zero is enough to take in the third result; no time has to pass.
  env.advance(0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndCancelsOnDestroy) {
  int fired = 0;
  {
    auto t = base::Timer::once(base::seconds(1), [&] { ++fired; });
    EXPECT_TRUE(t.isValid());
  }
  // The handle left its block before the first second passed, which cancelled the timer.
  env.advance(2);
  EXPECT_EQ(fired, 0);
  auto t = base::Timer::once(base::seconds(1), [&] { ++fired; });
  env.advance(5);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(t.isValid());
}

TEST_F(RunLoopTest, RepeatingTimerTicksAndMayCancelItselfFromItsCallback) {
  int ticks = 0;
  base::Timer t;
  t = base::Timer::repeating(
      base::seconds(1),
      [&] {
        // The ticks come at 0, 1 and 2 s; cancelling on the third leaves the rest of the 10 s
        // silent.
        if (++ticks == 3) t.cancel();
      },
      /*fireNow=*/true);
  env.runUntilIdle();
  EXPECT_EQ(ticks, 1);  // first tick at once
  env.advance(10);
  EXPECT_EQ(ticks, 3);
}

TEST_F(RunLoopTest, MovingTheFireDateShiftsLaterTicks) {
  std::vector<double> at;
  auto start = base::toSeconds(env.loop().now());
  auto t = base::Timer::repeating(base::seconds(5),
                                  [&] { at.push_back(base::toSeconds(env.loop().now()) - start); });
  // Pulls the first tick from 5 s to 1 s. Later ones keep the 5 s period from there: 6 and 11,
  // with 16 beyond the advance.
  t.setFireDate(env.loop().now() + base::seconds(1));
  env.advance(12);
  EXPECT_EQ(at, (std::vector<double>{1, 6, 11}));
}

TEST_F(RunLoopTest, TimerHandleDroppedInsideItsCallbackIsSafe) {
  int fired = 0;
  auto holder = std::make_unique<base::Timer>();
  *holder = base::Timer::repeating(base::seconds(1), [&] {
    ++fired;
    // Destroys the handle of the timer whose callback is still running.
    holder.reset();
  });
  env.advance(5);
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, NotificationsReachObserversUntilTheirHandleGoes) {
  auto& nc = base::NotificationCenter::defaultCenter();
  std::vector<std::string> got;
  auto a = nc.addObserver("x", [&](const base::Notification& n) {
    got.push_back("a:" + n.userInfo.get<std::string>());
  });
  {
    auto b = nc.addObserver("x", [&](const base::Notification&) { got.push_back("b"); });
    nc.post("x", "1");
  }
  nc.post("x", "2");
  nc.post("y", "3");
  EXPECT_EQ(got, (std::vector<std::string>{"a:1", "b", "a:2"}));
}

TEST_F(RunLoopTest, ObserversAddedOrRemovedDuringAPostAreSafe) {
  auto& nc = base::NotificationCenter::defaultCenter();
  int first = 0, second = 0, added = 0;
  base::Observation late, obs2;
  auto obs1 = nc.addObserver("x", [&](const base::Notification&) {
    ++first;
    obs2.reset();  // removed before its turn: not called
    // An observer added during a post is not called until the next one. The active() check keeps
    // the second post from replacing it.
    if (!late.active()) late = nc.addObserver("x", [&](const base::Notification&) { ++added; });
  });
  obs2 = nc.addObserver("x", [&](const base::Notification&) { ++second; });
  nc.post("x");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(added, 0);
  nc.post("x");
  EXPECT_EQ(added, 1);
}

struct Counter {
  int n = 0;
};

TEST_F(RunLoopTest, SingletonsAreSharedUntilReset) {
  auto a = base::SingletonRegistry::get<Counter>();
  a->n = 5;
  EXPECT_EQ(base::SingletonRegistry::get<Counter>()->n, 5);
  base::SingletonRegistry::resetAll();
  // A new Counter is handed out after the reset, although the old pointer is still in scope.
  EXPECT_EQ(base::SingletonRegistry::get<Counter>()->n, 0);
}

// Threads that reach a shared instance first at the same time (the fake servers' threads and
// the outbox) all get the one instance.
TEST_F(RunLoopTest, SingletonsMadeFromManyThreadsAtOnceAreOne) {
  for (int round = 0; round < 20; ++round) {
    // Resetting each round makes the threads race to create the instance, not merely to fetch it.
    base::SingletonRegistry::resetAll();
    std::atomic<bool> go{false};
    std::vector<Counter*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
      threads.emplace_back([&, i] {
        while (!go) std::this_thread::yield();
        seen[i] = base::SingletonRegistry::get<Counter>().get();
      });
    // Releases the eight spinning threads together. Each writes only its own slot of seen, which
    // is read after the joins.
    go = true;
    for (auto& t : threads) t.join();
    for (Counter* c : seen) EXPECT_EQ(c, base::SingletonRegistry::get<Counter>().get());
  }
}

}  // namespace
