// The state dump of a real game scene: lists print as lists, and objects
// that share a name are told apart by their ids.
#include <gtest/gtest.h>

#include <map>

#include "engine/store/SettingsStore.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

TEST(StateDump, SpawnedEnemiesListByNameAndIdOfObjectsInTheDump) {
  Engine e(test::HeadlessOptions());
  e.store().SetInt("characterInt", 1);
  e.LoadSceneNow("boss");
  test::Frames(e, 1500);
  json d = e.Dump();
  std::map<uint64_t, std::string> names;
  for (auto& o : d["objects"]) names[o["id"].get<uint64_t>()] = o["name"].get<std::string>();
  const json* spawned = nullptr;
  for (auto& o : d["objects"])
    for (auto& c : o["components"])
      if (c["type"] == "EnemiesManager" && (!spawned || c["spawnedEnemies"].size() > spawned->size()))
        spawned = &c["spawnedEnemies"];
  ASSERT_NE(spawned, nullptr);
  ASSERT_TRUE(spawned->is_array());
  ASSERT_GT(spawned->size(), 1u) << "the first wave is out after 25 s";
  for (auto& r : *spawned) {
    ASSERT_TRUE(r.contains("id")) << r;
    EXPECT_EQ(names[r["id"].get<uint64_t>()], r["name"]) << "the id names an object of the dump";
  }
}

}  // namespace
}  // namespace fh
