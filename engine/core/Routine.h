#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine WaitAndRevive() {
//     health = maxhealth;           // runs at once, inside the call
//     co_await WaitSeconds(1.0f);   // game time: held while the time scale is 0
//     capsule->setEnabled(true);
//   }
//   ...
//   StartRoutine(WaitAndRevive());  // from a Behaviour
//
// A routine belongs to the behaviour that started it and ends, without
// running further, when that behaviour's object is removed. Routines resume
// once per frame, after the frame ticks, never in the frame they waited in.
#include "engine/core/Coroutine.h"
#include <exception>
#include <utility>

namespace fh {

class Routine {
 public:
  struct promise_type {
    double wakeAt = 0;         // game time at which a seconds-wait ends
    long long frameWaited = 0; // frame in which the routine last suspended
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { destroy(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  ~Routine() { destroy(); }
  Handle release() { return std::exchange(h_, {}); }
  bool done() const { return !h_ || h_.done(); }

 private:
  void destroy() { if (h_) { h_.destroy(); h_ = {}; } }
  Handle h_;
};

// Waits the given seconds of game time.
struct WaitSeconds {
  // Spelled out so that WaitSeconds(x) also builds with compilers before
  // parenthesised aggregate initialisation (clang 14, the web build's).
  constexpr WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace fh
