/*
 * Checks when coroutine steps run against the frames that drive them: the first inside
 * StartRoutine, later ones from RunFrame once enough scaled time has passed. Waiter logs its steps
 * or bumps a caller's counter, and the tests read from those how far a routine has come. After a
 * routine finishes or its object is removed, routineCount must be back at zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "tests/core/TestSupport.h"

namespace fh {

class Waiter : public Behaviour {
 public:
  std::vector<std::string> steps;
  // The tag is taken by value so that it lives in the coroutine frame across both waits; a
  // reference would dangle once the starting statement ended.
  Routine WaitAndMark(std::string tag, float seconds) {
    steps.push_back(tag + ":begin");
    co_await WaitSeconds(seconds);
    steps.push_back(tag + ":after " + std::to_string(Time::time()).substr(0, 4));
    co_await WaitSeconds(seconds);
    steps.push_back(tag + ":end");
  }
  Routine EveryFrame(int* counter) {
    for (;;) {
      ++*counter;
      co_await NextFrame{};
    }
  }
  static void Describe(TypeBuilder<Waiter>&) {}
};
FH_REGISTER(Waiter)

namespace {

TEST(Routines, FirstStepRunsInsideTheStartingCallThenWaitsInGameTime) {
  Engine e(test::HeadlessOptions());
  auto* w = Scene::Create("w")->AddComponent<Waiter>();
  StartRoutine(*w, w->WaitAndMark("a", 0.25f));
  ASSERT_EQ(w->steps, std::vector<std::string>{"a:begin"});
  test::Frames(e, 14);  // 0.2333 s
  EXPECT_EQ(w->steps.size(), 1u);
  test::Frames(e, 1);   // 0.25 s: due
  ASSERT_EQ(w->steps.size(), 2u);
  EXPECT_EQ(w->steps[1], "a:after 0.25");
  test::Frames(e, 15);
  EXPECT_EQ(w->steps.back(), "a:end");
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST(Routines, TimeScaleZeroHoldsThemAndSeveralOfOneKindRunAtOnce) {
  Engine e(test::HeadlessOptions());
  auto* w = Scene::Create("w")->AddComponent<Waiter>();
  StartRoutine(*w, w->WaitAndMark("x", 0.1f));
  StartRoutine(*w, w->WaitAndMark("y", 0.1f));
  Time::setTimeScale(0);
  test::Frames(e, 100);
  EXPECT_EQ(w->steps.size(), 2u);
  Time::setTimeScale(1);
  // Seven frames are 0.1167 s: past the first 0.1 s wait, short of the second, so each routine has
  // logged two steps.
  test::Frames(e, 7);
  EXPECT_EQ(w->steps.size(), 4u) << "both resumed";
}

TEST(Routines, EndWithTheirObjectAndNeverResumeInTheFrameTheyWaited) {
  Engine e(test::HeadlessOptions());
  GameObject* o = Scene::Create("w");
  auto* w = o->AddComponent<Waiter>();
  int counter = 0;
  StartRoutine(*w, w->EveryFrame(&counter));
  EXPECT_EQ(counter, 1);
  e.RunFrame(0.02f);
  EXPECT_EQ(counter, 2);
  Scene::Remove(o);
  e.RunFrame(0.02f);
  e.RunFrame(0.02f);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(e.routineCount(), 0u);
}

}  // namespace
}  // namespace fh
