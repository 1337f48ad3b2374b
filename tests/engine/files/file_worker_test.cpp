/*
 * Exercises the hand-over between the worker's thread and the caller's: Submit queues a job with
 * an optional follow-up, and Deliver or Finish runs the follow-ups that are due.
 */
#include "engine/files/file_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using engine::FileWorker;

namespace {

TEST(FileWorkerTest, JobsRunInOrderAndTheirFollowUpsWaitForTheMainThread) {
  FileWorker worker;
  std::mutex mutex;
  std::vector<int> worked;
  std::vector<int> followed;
  std::atomic<bool> release{false};
  // Holds the worker's thread so that the twenty jobs behind it are still queued when idle and
  // Deliver are checked. Without release being set first, Finish would wait forever.
  worker.Submit([&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  for (int i = 0; i < 20; ++i) {
    worker.Submit(
        [&, i] {
          // The worker's thread fills this vector; followed needs no lock because its pushes
          // happen on the test's thread.
          std::lock_guard lock(mutex);
          worked.push_back(i);
        },
        [&, i] { followed.push_back(i); });
  }
  EXPECT_FALSE(worker.idle());
  worker.Deliver();
  EXPECT_TRUE(followed.empty());  // nothing has run yet: the first job holds the thread
  release = true;
  worker.Finish();
  EXPECT_TRUE(worker.idle());
  std::vector<int> expected;
  for (int i = 0; i < 20; ++i) expected.push_back(i);
  EXPECT_EQ(worked, expected);
  EXPECT_EQ(followed, expected);
}

TEST(FileWorkerTest, EndingTheWorkerFinishesTheWorkHandedOver) {
  std::atomic<int> done{0};
  {
    FileWorker worker;
    for (int i = 0; i < 5; ++i) {
      worker.Submit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++done;
      });
    }
  }
  EXPECT_EQ(done, 5);
}

TEST(FileWorkerTest, AFollowUpMayHandOverMoreWork) {
  FileWorker worker;
  int rounds = 0;
  // The function captures itself by reference, so it must stay alive until the last delivery.
  std::function<void()> again = [&] {
    if (++rounds < 3) worker.Submit([] {}, again);
  };
  worker.Submit([] {}, again);
  worker.Finish();  // delivers the first follow-up, which submits the second job
  worker.Finish();
  worker.Finish();
  EXPECT_EQ(rounds, 3);
}

}  // namespace
