/*
 * Drives navigation agents through a headless engine and judges them by where they end up, how
 * close they come to obstacles and what they report. Most tests create the engine first, then a
 * floor, walls and agents through the helpers, give each agent a destination, and step frames
 * before reading positions back. Several run the same checks with and without a physics body,
 * since both kinds of agent must keep the same promises. The last test loads broken scenes instead
 * and checks the error text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

// Loops written as n * 60 frames of this length cover n seconds of game time.
constexpr float kFrame = 1.0f / 60;

// A 20 x 20 floor around the origin.
NavSurface* Floor(float agentRadius = 0.3f) {
  auto* s = Scene::Create("Floor")->AddComponent<NavSurface>();
  s->min = {-10, -10};
  s->max = {10, 10};
  // The walkable area ends this far inside the floor's edge and outside each obstacle. With 0.3
  // the floor's edge at 10 becomes 9.7, a number the tests below rely on.
  s->agentRadius = agentRadius;
  return s;
}

// A static box that physics and the mesh both treat as an obstacle.
GameObject* Wall(Vec2 center, Vec2 size) {
  GameObject* o = Scene::Create("Wall");
  o->transform().localPosition = Vec3(center.x, center.y, 0);
  auto* box = o->AddComponent<BoxCollider2D>();
  box->size = size;
  box->navObstacle = true;
  return o;
}

NavAgent* Walker(Vec2 at, bool withBody, float speed = 3) {
  GameObject* o = Scene::Create("Walker");
  o->transform().localPosition = Vec3(at.x, at.y, 0);
  if (withBody) {
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->radius = 0.3f;
  }
  auto* a = o->AddComponent<NavAgent>();
  a->speed = speed;
  a->updateRotation = false;
  return a;
}

Vec2 PosOf(const NavAgent* a) { return a->transform().position().xy(); }

// Distance from p to an axis-aligned rectangle (0 inside).
float DistToRect(Vec2 p, Vec2 center, Vec2 size) {
  // Each axis counts only the part beyond the half size, so a point inside gives 0. For a 1 x 12
  // box at the origin, (3.5, 10) gives dx = 3 and dy = 4, a distance of 5.
  float dx = std::max(std::fabs(p.x - center.x) - size.x / 2, 0.0f);
  float dy = std::max(std::fabs(p.y - center.y) - size.y / 2, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

TEST(Navigation, AgentWalksAroundAnObstacleToItsDestination) {
  for (bool body : {false, true}) {
    SCOPED_TRACE(body ? "with a body" : "without a body");
    Engine e(test::HeadlessOptions());
    Floor();
    // The wall spans y from -6 to 6 and blocks the straight line, leaving a gap at either end of
    // the floor.
    const Vec2 wallAt{0, 0}, wallSize{1, 12};
    Wall(wallAt, wallSize);
    NavAgent* a = Walker({-5, 0}, body);
    a->SetDestination({5, 0, 0});
    float closest = 1e9f, maxAbsY = 0, seconds = 0;
    // Stops on arrival, so seconds holds the travel time checked below. The 12 second limit ends
    // the loop for an agent that never gets there.
    while (seconds < 12 && Distance(a->transform().position(), {5, 0, 0}) > 0.05f) {
      e.RunFrame(kFrame);
      seconds += kFrame;
      closest = std::min(closest, DistToRect(PosOf(a), wallAt, wallSize));
      maxAbsY = std::max(maxAbsY, std::fabs(PosOf(a).y));
    }
    EXPECT_LT(Distance(a->transform().position(), {5, 0, 0}), 0.05f) << "arrived";
    // Either end of the wall is an equally short way round, hence the absolute value.
    EXPECT_GT(maxAbsY, 6) << "went round the end of the wall";
    EXPECT_GT(closest, 0.2f) << "kept about its radius off the wall";
    // Around the wall is about 17.5 units: 5.8 s at 3 units/s, plus speeding up.
    EXPECT_GT(seconds, 5.5f);
    EXPECT_LT(seconds, 7.5f) << "took a short way";
    EXPECT_NEAR(a->remainingDistance(), 0, 0.06f);
  }
}

TEST(Navigation, AnObstacleAddedAtRunTimeIsWalkedAround) {
  Engine e(test::HeadlessOptions());
  Floor();
  NavAgent* a = Walker({-5, 0}, false, 2);
  a->SetDestination({5, 0, 0});
  test::Frames(e, 30);
  ASSERT_NEAR(PosOf(a).y, 0, 1e-3f) << "straight on an open floor";
  // No new SetDestination follows, so the agent must change its path because of the obstacle
  // alone.
  Wall({0, 0}, {1, 12});  // dropped across its way
  float maxAbsY = 0;
  for (int i = 0; i < 12 * 60; ++i) {
    e.RunFrame(kFrame);
    maxAbsY = std::max(maxAbsY, std::fabs(PosOf(a).y));
    EXPECT_GT(DistToRect(PosOf(a), {0, 0}, {1, 12}), 0.2f);
  }
  EXPECT_GT(maxAbsY, 6);
  EXPECT_LT(Distance(a->transform().position(), {5, 0, 0}), 0.05f);
}

TEST(Navigation, AgentStopsAtItsStoppingDistance) {
  for (bool body : {false, true}) {
    SCOPED_TRACE(body ? "with a body" : "without a body");
    Engine e(test::HeadlessOptions());
    Floor();
    NavAgent* a = Walker({-5, 5}, body);
    a->stoppingDistance = 2;
    a->SetDestination({5, 5, 0});
    test::Frames(e, 300);
    EXPECT_NEAR(Distance(a->transform().position(), {5, 5, 0}), 2, 0.1f);
    // The remaining distance is measured to the destination itself, not to the stopping point, so
    // it rests at 2 and not at 0.
    EXPECT_NEAR(a->remainingDistance(), 2, 0.1f);
    EXPECT_NEAR(a->velocity().length(), 0, 1e-3f);
    // A second reading after more frames catches a slow drift that a near-zero velocity could
    // hide.
    Vec2 before = PosOf(a);
    test::Frames(e, 30);
    EXPECT_NEAR((PosOf(a) - before).length(), 0, 1e-3f) << "stays stopped";
  }
}

TEST(Navigation, AgentFollowsAMovingDestinationAcrossTheObstacle) {
  Engine e(test::HeadlessOptions());
  Floor();
  Wall({0, 0}, {12, 1});  // a long wall between the agent and the target's track
  NavAgent* a = Walker({0, -8}, true, 4);
  // The target walks along y = 6 from left to right at 2 units/s; the agent
  // is told its position on every frame, as the enemies do.
  Vec3 target(-8, 6, 0);
  for (int i = 0; i < 8 * 60; ++i) {
    // Worked out from the frame number, so rounding does not build up. It runs from x = -8 to just
    // short of 8, at half the agent's speed, which lets the agent catch up.
    target.x = -8 + 2 * (i * kFrame);
    a->SetDestination(target);
    e.RunFrame(kFrame);
  }
  EXPECT_LT(Distance(a->transform().position(), target), 0.5f);
  EXPECT_GT(a->transform().position().y, 1) << "on the target's side of the wall";
}

TEST(Navigation, AgentsStandStillAtTimeScaleZero) {
  Engine e(test::HeadlessOptions());
  Floor();
  NavAgent* walker = Walker({-5, 0}, false);
  NavAgent* body = Walker({-5, 3}, true);
  walker->SetDestination({5, 0, 0});
  body->SetDestination({5, 3, 0});
  test::Frames(e, 10);
  Vec2 w = PosOf(walker), b = PosOf(body);
  Time::setTimeScale(0);
  test::Frames(e, 60);
  // Compared exactly: at time scale 0 not even a tiny creep is allowed.
  EXPECT_EQ(PosOf(walker), w);
  EXPECT_EQ(PosOf(body), b);
  // The agents get no new destination here, so moving on shows that they kept theirs through the
  // pause.
  Time::setTimeScale(1);
  test::Frames(e, 10);
  EXPECT_GT(PosOf(walker).x, w.x);
  EXPECT_GT(PosOf(body).x, b.x);
}

// A dying enemy sets its agent's speed to 0: it stands at once, without
// braking over its acceleration.
TEST(Navigation, AgentsGivenSpeedZeroStandAtOnce) {
  Engine e(test::HeadlessOptions());
  Floor();
  NavAgent* walker = Walker({-5, 0}, false);
  NavAgent* body = Walker({-5, 3}, true);
  // Low enough to make braking show: slowing from 2 units/s at this rate would take a second and
  // cover 1 unit, far over the tolerances below.
  for (NavAgent* a : {walker, body}) a->acceleration = 2;
  walker->SetDestination({5, 0, 0});
  body->SetDestination({5, 3, 0});
  test::Frames(e, 60);
  walker->speed = body->speed = 0;
  e.RunFrame(1.0f / 60);  // the body keeps the velocity of the tick before
  Vec2 w = PosOf(walker), b = PosOf(body);
  test::Frames(e, 30);
  EXPECT_EQ(PosOf(walker), w);
  EXPECT_NEAR(PosOf(body).x, b.x, 1e-4f);
}

TEST(Navigation, OffMeshDestinationsAndStartsUseTheNearestMeshPoint) {
  Engine e(test::HeadlessOptions());
  Floor();
  const Vec2 wallAt{0, 0}, wallSize{2, 2};
  Wall(wallAt, wallSize);
  struct Case {
    const char* name;
    Vec2 start, destination;
    Vec2 expectEnd;
  };
  // The obstacle's side at 1 plus the 0.3 radius gives 1.3, and the floor's edge at 10 less 0.3
  // gives 9.7.
  const Case cases[] = {
      {"destination inside the obstacle", {-6, 0}, {-0.5f, 0}, {-1.3f, 0}},
      {"destination beyond the floor's edge", {0, 5}, {0, 30}, {0, 9.7f}},
      {"start inside the obstacle", {0.5f, 0}, {5, 0}, {5, 0}},
  };
  std::vector<NavAgent*> agents;
  for (const Case& c : cases) {
    agents.push_back(Walker(c.start, false));
    agents.back()->SetDestination({c.destination.x, c.destination.y, 0});
  }
  e.RunFrame(kFrame);
  // Index 2 is the case that starts inside the obstacle, so this depends on the order of the
  // table.
  EXPECT_NEAR(DistToRect(PosOf(agents[2]), wallAt, wallSize), 0.3f, 0.1f) << "placed out of the obstacle at once";
  test::Frames(e, 6 * 60);
  for (size_t i = 0; i < agents.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR((PosOf(agents[i]) - cases[i].expectEnd).length(), 0, 0.15f);
  }
  // The mesh itself: edges and obstacles grown by the agent radius.
  const NavMesh* mesh = e.GetSystem<NavigationSystem>()->mesh();
  ASSERT_NE(mesh, nullptr);
  Vec2 p;
  ASSERT_TRUE(mesh->NearestPoint({0.9f, 0.2f}, p));
  EXPECT_NEAR(p.x, 1.3f, 0.1f);
  std::vector<Vec2> path = mesh->FindPath({-5, 0}, {5, 0});
  // A straight way needs only its two ends, so a third point shows that the path bends round the
  // obstacle.
  ASSERT_GE(path.size(), 3u);
  for (Vec2 corner : path) EXPECT_GE(DistToRect(corner, wallAt, wallSize), 0.2f);
}

TEST(Navigation, ACrowdOfBodiesChasingOnePointDoesNotCollapse) {
  Engine e(test::HeadlessOptions());
  Floor();
  std::vector<NavAgent*> crowd;
  for (int i = 0; i < 12; ++i) {
    // Spreads the bodies evenly on a circle of radius 6, about 3.1 units between neighbours, so
    // none overlap at the start.
    float a = 2 * kPi * i / 12;
    crowd.push_back(Walker({6 * std::cos(a), 6 * std::sin(a)}, true, 2));
    crowd.back()->SetDestination({0, 0, 0});
  }
  test::Frames(e, 5 * 60);
  float nearest = 1e9f, farthest = 0;
  for (size_t i = 0; i < crowd.size(); ++i) {
    farthest = std::max(farthest, PosOf(crowd[i]).length());
    for (size_t j = i + 1; j < crowd.size(); ++j) nearest = std::min(nearest, (PosOf(crowd[i]) - PosOf(crowd[j])).length());
  }
  // Touching bodies have centres 0.6 apart, so this bound allows a slight overlap.
  EXPECT_GT(nearest, 0.5f) << "bodies of radius 0.3 keep apart";
  EXPECT_LT(farthest, 2.0f) << "yet all gathered round the point";
}

// Agents removed halfway take their navigation state with them; the others,
// and one added afterwards, keep their own paths and arrive.
TEST(Navigation, AgentsComingAndGoingKeepEachOthersPaths) {
  Engine e(test::HeadlessOptions());
  Floor();
  Wall({0, 0}, {1, 8});
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    // Starts and destinations run in opposite orders, from y = -5 to 5 for the first agent and 5
    // to -5 for the last, so the paths cross. Even agents have bodies, odd ones do not.
    agents.push_back(Walker({-8, -5 + 2.0f * i}, i % 2 == 0));
    agents.back()->SetDestination({8, -5 + 2.0f * (5 - i), 0});
  }
  test::Frames(e, 40);
  // Removes the odd agents. Their pointers stay in the list, so the later loops step by 2 and must
  // not touch them.
  for (int i = 1; i < 6; i += 2) Scene::Remove(&agents[i]->gameObject());
  test::Frames(e, 1);
  NavAgent* late = Walker({8, 8}, true);
  late->SetDestination({-8, 8, 0});
  // SetDestination only records the request; the path appears once a frame has run.
  EXPECT_FALSE(late->hasPath()) << "no path before its first frame";
  test::Frames(e, 600);
  for (int i = 0; i < 6; i += 2) {
    EXPECT_NEAR(Distance(agents[i]->transform().position(), {8, -5 + 2.0f * (5 - i), 0}), 0, 0.1f) << "agent " << i;
    EXPECT_TRUE(agents[i]->hasPath());
  }
  EXPECT_NEAR(Distance(late->transform().position(), {-8, 8, 0}), 0, 0.1f);
  EXPECT_NEAR(late->remainingDistance(), 0, 0.1f);
}

TEST(Navigation, MeshThatCannotBeBuiltIsASceneDataError) {
  Engine e(test::HeadlessOptions(FH_TEST_FIXTURES "/../navigation/fixtures"));
  struct Case {
    const char* scene;
    const char* mentions;
  };
  const Case cases[] = {
      {"nav_empty_rect", "rectangle is empty"},
      {"nav_nothing_left", "nothing walkable"},
      {"nav_two_point_obstacle", "field 'NavSurface.obstacles'"},
  };
  // One engine loads the scenes in turn, so a failed load must leave it able to try the next. Each
  // message has to name the scene file, the object and the cause.
  for (const Case& c : cases)
    test::ExpectMentions(test::LoadError(e, c.scene),
                         {std::string("scenes/") + c.scene + ".json", "object 'Ground'", c.mentions}, c.scene);
}

}  // namespace
}  // namespace fh
