#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavWorkers.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

struct Pose {
  float x, y, rot;
  bool operator==(const Pose& o) const { return x == o.x && y == o.y && rot == o.rot; }
};

// A crowd (bodies and body-less walkers, some turning, some on their way to
// stop) chasing a point round a walled floor; every pose after each frame.
std::vector<std::vector<Pose>> RunCrowd(int threads, int replanInterval) {
  Engine e(test::HeadlessOptions());
  auto* nav = e.GetSystem<NavigationSystem>();
  nav->threads = threads;
  nav->replanInterval = replanInterval;
  auto* floor = Scene::Create("Floor")->AddComponent<NavSurface>();
  floor->min = {-12, -8};
  floor->max = {12, 8};
  for (Vec2 at : {Vec2{-4, 0}, Vec2{4, 0}, Vec2{0, 4}}) {
    GameObject* w = Scene::Create("Wall");
    w->transform().localPosition = Vec3(at.x, at.y, 0);
    auto* box = w->AddComponent<BoxCollider2D>();
    box->size = {1.5f, 5};
    box->navObstacle = true;
  }
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 300; ++i) {  // enough agents to be spread over the workers
    GameObject* o = Scene::Create("Walker");
    o->transform().localPosition = Vec3(-11 + (i % 25) * 0.9f, -7 + (i / 25) * 1.2f, 0);
    const bool body = i % 3 != 0;
    if (body) {
      o->AddComponent<Rigidbody2D>();
      o->AddComponent<CircleCollider2D>()->radius = 0.3f;
    }
    auto* a = o->AddComponent<NavAgent>();
    a->speed = 2 + (i % 4) * 0.5f;
    a->updateRotation = i % 2 == 0;
    a->stoppingDistance = (i % 5 == 0) ? 1.5f : 0;
    agents.push_back(a);
  }
  std::vector<std::vector<Pose>> frames;
  for (int f = 0; f < 120; ++f) {
    const float t = f / 60.0f;
    for (NavAgent* a : agents) a->SetDestination({8 * std::cos(t), 6 * std::sin(t), 0});
    e.RunFrame(1.0f / 60);
    std::vector<Pose> poses;
    for (NavAgent* a : agents) {
      Vec3 p = a->transform().position();
      poses.push_back({p.x, p.y, a->transform().rotation()});
    }
    frames.push_back(std::move(poses));
  }
  return frames;
}

TEST(NavThreads, SpreadingThePathUpkeepChangesNoResult) {
  for (int interval : {1, 50}) {
    SCOPED_TRACE("replanInterval " + std::to_string(interval));
    const auto one = RunCrowd(1, interval);
    for (int threads : {2, 4}) {
      const auto many = RunCrowd(threads, interval);
      ASSERT_EQ(many.size(), one.size());
      for (size_t f = 0; f < one.size(); ++f)
        ASSERT_TRUE(many[f] == one[f]) << threads << " threads differ from one at frame " << f;
    }
    // The crowd did walk (a frozen run would pass the comparison as well).
    EXPECT_NE(one.front()[7].x, one.back()[7].x);
  }
}

// No thread is made before a batch big enough to spread; every job then runs
// exactly once, batch after batch, whatever the batch's size against the
// threads' shares, and the pool says how many shared it.
TEST(NavThreads, WorkersStartOnTheFirstSpreadBatch) {
  NavWorkers pool;
  pool.Resize(3);
  std::vector<int> runs(NavWorkers::kMinSpread * 2, 0);
  pool.Run(NavWorkers::kMinSpread - 1, [&](int i, int worker) {
    runs[i]++;
    EXPECT_EQ(worker, 0);
  });
  EXPECT_EQ(pool.started(), 1) << "a small batch makes no thread";
  EXPECT_EQ(pool.lastThreads(), 1);
  for (int round = 0; round < 50; ++round)
    pool.Run(static_cast<int>(runs.size()), [&](int i, int) { runs[i]++; });
  EXPECT_EQ(pool.started(), 3);
  EXPECT_EQ(pool.lastThreads(), 3);
  for (size_t i = 0; i < runs.size(); ++i)
    ASSERT_EQ(runs[i], (static_cast<int>(i) < NavWorkers::kMinSpread - 1 ? 1 : 0) + 50) << "job " << i;
  // A few heavy jobs are spread too, fewer than the threads or than a block.
  for (int count : {1, 2, 5, 13}) {
    std::vector<std::atomic<int>> heavy(count);
    for (int round = 0; round < 20; ++round)
      pool.Run(count, [&](int i, int) { heavy[i]++; }, NavWorkers::kMinSpread);
    EXPECT_EQ(pool.lastThreads(), 3);
    for (int i = 0; i < count; ++i) ASSERT_EQ(heavy[i].load(), 20) << count << " jobs, job " << i;
  }
  pool.Resize(1);
  EXPECT_EQ(pool.started(), 1);
  pool.Run(static_cast<int>(runs.size()), [&](int, int worker) { EXPECT_EQ(worker, 0); });
}

// A crowd that plans its paths every tick is spread sooner than one that
// follows kept corridors.
TEST(NavThreads, PlanningCrowdsAreSpreadSooner) {
  for (int interval : {1, 50}) {
    Engine e(test::HeadlessOptions());
    auto* nav = e.GetSystem<NavigationSystem>();
    nav->threads = 2;
    nav->replanInterval = interval;
    auto* floor = Scene::Create("Floor")->AddComponent<NavSurface>();
    floor->min = {-12, -8};
    floor->max = {12, 8};
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 100; ++i) {
      GameObject* o = Scene::Create("Walker");
      o->transform().localPosition = Vec3(-11 + (i % 20) * 1.1f, -7 + (i / 20) * 1.5f, 0);
      agents.push_back(o->AddComponent<NavAgent>());
    }
    for (int f = 0; f < 3; ++f) {
      for (NavAgent* a : agents) a->SetDestination({8, 6, 0});
      e.RunFrame(1.0f / 60);
    }
    EXPECT_EQ(nav->threadsUsed(), interval == 1 ? 2 : 1) << "re-planning every " << interval << " ticks";
  }
}

TEST(NavThreads, DefaultIsAtMostTwo) {
  const int n = NavigationSystem::DefaultThreads();
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 2);
}

}  // namespace
}  // namespace fh
