#pragma once
// A small pool of threads that runs one batch of independent jobs at a time
// (the agents' path upkeep): the calling thread takes part, jobs are taken in
// blocks from a shared counter, and Run returns once every job is done. Each
// job is told which worker runs it (0 is the calling thread) so that it can
// use that worker's own scratch. What a job writes must depend only on the
// job, never on the worker or the order, so results do not depend on the
// number of threads.
//
// The threads are made on the first batch big enough to be spread, so a game
// whose crowds stay small never has them; between batches they sleep on a
// condition variable (a game frame is far longer than a wake-up).
#include <atomic>
#include <condition_variable>
#include <functional>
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

  // Whether a batch of count jobs is spread over the threads.
  bool Spreads(int count) const { return wanted_ > 1 && count >= kMinSpread; }

  // Runs the jobs; on the calling thread alone unless Spreads(count). Never
  // waits for a sleeping worker to wake: the calling thread takes whatever
  // is left.
  void Run(int count, const Job& job);

  static constexpr int kBlock = 4;      // jobs taken at once
  // Fewer jobs run on the calling thread: a game-sized crowd (a few dozen to
  // a hundred and some agents) costs less CPU on one thread than the hand-off
  // to the workers adds.
  static constexpr int kMinSpread = 256;

 private:
  void Start();
  void Stop();
  void Work(int worker, unsigned seen);
  void Drain(int worker, unsigned batch, const Job& job, int count);

  int wanted_ = 1;
  int lastThreads_ = 1;
  std::vector<std::thread> pool_;
  std::mutex mutex_;
  std::condition_variable wake_;      // a batch is published, or quit_
  std::condition_variable finished_;  // the batch's last job is done
  unsigned batch_ = 0;                // guarded by mutex_; bumped for each batch
  bool quit_ = false;                 // guarded by mutex_
  const Job* job_ = nullptr;          // guarded by mutex_; null between batches
  int count_ = 0;                     // guarded by mutex_
  // The batch (high half) and its next job not yet taken (low half): a
  // worker that wakes late for a batch finds it changed, or closed (its low
  // half past any count), and takes nothing.
  std::atomic<unsigned long long> next_{0};
  std::atomic<int> done_{0};  // jobs of the current batch finished
};

}  // namespace fh
