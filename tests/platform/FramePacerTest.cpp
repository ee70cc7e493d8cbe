#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fh {
namespace {

// Frames a pacer lets through over `seconds` of refreshes at `hz`, each
// refresh shifted by up to ±jitter of its interval (a fixed pattern), and
// the longest gap between two frames, in refreshes.
struct Paced {
  int frames = 0;
  int longestGap = 0;
};
Paced Pace(double hz, int fps, double seconds, double jitter = 0.1) {
  FramePacer pacer;
  Paced p;
  const int refreshes = static_cast<int>(hz * seconds);
  int last = 0;
  for (int i = 0; i < refreshes; ++i) {
    const double wobble = jitter * std::sin(i * 12.9898);  // in -jitter..jitter
    const double now = 100.0 + (i + wobble) / hz;
    if (!pacer.Due(now, fps)) continue;
    ++p.frames;
    if (p.frames > 1) p.longestGap = std::max(p.longestGap, i - last);
    last = i;
  }
  return p;
}

TEST(FramePacer, HoldsTheCapOnEveryRefreshRate) {
  struct Case { double hz; int fps; int longestGap; };
  const Case cases[] = {
      {60, 60, 1},  {90, 60, 2},  {120, 60, 2}, {144, 60, 3},
      {60, 30, 2},  {90, 30, 3},  {120, 30, 4}, {144, 30, 5},
      {240, 60, 4},
  };
  for (const Case& c : cases) {
    const Paced p = Pace(c.hz, c.fps, 20);
    EXPECT_NEAR(p.frames / 20.0, c.fps, 0.1) << c.hz << " Hz, cap " << c.fps;
    // Frames come evenly: never more than a refresh later than their time.
    EXPECT_LE(p.longestGap, c.longestGap) << c.hz << " Hz, cap " << c.fps;
  }
}

TEST(FramePacer, ADisplaySlowerThanTheCapShowsEveryRefresh) {
  for (double hz : {30.0, 50.0, 59.0}) EXPECT_EQ(Pace(hz, 60, 10).frames, static_cast<int>(hz * 10)) << hz;
  // No cap: every refresh, whatever the rate.
  EXPECT_EQ(Pace(144, 0, 10).frames, 1440);
}

TEST(FramePacer, AStallIsNotMadeUpWithABurst) {
  FramePacer pacer;
  ASSERT_TRUE(pacer.Due(0, 60));
  // Half a second without refreshes (a hidden tab), then a 120 Hz display.
  int frames = 0;
  for (int i = 0; i < 120; ++i) frames += pacer.Due(0.5 + i / 120.0, 60);
  EXPECT_NEAR(frames, 60, 1) << "the second after the stall holds the cap";
  std::vector<bool> first;
  FramePacer again;
  again.Due(0, 60);
  for (int i = 0; i < 4; ++i) first.push_back(again.Due(0.5 + i / 120.0, 60));
  EXPECT_EQ(first, (std::vector<bool>{true, false, true, false})) << "no frame on each refresh to catch up";
}

// A busy page misses refreshes (two or three in a row, about once a
// second); the ones it gets, stamped with the display's own time (a few
// microseconds off the grid), are each a frame when the display is no
// faster than the cap, and hold the cap on a faster one.
TEST(FramePacer, MissedRefreshesCostOnlyThemselves) {
  struct Case { double hz; int fps; };
  for (const Case c : {Case{60, 60}, Case{60, 30}, Case{120, 60}, Case{144, 60}}) {
    FramePacer pacer;
    int delivered = 0, frames = 0;
    const int refreshes = static_cast<int>(c.hz * 10);
    for (int i = 0; i < refreshes; ++i) {
      if (i % static_cast<int>(c.hz) < 1 + i / static_cast<int>(c.hz) % 3) continue;  // missed
      ++delivered;
      frames += pacer.Due(100.0 + i / c.hz + 5e-5 * std::sin(i * 78.233), c.fps);
    }
    if (c.hz <= c.fps) EXPECT_EQ(frames, delivered) << c.hz << " Hz, cap " << c.fps;
    else EXPECT_NEAR(frames / 10.0, c.fps, c.fps * 0.04) << c.hz << " Hz, cap " << c.fps;
  }
}

TEST(FramePacer, ANewCapTakesEffectAtOnce) {
  FramePacer pacer;
  double t = 0;
  int frames = 0;
  for (int i = 0; i < 120; ++i, t += 1 / 120.0) frames += pacer.Due(t, 60);
  EXPECT_NEAR(frames, 60, 1);
  frames = 0;
  for (int i = 0; i < 120; ++i, t += 1 / 120.0) frames += pacer.Due(t, 30);
  EXPECT_NEAR(frames, 30, 1);
}

}  // namespace
}  // namespace fh
