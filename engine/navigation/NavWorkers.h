#pragma once
// A small pool of threads that runs one batch of independent jobs at a time
// (the agents' path upkeep): the calling thread takes part, and Run returns
// once every job is done. Each thread has a share of the jobs, the same
// stretch of them batch after batch (an agent's path data stays in one
// core's cache), taken in blocks; a thread done with its share takes blocks
// from the others' shares. Each job is told which worker runs it (0 is the
// calling thread) so that it can use that worker's own scratch. What a job
// writes must depend only on the job, never on the worker or the order, so
// results do not depend on the number of threads.
//
// The threads are made on the first batch big enough to be spread, so a game
// whose crowds stay small never has them. After a batch a worker watches for
// the next one for a short while (a crowd's physics ticks can come a tenth of
// a millisecond apart, less than a sleeping thread takes to wake), then
// sleeps on a condition variable until one is published; the calling thread
// likewise watches for the last jobs before it sleeps.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fh {

class NavWorkers {
 public:
  // job(index, worker) for index in [0, count).
  using Job = std::function<void(int index, int worker)>;

  NavWorkers() = default;
  ~NavWorkers() { Stop(); }
  NavWorkers(const NavWorkers&) = delete;
  NavWorkers& operator=(const NavWorkers&) = delete;

  // Threads in all, the calling one included (at least 1); made later, on
  // the first batch that is spread.
  void Resize(int threads);
  // Threads a spread batch runs on (fewer than asked where threads could
  // not be made).
  int threads() const { return wanted_; }
  // Threads running now, the calling one included (1 until the first spread).
  int started() const { return static_cast<int>(pool_.size()) + 1; }
  // Threads that shared the last batch (1 when it ran on the calling thread).
  int lastThreads() const { return lastThreads_; }

  // Whether a batch of the given work is spread over the threads. A batch's
  // work is counted in ordinary jobs (one agent's corridor upkeep); a caller
  // whose jobs are heavier counts them more.
  bool Spreads(int work) const { return wanted_ > 1 && work >= kMinSpread; }

  // Runs the jobs; on the calling thread alone unless Spreads(work), where
  // work is count unless given. Never waits for a sleeping worker to wake:
  // the calling thread takes whatever is left.
  void Run(int count, const Job& job, int work = -1);

  static constexpr int kBlock = 4;      // jobs taken at once
  // Less work runs on the calling thread: a game-sized crowd (a few dozen to
  // a hundred and some agents) costs less CPU on one thread than the hand-off
  // to the workers adds.
  static constexpr int kMinSpread = 256;
  // How long a thread watches for the next batch, or for the batch's last
  // jobs, before it sleeps.
  static constexpr int kWatchMicros = 200;

 private:
  void Start();
  void Stop();
  void Work(int worker, unsigned seen);
  void Drain(int worker, unsigned batch, const Job& job, int count);
  // The first job of a share, for shares_ shares of count jobs.
  int ShareBegin(int share, int count) const {
    return static_cast<int>(static_cast<long long>(count) * share / shares_);
  }

  int wanted_ = 1;
  int lastThreads_ = 1;
  std::vector<std::thread> pool_;
  std::mutex mutex_;
  std::condition_variable wake_;      // a batch is published, or quit_
  std::condition_variable finished_;  // the batch's last job is done
  // Both written under mutex_; atomic so that a watching worker may read
  // them without it.
  std::atomic<unsigned> batch_{0};  // bumped for each batch
  std::atomic<bool> quit_{false};
  const Job* job_ = nullptr;          // guarded by mutex_; null between batches
  int count_ = 0;                     // guarded by mutex_
  // Per share: the batch (high half) and the share's next job not yet taken
  // (low half). A worker that wakes late for a batch finds it changed, or
  // closed (its low half past any count), and takes nothing.
  struct alignas(64) Cursor {
    std::atomic<unsigned long long> next{0};
  };
  std::unique_ptr<Cursor[]> cursors_;  // shares_ of them, made with the threads
  int shares_ = 1;                     // threads started, the calling one included
  std::atomic<int> done_{0};  // jobs of the current batch finished
};

}  // namespace fh
