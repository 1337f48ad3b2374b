#pragma once
// One background thread for slow file work (writes that wait for the disk), so that a frame
// never waits on a sync. Jobs run one at a time in the order they were handed over; each job's
// follow-up runs later on the main thread, in the same order, from Deliver() or Finish().

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class FileWorker {
 public:
  using Work = std::function<void()>;  // runs on the worker thread
  using Then = std::function<void()>;  // runs on the main thread once the work is done

  FileWorker() = default;
  // Finishes every job handed over (their follow-ups do not run), then ends the thread.
  ~FileWorker();
  FileWorker(const FileWorker&) = delete;
  FileWorker& operator=(const FileWorker&) = delete;

  void Submit(Work work, Then then = {});
  // Runs the follow-ups of the jobs finished so far. Main thread.
  void Deliver();
  // Waits until every job handed over is done, then delivers. Main thread.
  void Finish();
  // No job waiting or running (follow-ups may still wait for Deliver).
  bool idle() const;

 private:
  struct Job {
    Work work;
    Then then;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Job> waiting_;
  std::deque<Then> finished_;
  bool running_ = false;  // a job is being worked on
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
