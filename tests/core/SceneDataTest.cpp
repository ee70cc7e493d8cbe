/*
 * Loads scenes and templates from JSON through a real engine and checks what comes out: resolved
 * references, overrides, deferred scene changes, error texts and the dump. Linker is the component
 * under test, with fields that the JSON fills by name and an operation that the tests call by
 * name. Good data comes from the fixture folder, while broken data is written to temporary folders
 * and passed as the overlay. Each test asks HeadlessOptions for its options, which also resets the
 * shared state, before it builds an engine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/core/Behaviour.h"
#include "engine/data/AssetLoader.h"
#include "tests/core/TestSupport.h"

namespace fh {

// A behaviour with every kind of reference, for loader tests.
class Linker : public Behaviour {
 public:
  Ref<GameObject> target;
  TemplateRef spawn;
  int value = 0;
  float speed = 1;
  bool flag = false;
  std::string text;
  // Filled by OnStart, not by the loader. It stays -1 both before the start and when "choice" was
  // never stored, so reading 42 proves that the start ran and that the value was there.
  int readAtStart = -1;
  void OnStart() override { readAtStart = Settings::GetInt("choice", -1); }
  // The value is stored before the load is requested, and the load itself waits for the end of the
  // frame, so a Linker in the next scene can already read it in its OnStart.
  void Choose() {
    Settings::SetInt("choice", 42);
    Scene::Load("second");
  }
  // The names given here are the keys a scene file uses; they come back in error texts as
  // "Linker.speed" and as keys in the dump. Renaming one breaks the fixtures and the expected
  // messages below.
  static void Describe(TypeBuilder<Linker>& t) {
    t.field("target", &Linker::target)
        .field("spawn", &Linker::spawn)
        .field("value", &Linker::value)
        .field("speed", &Linker::speed)
        .field("flag", &Linker::flag)
        .field("text", &Linker::text)
        .op("Choose", &Linker::Choose);
  }
};
FH_REGISTER(Linker)

namespace {

const std::string kFixtures = FH_TEST_FIXTURES "/core";

// A reference inside a template must lead to the copy's own child, never to the template or to
// another copy, whereas an override on an instance placed in a scene may lead to any object of
// that scene.
TEST(SceneData, TemplateCopiesPointToTheirOwnObjects) {
  Engine e(test::HeadlessOptions(kFixtures));
  e.LoadSceneNow("first");
  GameObject* spawner = Scene::FindActive("Spawner");
  auto* link = spawner->GetComponent<Linker>();
  ASSERT_EQ(link->target.get(), Scene::FindActive("Marker"));

  GameObject* a = Scene::Instantiate(link->spawn, {1, 2, 0}, 90);
  GameObject* b = Scene::Instantiate(link->spawn, &spawner->transform());
  auto* la = a->GetComponent<Linker>();
  auto* lb = b->GetComponent<Linker>();
  ASSERT_TRUE(la->target && lb->target);
  EXPECT_NE(la->target.get(), lb->target.get());
  // The target is a direct child of the template's root, so its parent must be the very copy it
  // was reached from.
  EXPECT_EQ(&la->target->transform().parent()->gameObject(), a);
  EXPECT_EQ(&lb->target->transform().parent()->gameObject(), b);
  EXPECT_EQ(la->value, 7);
  // At a pose: the root is placed there; as a child: the template's local pose.
  EXPECT_FLOAT_EQ(a->transform().position().x, 1);
  // The root stands at (1,2) and the offset (1,0) turns into (0,1), which puts the child at (1,3).
  // The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(la->target->transform().position().y, 3, 1e-5f);  // (1,0) turned by 90 degrees
  EXPECT_FLOAT_EQ(b->transform().localPosition.x, 5);

  // An instance inside the scene takes overrides resolved in the scene's ids.
  GameObject* nested = Scene::FindActive("Nested");
  ASSERT_NE(nested, nullptr);
  // The template's own value is 7, as the copies above show, so 9 can only come from the override;
  // likewise the target is the scene's Marker and not the instance's child.
  EXPECT_EQ(nested->GetComponent<Linker>()->value, 9);
  EXPECT_EQ(nested->GetComponent<Linker>()->target.get(), Scene::FindActive("Marker"));
  EXPECT_EQ(nested->tag, "pair");
  EXPECT_FLOAT_EQ(nested->transform().position().x, -4);
}

TEST(SceneData, LoadRequestedInAFrameHappensAtItsEndWithTheValueWritten) {
  Engine e(test::HeadlessOptions(kFixtures));
  e.LoadSceneNow("first");
  e.RunFrame(1.0f / 60);
  GameObject* spawner = Scene::FindActive("Spawner");
  // Called between two frames, so the request stays pending until the next RunFrame reaches its
  // end.
  ASSERT_TRUE(CallOperation(*spawner, "Choose"));
  EXPECT_EQ(Scene::ActiveName(), "first") << "not before the end of the frame";
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(Scene::ActiveName(), "second");
  // The new scene arrives at the end of the previous frame, after the starts of that frame; its
  // behaviours get OnStart only in this one.
  e.RunFrame(1.0f / 60);
  GameObject* reader = Scene::FindActive("Reader");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetComponent<Linker>()->readAtStart, 42);
  EXPECT_EQ(Scene::FindActive("Spawner"), nullptr);
}

// Each broken file must give one DataError that names the file, the object
// and the field.
TEST(SceneData, BrokenFilesNameFileObjectAndField) {
  struct Case { const char* scene; const char* text; std::vector<std::string> mentions; };
  // Children are named by path, as in 'P/C'. The number cases hit separate limits: 1e400 is beyond
  // a double (about 1.8e308), 1e39 fits a double but not a float (about 3.4e38), and 10000000000
  // is beyond a 32-bit int (2147483647). For a fault inside a template the message must name both
  // ends: the object and field that refer to it, and the template file with its own object and
  // field.
  const Case cases[] = {
      {"badjson", "{\"objects\": [ {\"name\": \"A\", }", {"scenes/badjson.json", "bad JSON"}},
      {"notscene", "[1, 2]", {"scenes/notscene.json", "objects"}},
      {"unknowntype", R"({"objects": [{"name": "Box", "components": [{"type": "NoSuchThing"}]}]})",
       {"unknowntype.json", "'Box'", "NoSuchThing"}},
      {"unknownfield", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "speeed": 2}]}]})",
       {"'L'", "Linker.speeed", "unknown field"}},
      {"wrongtype", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "speed": "fast"}]}]})",
       {"'L'", "Linker.speed", "number"}},
      {"wrongint", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "value": 1.5}]}]})",
       {"Linker.value", "integer"}},
      {"missingref", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "target": "ghost"}]}]})",
       {"'L'", "Linker.target", "ghost"}},
      {"ambiguous", R"({"objects": [{"name": "T"}, {"name": "T"},
         {"name": "L", "components": [{"type": "Linker", "target": "T"}]}]})",
       {"Linker.target", "ambiguous"}},
      {"missingtemplate", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "spawn": "templates/none"}]}]})",
       {"'L'", "Linker.spawn", "templates/none.json"}},
      {"brokentemplate", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "spawn": "templates/bad"}]}]})",
       {"'L'", "Linker.spawn", "templates/bad.json", "'Inner'", "Linker.flag"}},
      {"badpos", R"({"objects": [{"name": "P", "position": [1]}]})", {"'P'", "position"}},
      {"badkey", R"({"objects": [{"name": "P", "colour": 3}]})", {"'P'", "colour"}},
      {"childerr", R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [{"type": "Linker", "text": 3}]}]}]})",
       {"'P/C'", "Linker.text"}},
      {"escape", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "spawn": "../../etc/passwd"}]}]})",
       {"Linker.spawn", "not found"}},
      // Numbers beyond a double, or beyond what the field holds.
      {"overflow", R"({"objects": [{"name": "P", "rotation": 1e400}]})",
       {"scenes/overflow.json", "'P'", "'rotation'", "out of range"}},
      {"overflowfield", R"({"objects": [{"name": "P", "children": [{"name": "L", "components": [{"type": "Linker", "speed": -1e400}]}]}]})",
       {"overflowfield.json", "'P/L'", "'Linker.speed'", "out of range"}},
      {"overflowlist", R"({"objects": [{"name": "P", "position": [0, 1e999]}]})", {"'P'", "'position'", "out of range"}},
      {"overflowtemplate", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "spawn": "templates/huge"}]}]})",
       {"'L'", "Linker.spawn", "templates/huge.json", "'Inner'", "'scale'", "out of range"}},
      {"hugefloat", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "speed": 1e39}]}]})",
       {"'L'", "Linker.speed", "out of range"}},
      {"hugepos", R"({"objects": [{"name": "P", "position": [1e39, 0]}]})", {"'P'", "position", "out of range"}},
      {"hugerotation", R"({"objects": [{"name": "P", "rotation": -1e39}]})", {"'P'", "rotation", "out of range"}},
      {"hugeint", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "value": 10000000000}]}]})",
       {"'L'", "Linker.value", "out of range"}},
      {"hugeuint", R"({"objects": [{"name": "L", "components": [{"type": "Linker", "value": 18446744073709551615}]}]})",
       {"'L'", "Linker.value", "out of range"}},
  };
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / "fh_broken";
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  // The unnamed stream is closed at the end of the statement, so the text is on disk before an
  // engine reads it. The same holds for the scene files in the loop.
  std::ofstream(dir / "templates/bad.json")
      << R"({"name": "Inner", "components": [{"type": "Linker", "flag": "yes"}]})";
  std::ofstream(dir / "templates/huge.json") << R"({"name": "Inner", "scale": [1, 2e400]})";
  for (const Case& c : cases) {
    std::ofstream(dir / "scenes" / (std::string(c.scene) + ".json")) << c.text;
    // A new engine for each case, so that nothing a refused load left behind can affect the next
    // one.
    Engine e(test::HeadlessOptions(dir.string()));
    test::ExpectMentions(test::LoadError(e, c.scene), c.mentions, c.scene);
  }
}

// A folder or a pipe where the overlay should hold a file is named, not
// quietly passed over for the built-in file (nor read, for a pipe).
TEST(SceneData, OverlayEntryThatIsNoFileIsAnError) {
  namespace fs = std::filesystem;
  // Emptied first because mkfifo fails when the path already exists, as it would after an earlier
  // run.
  fs::path dir = fs::path(testing::TempDir()) / "fh_overlay_entries";
  fs::remove_all(dir);
  // Makes first.json itself a folder, not just the path leading to it.
  fs::create_directories(dir / "scenes/first.json");
  // Opening a pipe for reading blocks until someone opens it for writing, so a loader that did not
  // check the file type first would hang here instead of failing.
  ASSERT_EQ(mkfifo((dir / "scenes/second.json").c_str(), 0600), 0);
  Engine e(test::HeadlessOptions(dir.string() + "/"));
  for (const char* scene : {"first", "second"})
    test::ExpectMentions(test::LoadError(e, scene), {std::string("scenes/") + scene + ".json", "not a regular file"},
                         scene);
}

// A refused load must leave the running scene as it was: both its name and its objects are checked
// after the throw.
TEST(SceneData, MissingSceneIsAnErrorAndKeepsTheCurrentScene) {
  Engine e(test::HeadlessOptions(kFixtures));
  e.LoadSceneNow("first");
  EXPECT_THROW(e.LoadSceneNow("nowhere"), DataError);
  EXPECT_EQ(Scene::ActiveName(), "first");
  EXPECT_NE(Scene::FindActive("Spawner"), nullptr);
}

TEST(SceneData, DumpShowsObjectsFieldsAndSharedState) {
  Engine e(test::HeadlessOptions(kFixtures));
  e.LoadSceneNow("first");
  e.RunFrame(1.0f / 60);
  json d = e.Dump();
  EXPECT_EQ(d["scene"], "first");
  EXPECT_EQ(d["frame"], 1);
  EXPECT_TRUE(d["shared"].contains("PlayerScript"));
  EXPECT_EQ(d["shared"]["PlayerScript"]["isleft"], true);
  bool found = false;
  json markerId;
  // The id is looked up in a pass of its own, since the Spawner may come before the Marker in the
  // list. Without a Marker the value stays null and the assertion below stops the test.
  for (auto& o : d["objects"])
    if (o["name"] == "Marker") markerId = o["id"];
  ASSERT_TRUE(markerId.is_number());
  for (auto& o : d["objects"]) {
    if (o["name"] != "Spawner") continue;
    found = true;
    EXPECT_EQ(o["components"][0]["type"], "Linker");
    EXPECT_EQ(o["components"][0]["target"], json({{"name", "Marker"}, {"id", markerId}}))
        << "a reference prints the object's name and the id it has in the dump";
    EXPECT_EQ(o["components"][0]["spawn"], "templates/pair");
  }
  // Without this flag a dump that lacks the Spawner would pass, as the checks in the loop would
  // not run.
  EXPECT_TRUE(found);
  // No frame runs between the removal and the second dump: a reference empties at once, not when
  // the object is finally deleted.
  Scene::Remove(Scene::FindActive("Marker"));
  d = e.Dump();
  for (auto& o : d["objects"]) {
    if (o["name"] == "Spawner") {
      EXPECT_TRUE(o["components"][0]["target"].is_null()) << "removed references print null";
    }
  }
}

}  // namespace
}  // namespace fh
