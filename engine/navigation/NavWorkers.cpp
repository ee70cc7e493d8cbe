#include "engine/navigation/NavWorkers.h"

#include <system_error>

namespace fh {

void NavWorkers::Resize(int threads) {
  if (threads < 1) threads = 1;
  if (threads == wanted_) return;
  Stop();
  wanted_ = threads;
}

void NavWorkers::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : pool_) t.join();
  pool_.clear();
  quit_ = false;
}

void NavWorkers::Start() {
  unsigned seen;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen = batch_;
  }
  // Where threads cannot be made (a browser build without them), fewer
  // workers, down to none: the calling thread runs every job.
  try {
    for (int w = static_cast<int>(pool_.size()) + 1; w < wanted_; ++w)
      pool_.emplace_back([this, w, seen] { Work(w, seen); });
  } catch (const std::system_error&) {
  }
  wanted_ = started();
}

void NavWorkers::Drain(int worker, unsigned batch, const Job& job, int count) {
  const unsigned long long tag = static_cast<unsigned long long>(batch) << 32;
  unsigned long long v = next_.load(std::memory_order_acquire);
  for (;;) {
    if ((v & ~0xffffffffull) != tag) return;  // a later batch: this one is finished
    const int begin = static_cast<int>(v & 0xffffffffull);
    if (begin >= count) return;
    if (!next_.compare_exchange_weak(v, v + kBlock, std::memory_order_acq_rel)) continue;
    const int end = begin + kBlock < count ? begin + kBlock : count;
    for (int i = begin; i < end; ++i) job(i, worker);
    if (done_.fetch_add(end - begin, std::memory_order_acq_rel) + (end - begin) == count && worker != 0) {
      // The batch's last job: the calling thread may be waiting for it.
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.notify_one();
    }
    v = next_.load(std::memory_order_acquire);
  }
}

void NavWorkers::Work(int worker, unsigned seen) {
  for (;;) {
    const Job* job;
    int count;
    unsigned batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || batch_ != seen; });
      if (quit_) return;
      batch = seen = batch_;
      job = job_;
      count = count_;
    }
    if (job) Drain(worker, batch, *job, count);
  }
}

void NavWorkers::Run(int count, const Job& job) {
  if (count <= 0) return;
  if (Spreads(count) && pool_.empty()) Start();
  if (!Spreads(count) || pool_.empty()) {
    lastThreads_ = 1;
    for (int i = 0; i < count; ++i) job(i, 0);
    return;
  }
  lastThreads_ = started();
  unsigned batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch = ++batch_;
    job_ = &job;
    count_ = count;
    done_.store(0, std::memory_order_relaxed);
    next_.store(static_cast<unsigned long long>(batch) << 32, std::memory_order_release);
  }
  wake_.notify_all();
  Drain(0, batch, job, count);
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == count; });
  // Close the batch: a worker still holding its values takes nothing more.
  next_.store((static_cast<unsigned long long>(batch) << 32) | 0x7fffffffull, std::memory_order_release);
  job_ = nullptr;
}

}  // namespace fh
