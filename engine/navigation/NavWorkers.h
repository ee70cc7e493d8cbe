#pragma once
// A small pool of threads that runs one batch of independent jobs at a time
// (the agents' path upkeep): the calling thread takes part, jobs are taken in
// blocks from a shared counter, and Run returns once every job is done. Each
// job is told which worker runs it (0 is the calling thread) so that it can
// use that worker's own scratch. What a job writes must depend only on the
// job, never on the worker or the order, so results do not depend on the
// number of threads.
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
  ~NavWorkers() { Resize(1); }
  NavWorkers(const NavWorkers&) = delete;
  NavWorkers& operator=(const NavWorkers&) = delete;

  // Threads in all, the calling one included (at least 1).
  void Resize(int threads);
  int threads() const { return static_cast<int>(pool_.size()) + 1; }

  // Runs the jobs; with one thread, or fewer than kMinSpread jobs, on the
  // calling thread alone. Never waits for a sleeping worker to wake: the
  // calling thread takes whatever is left.
  void Run(int count, const Job& job);

  static constexpr int kBlock = 4;      // jobs taken at once
  // Fewer jobs run on the calling thread: a game-sized crowd (a few dozen to
  // a hundred and some agents) costs less CPU on one thread than the hand-off
  // and the workers' spin-wait add.
  static constexpr int kMinSpread = 256;

 private:
  void Work(int worker);
  void Drain(int worker, unsigned batch, const Job& job, int count);

  std::vector<std::thread> pool_;
  std::mutex mutex_;
  std::condition_variable wake_;
  unsigned batch_ = 0;  // guarded by mutex_; bumped for each batch
  bool quit_ = false;   // guarded by mutex_
  std::atomic<unsigned> published_{0};  // batch_ as seen without the lock
  std::atomic<const Job*> job_{nullptr};
  std::atomic<int> count_{0};
  // The batch (high half) and its next job not yet taken (low half): a
  // worker that wakes late for a batch finds it changed, or closed (its low
  // half past any count), and takes nothing.
  std::atomic<unsigned long long> next_{0};
  std::atomic<int> done_{0};  // jobs of the current batch finished
};

}  // namespace fh
