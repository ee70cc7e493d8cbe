#pragma once
// Paces game frames by time on a display that calls back at its own rate
// (the browser's animation frames at 60, 90, 120 or 144 Hz): at each
// refresh it says whether a game frame is due, so that a frame cap means
// the same number of frames a second on every display.
#include <algorithm>

namespace fh {

class FramePacer {
 public:
  // now: seconds on a steady clock. fps <= 0: every refresh is a frame.
  bool Due(double now, int fps) {
    // The display's refresh interval, from the calls themselves (a stall
    // is not a refresh).
    const double since = now - last_;
    if (last_ >= 0 && since > 0 && since < 0.1) refresh_ = refresh_ > 0 ? refresh_ + (since - refresh_) * 0.1 : since;
    last_ = now;
    if (fps <= 0) {
      fps_ = 0;
      return true;
    }
    const double budget = 1.0 / fps;
    if (fps != fps_) {  // the first frame, or a new cap: start counting here
      fps_ = fps;
      next_ = now + budget;
      return true;
    }
    // The refresh nearest the frame's time shows it: up to half a refresh
    // early.
    const double early = 0.5 * std::min(budget, refresh_ > 0 ? refresh_ : budget);
    if (now < next_ - early) return false;
    // The frames keep their own time line, so that showing some frames a
    // little early and some a little late averages out to the cap...
    next_ += budget;
    // ...unless a stall or a slow device left it a whole frame behind: then
    // it starts again from now instead of running a burst to catch up.
    if (next_ <= now) next_ = now + budget;
    return true;
  }

 private:
  int fps_ = 0;
  double next_ = 0;
  double last_ = -1;
  double refresh_ = 0;
};

}  // namespace fh
