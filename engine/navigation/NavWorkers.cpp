#include "engine/navigation/NavWorkers.h"

#include <chrono>
#include <system_error>

namespace fh {

namespace {
// A worker that finished a batch watches for the next one this long before
// it sleeps: the next tick's batch usually comes sooner than a wake-up from
// sleep would take, and a game idling between frames pays little for it.
constexpr auto kSpin = std::chrono::microseconds(200);
}  // namespace

void NavWorkers::Resize(int threads) {
  if (threads < 1) threads = 1;
  if (threads == this->threads()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : pool_) t.join();
  pool_.clear();
  quit_ = false;
  // Where threads cannot be made (a browser build without them), fewer
  // workers, down to none: the calling thread runs every job.
  try {
    for (int w = 1; w < threads; ++w) pool_.emplace_back([this, w] { Work(w); });
  } catch (const std::system_error&) {
  }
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
    done_.fetch_add(end - begin, std::memory_order_acq_rel);
    v = next_.load(std::memory_order_acquire);
  }
}

void NavWorkers::Work(int worker) {
  unsigned seen = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen = batch_;
  }
  for (;;) {
    // Spin a little for the next batch, then sleep until one comes.
    const auto until = std::chrono::steady_clock::now() + kSpin;
    unsigned batch;
    while ((batch = published_.load(std::memory_order_acquire)) == seen && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    if (batch == seen) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || batch_ != seen; });
      if (quit_) return;
      batch = batch_;
    }
    seen = batch;
    // Published before the batch: a later batch's values fail Drain's check.
    const Job* job = job_.load(std::memory_order_acquire);
    const int count = count_.load(std::memory_order_acquire);
    if (job) Drain(worker, batch, *job, count);
  }
}

void NavWorkers::Run(int count, const Job& job) {
  if (count <= 0) return;
  if (pool_.empty() || count < kMinSpread) {
    for (int i = 0; i < count; ++i) job(i, 0);
    return;
  }
  unsigned batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch = ++batch_;
    job_.store(&job, std::memory_order_release);
    count_.store(count, std::memory_order_release);
    done_.store(0, std::memory_order_relaxed);
    next_.store(static_cast<unsigned long long>(batch) << 32, std::memory_order_release);
    published_.store(batch, std::memory_order_release);
  }
  wake_.notify_all();
  Drain(0, batch, job, count);
  while (done_.load(std::memory_order_acquire) != count) std::this_thread::yield();
  // Close the batch: a worker still holding its values takes nothing more.
  next_.store((static_cast<unsigned long long>(batch) << 32) | 0x7fffffffull, std::memory_order_release);
  job_.store(nullptr, std::memory_order_release);
}

}  // namespace fh
