/*
 * Passes jobs from waiting_ through a single worker thread to finished_, from where Deliver runs
 * their follow-ups on the calling thread. mutex_ guards the queues and flags; wake_ announces work
 * or stopping, done_ the end of a job.
 */
#include "engine/files/file_worker.h"

#include <utility>

namespace engine {

FileWorker::~FileWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FileWorker::Submit(Work work, Then then) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(Job{std::move(work), std::move(then)});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void FileWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    // The job runs unlocked, so Submit and Deliver need not wait for it.
    lock.unlock();
    if (job.work) job.work();
    lock.lock();
    running_ = false;
    if (job.then) finished_.push_back(std::move(job.then));
    done_.notify_all();
  }
}

void FileWorker::Deliver() {
  std::deque<Then> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapped out first, so a follow-up can call Submit without deadlocking on mutex_.
    ready.swap(finished_);
  }
  for (Then& then : ready) then();
}

void FileWorker::Finish() {
  {
    std::unique_lock lock(mutex_);
    // A job must not call Finish: running_ would stay true and the wait would never end.
    done_.wait(lock, [this] { return waiting_.empty() && !running_; });
  }
  Deliver();
}

bool FileWorker::idle() const {
  std::lock_guard lock(mutex_);
  return waiting_.empty() && !running_;
}

}  // namespace engine
