/*
 * Checks that a background task keeps a quiet sound, a system background task and a repeating
 * timer running together, and that they stop and restart together. The tests call
 * startBackgroundTasks and then let the event loop run, because part of the start is queued.
 * env.advance moves the time on, and the counter in Target shows how often the timer fired. The
 * background execution and the audio session are shared objects, so the tests steer them directly
 * and read the task's effects from them.
 */
#include "app/core/BackgroundTask.h"

#include <gtest/gtest.h>

#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/system/AudioSession.h"
#include "tests/support/TestEnv.h"

namespace {

struct Target {
  int ticks = 0;
  void tick(base::Timer&) { ++ticks; }
};

class BackgroundTaskTest : public testing_support::EnvTest {
 protected:
  // The 180 s and 600 s limits used below count from here, so a test's own advances add up to its
  // time in the background.
  void SetUp() override { sys::BackgroundExecution::shared().setInBackground(true); }
  sys::BackgroundExecution& execution() { return sys::BackgroundExecution::shared(); }

  std::shared_ptr<BackgroundTask> task = std::make_shared<BackgroundTask>();
  std::shared_ptr<Target> target = std::make_shared<Target>();
};

TEST_F(BackgroundTaskTest, StartsSoundTaskAndTimerAndWritesTheSilentSound) {
  task->startBackgroundTasks(5, target, &Target::tick);
  env.runUntilIdle();
  EXPECT_TRUE(task->running());
  EXPECT_EQ(execution().activeTaskCount(), 1u);
  ASSERT_TRUE(task->player);
  EXPECT_TRUE(task->player->isPlaying());
  EXPECT_DOUBLE_EQ(task->player->volume(), 0.01);
  EXPECT_EQ(task->player->numberOfLoops(), -1);
  auto& session = sys::AudioSession::shared();
  EXPECT_EQ(session.category(), sys::AudioSession::kCategoryPlayback);
  EXPECT_EQ(session.options(), sys::AudioSession::kOptionMixWithOthers);
  EXPECT_TRUE(session.isActive());

  auto wav = store::readFile(store::Sandbox::documents() / "background.wav");
  ASSERT_TRUE(wav);
  const unsigned char expected[46] = {
      'R', 'I', 'F', 'F', 38,  0,   0,   0,   'W',  'A',  'V', 'E', 'f',  'm',  't',  ' ',
      16,  0,   0,   0,   1,   0,   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 0x01, 0,
      2,   0,   16,  0,   'd', 'a', 't', 'a', 2,    0,    0,   0,   0xFC, 0xFF};
  // The length is passed because the bytes hold zeros: built from the pointer alone, the text
  // would end after 5 of the 46 bytes.
  EXPECT_EQ(*wav, std::string(reinterpret_cast<const char*>(expected), 46));

  env.advance(5);
  EXPECT_EQ(target->ticks, 1);
  // The timer repeats: it fires again at 10 s and 15 s, so the count goes from 1 to 3.
  env.advance(10);
  EXPECT_EQ(target->ticks, 3);
}

TEST_F(BackgroundTaskTest, StopEndsEverything) {
  task->startBackgroundTasks(5, target, &Target::tick);
  env.runUntilIdle();
  task->stopBackgroundTask();
  EXPECT_FALSE(task->running());
  EXPECT_FALSE(task->player->isPlaying());
  EXPECT_EQ(execution().activeTaskCount(), 0u);
  env.advance(30);
  EXPECT_EQ(target->ticks, 0);
  // The keep-alive handler stays registered.
  EXPECT_TRUE(execution().hasKeepAliveHandler());
}

TEST_F(BackgroundTaskTest, StopBeforeTheQueuedStartStartsNothing) {
  task->startBackgroundTasks(5, target, &Target::tick);
  env.runUntilIdle();
  task->stopBackgroundTask();
  task->playAudio();
  task->stopAudio();  // the second half of the start is still queued
  // Time enough for six ticks of a 5 s timer, had the queued half still started one.
  env.advance(30);
  EXPECT_FALSE(task->running());
  EXPECT_FALSE(task->player->isPlaying());
  EXPECT_EQ(target->ticks, 0);
}

TEST_F(BackgroundTaskTest, RestartsLeaveOneTimerOneTaskOneSound) {
  task->startBackgroundTasks(5, target, &Target::tick);
  env.runUntilIdle();
  // Held so that it can still be asked once the restart has put another player in the task.
  auto firstPlayer = task->player;
  // An interruption that begins restarts; one that ends does nothing.
  sys::AudioSession::shared().interrupt(true);
  sys::AudioSession::shared().interrupt(false);
  env.runUntilIdle();
  EXPECT_FALSE(firstPlayer->isPlaying());
  EXPECT_TRUE(task->player->isPlaying());
  EXPECT_EQ(execution().activeTaskCount(), 1u);
  env.advance(5);
  // A timer left over from before the restart would have made this 2.
  EXPECT_EQ(target->ticks, 1);
  // The keep-alive handler, 600 s into the background, restarts it as well.
  env.advance(600);
  EXPECT_TRUE(task->running());
  EXPECT_EQ(execution().activeTaskCount(), 1u);
}

TEST_F(BackgroundTaskTest, ExpiryStopsSoundAndTimerUntilTheKeepAliveHandler) {
  task->startBackgroundTasks(5, target, &Target::tick);
  env.runUntilIdle();
  env.advance(180);  // the background time runs out
  EXPECT_FALSE(task->running());
  EXPECT_FALSE(task->player->isPlaying());
  EXPECT_TRUE(env.logContains("Background Task Expired."));
  // Read and not assumed: 180 is a multiple of 5, so a tick and the expiry can fall due together.
  int ticks = target->ticks;
  env.advance(400);
  EXPECT_EQ(target->ticks, ticks);
  env.advance(25);  // 605 s: the keep-alive handler has started it again
  EXPECT_TRUE(task->running());
  env.advance(5);
  EXPECT_GT(target->ticks, ticks);
}

TEST_F(BackgroundTaskTest, AudioSessionErrorsAreIgnored) {
  sys::AudioSession::shared().setFailing(true);
  task->startBackgroundTasks(5, target, &Target::tick);
  env.advance(5);
  EXPECT_TRUE(task->running());
  EXPECT_EQ(target->ticks, 1);
}

}  // namespace
