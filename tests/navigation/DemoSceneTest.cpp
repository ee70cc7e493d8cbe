/*
 * Plays the demo scene for 300 frames and compares the chasers' mean distance to the runner before
 * and after. The contact counters and positions are then read from the same final dump.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

// The physics demo scene (its behaviours: DemoBehaviours.cpp), played as the
// headless runner plays it, read back through the state dump.
TEST(PhysicsDemoScene, ChasersReachTheRunnerAroundObstaclesAndTriggersFire) {
  Engine e(test::HeadlessOptions(FH_TEST_FIXTURES "/../navigation/fixtures"));
  e.LoadSceneNow("physics_demo");
  // Each call takes a new dump and returns the mean distance with the objects by name; objects
  // sharing a name would overwrite each other.
  auto chaserDistances = [&] {
    json d = e.Dump();
    std::map<std::string, json> byName;
    for (auto& o : d["objects"]) byName[o["name"].get<std::string>()] = o;
    auto pos = [&](const std::string& n) {
      auto& p = byName.at(n)["position"];
      return Vec2(p[0].get<float>(), p[1].get<float>());
    };
    float sum = 0;
    for (int i = 1; i <= 6; ++i) sum += (pos("Chaser " + std::to_string(i)) - pos("Runner")).length();
    return std::make_pair(sum / 6, byName);
  };
  const float start = chaserDistances().first;
  test::Frames(e, 300);
  auto [end, objects] = chaserDistances();
  EXPECT_LT(end, start / 2) << "from " << start;
  EXPECT_LT(end, 3);

  auto counter = [&, &objects = objects](const std::string& name) {  // clang 14: no captured bindings
    for (auto& c : objects.at(name)["components"])
      if (c["type"] == "ContactCounter") return c;
    // Without a counter the result is a null value, and reading a number from it throws, which
    // fails the test.
    return json();
  };
  json zone = counter("Red Zone");
  EXPECT_GE(zone["triggerBegins"].get<int>(), 1);
  EXPECT_GE(zone["triggerPersists"].get<int>(), zone["triggerBegins"].get<int>());
  for (int i = 1; i <= 6; ++i) {
    json c = counter("Chaser " + std::to_string(i));
    // A contact that still lasts at the end has begun but not ended, so ends may be fewer, never
    // more.
    EXPECT_LE(c["collisionEnds"].get<int>(), c["collisionBegins"].get<int>());
    EXPECT_LE(c["triggerEnds"].get<int>(), c["triggerBegins"].get<int>());
    // Never inside the central block (4 x 2 at the origin).
    auto& p = objects.at("Chaser " + std::to_string(i))["position"];
    // Tests the centre against the half sizes: (1.5, 0.5) is inside, (1.5, 1.2) is not.
    bool inside = std::fabs(p[0].get<float>()) < 2 && std::fabs(p[1].get<float>()) < 1;
    EXPECT_FALSE(inside);
  }
  EXPECT_GE(counter("Runner")["collisionBegins"].get<int>(), 1) << "chasers bump the runner";
}

}  // namespace
}  // namespace fh
