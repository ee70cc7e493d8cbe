// The state dump of a real game scene: lists print as lists, and objects
// that share a name are told apart by their ids.
#include <gtest/gtest.h>

#include <map>

#include "engine/store/SettingsStore.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

TEST(StateDump, SpawnedEnemiesListByNameAndIdOfObjectsInTheDump) {
  struct Case { const char* scene; const char* manager; };
  for (const Case& k : {Case{"boss", "EnemiesManager"}, Case{"endless", "EndlessEnemiesManager"}}) {
    Engine e(test::HeadlessOptions());
    e.store().SetInt("characterInt", 1);
    e.LoadSceneNow(k.scene);
    test::Frames(e, 1500);
    json d = e.Dump();
    std::map<uint64_t, std::string> names;
    for (auto& o : d["objects"]) names[o["id"].get<uint64_t>()] = o["name"].get<std::string>();
    const json* spawned = nullptr;
    for (auto& o : d["objects"])
      for (auto& c : o["components"])
        if (c["type"] == k.manager && (!spawned || c["spawnedEnemies"].size() > spawned->size()))
          spawned = &c["spawnedEnemies"];
    ASSERT_NE(spawned, nullptr) << k.scene;
    ASSERT_TRUE(spawned->is_array()) << k.scene;
    ASSERT_GT(spawned->size(), 1u) << k.scene << ": the first wave is out after 25 s";
    for (auto& r : *spawned) {
      ASSERT_TRUE(r.contains("id")) << k.scene << ": " << r;
      EXPECT_EQ(names[r["id"].get<uint64_t>()], r["name"]) << k.scene << ": the id names an object of the dump";
    }
  }
}

}  // namespace
}  // namespace fh
