#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Behaviour.h"
#include "engine/render/Atlas.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSystem.h"
#include "tests/core/TestSupport.h"

namespace fh {

// Counts the leaving-the-view events of its object.
class ViewProbe : public Behaviour {
 public:
  int left = 0;
  int* leftOutside = nullptr;  // a count that outlives the object (for a probe that removes itself)
  bool removeOnLeave = false;
  void OnLeftView() override {
    ++left;
    if (leftOutside) ++*leftOutside;
    if (removeOnLeave) Scene::Remove(&gameObject());
  }
  static void Describe(TypeBuilder<ViewProbe>& t) { t.field("removeOnLeave", &ViewProbe::removeOnLeave); }
};
FH_REGISTER(ViewProbe)

namespace {

// The fixture atlas: "dot" 1x1 unit centred, "tall" 1x2 with its pivot at
// the bottom, "wide" 2x1 with its pivot a quarter from the left.
const std::string kFixtures = FH_TEST_FIXTURES "/render";

// The view scene: camera at the origin with half height 5, so the 16:9
// view spans x -8.89..8.89 and y -5..5; "Bullet" is a 1x1 dot.
class View : public ::testing::Test {
 protected:
  View() : e(test::HeadlessOptions(kFixtures)) {
    e.LoadSceneNow("view");
    bullet = Scene::FindActive("Bullet");
    probe = bullet->GetComponent<ViewProbe>();
    camera = Scene::FindActive("Main Camera");
  }
  void At(float x, float y) {
    bullet->transform().localPosition = {x, y, 0};
    e.RunFrame(1.0f / 60);
  }
  Engine e;
  GameObject* bullet = nullptr;
  GameObject* camera = nullptr;
  ViewProbe* probe = nullptr;
};

TEST_F(View, LeavingTheViewIsReportedOncePerExit) {
  At(0, 0);
  At(9.3f, 0);  // its left edge (8.8) still overlaps the view
  EXPECT_EQ(probe->left, 0);
  At(9.5f, 0);  // wholly outside
  EXPECT_EQ(probe->left, 1);
  At(20, 0);
  At(0, 30);
  EXPECT_EQ(probe->left, 1);  // still outside: no repeat
  At(0, 4);
  At(0, -5.6f);  // out at the bottom
  EXPECT_EQ(probe->left, 2);
}

TEST_F(View, ObjectThatStartsOutsideNeverLeaves) {
  At(40, 40);
  At(50, 40);
  EXPECT_EQ(probe->left, 0);
}

TEST_F(View, TheCameraMovingAwayCountsToo) {
  At(0, 0);
  camera->transform().localPosition = {0, 7, 0};
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(probe->left, 1);
}

TEST_F(View, HiddenObjectsLeaveWithoutAnEvent) {
  At(0, 0);
  bullet->SetActive(false);
  At(20, 0);
  bullet->SetActive(true);
  At(21, 0);
  EXPECT_EQ(probe->left, 0);
}

TEST_F(View, AHandlerMayRemoveItsObject) {
  int left = 0;
  probe->leftOutside = &left;
  probe->removeOnLeave = true;
  At(0, 0);
  At(12, 0);
  EXPECT_EQ(left, 1);
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(Scene::FindActive("Bullet"), nullptr);
}

TEST_F(View, SpriteBoundsFollowSizePivotScaleFlipAndTurn) {
  struct Case { const char* sprite; Vec3 scale; float rot; bool flipX; Vec2 min, max; };
  const Case cases[] = {
      {"dot", {1, 1, 1}, 0, false, {-0.5f, -0.5f}, {0.5f, 0.5f}},
      {"tall", {1, 1, 1}, 0, false, {-0.5f, 0}, {0.5f, 2}},       // pivot at its feet
      {"tall", {1, 1, 1}, 90, false, {-2, -0.5f}, {0, 0.5f}},     // turned a quarter to the left
      {"wide", {1, 1, 1}, 0, false, {-0.5f, -0.5f}, {1.5f, 0.5f}},
      {"wide", {1, 1, 1}, 0, true, {-1.5f, -0.5f}, {0.5f, 0.5f}}, // mirrored about its pivot
      {"wide", {-2, 1, 1}, 0, false, {-3, -0.5f}, {1, 0.5f}},     // a negative scale mirrors as well
  };
  auto* sr = bullet->GetComponent<SpriteRenderer>();
  for (const Case& c : cases) {
    sr->sprite = c.sprite;
    sr->flipX = c.flipX;
    bullet->transform().localPosition = {0, 0, 0};
    bullet->transform().localScale = c.scale;
    bullet->transform().localRotation = c.rot;
    Vec2 mn, mx;
    ASSERT_TRUE(sr->WorldBounds(mn, mx));
    EXPECT_NEAR(mn.x, c.min.x, 1e-4) << c.sprite << " " << c.rot;
    EXPECT_NEAR(mn.y, c.min.y, 1e-4) << c.sprite << " " << c.rot;
    EXPECT_NEAR(mx.x, c.max.x, 1e-4) << c.sprite << " " << c.rot;
    EXPECT_NEAR(mx.y, c.max.y, 1e-4) << c.sprite << " " << c.rot;
  }
  sr->sprite = "";
  Vec2 mn, mx;
  EXPECT_FALSE(sr->WorldBounds(mn, mx));  // nothing to draw, nothing to see
}

TEST_F(View, DrawOrderIsByOrderThenLowerOnScreenInFront) {
  struct Case { const char* name; int order; float y; };
  const Case cases[] = {{"a", 0, 1}, {"b", 0, -1}, {"c", 1, 3}, {"d", -1, -2}, {"e", 0, 1}, {"far", 9, 50}};
  for (const Case& s : cases) {
    GameObject* o = Scene::Create(s.name);
    o->transform().localPosition = {0, s.y, 0};
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = "dot";
    sr->order = s.order;
  }
  bullet->SetActive(false);
  std::vector<std::string> names;
  for (SpriteRenderer* s : e.GetSystem<RenderSystem>()->DrawList(16.0f / 9)) names.push_back(s->gameObject().name);
  // "far" is out of view; a and e tie and keep their creation order.
  EXPECT_EQ(names, (std::vector<std::string>{"d", "a", "e", "b", "c"}));
}

// Sprites leave the lists in any order, before and after the lists close
// up, and the rest keep their drawing order and their view events.
TEST_F(View, SpritesLeaveInAnyOrderAndTheRestKeepTheirPlaces) {
  auto make = [&](const std::string& name, bool probed) {
    GameObject* o = Scene::Create(name);
    o->AddComponent<SpriteRenderer>()->sprite = "dot";
    if (probed) o->AddComponent<ViewProbe>();
    return o;
  };
  std::map<std::string, GameObject*> made;
  for (const char* name : {"a", "b", "c", "d", "e"}) made[name] = make(name, std::string(name) == "d");
  auto drawn = [&] {
    std::vector<std::string> names;
    for (SpriteRenderer* s : e.GetSystem<RenderSystem>()->DrawList(16.0f / 9)) names.push_back(s->gameObject().name);
    return names;
  };
  At(0, 0);
  Scene::Remove(made["b"]);
  Scene::Remove(bullet);
  At(0, 0);  // the lists close up
  made["f"] = make("f", false);
  Scene::Remove(made["e"]);
  Scene::Remove(made["a"]);
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"c", "d", "f"}));
  made["d"]->transform().localPosition = {30, 0, 0};
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(made["d"]->GetComponent<ViewProbe>()->left, 1) << "a watched sprite that stayed is still watched";
  EXPECT_EQ(drawn(), (std::vector<std::string>{"c", "f"}));
}

TEST(RenderSceneData, SpriteNamesAreCheckedAgainstTheAtlas) {
  Engine e(test::HeadlessOptions(kFixtures));
  try {
    e.LoadSceneNow("bad_sprite");
    FAIL() << "loaded";
  } catch (const DataError& err) {
    std::string m = err.what();
    EXPECT_NE(m.find("dott"), std::string::npos) << m;
    EXPECT_NE(m.find("SpriteRenderer.sprite"), std::string::npos) << m;
    EXPECT_NE(m.find("Hero"), std::string::npos) << m;
  }
}

TEST(Atlas, BrokenIndexFilesAreReportedWithTheirFault) {
  struct Case { const char* text; const char* mentions; };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"sprites": {"a": {"rect": [0, 0, 0, 4]}}})", "'a'"},
      {R"({"sprites": {"a": {"rect": [0, 0, 4]}}})", "[x, y, w, h]"},
      {R"({"pixelsPerUnit": 0, "sprites": {}})", "pixelsPerUnit"},
      {R"({"sprites": {"a": {"rect": [0, 0, 4, 4], "border": [3, 0, 3, 0]}}})", "border"},
      {R"({"sprites": []})", "sprites"},
  };
  const std::string path = (std::filesystem::temp_directory_path() / "fh_atlas_test.json").string();
  for (const Case& c : cases) {
    std::ofstream(path) << c.text;
    Atlas a;
    a.Load(path);
    EXPECT_NE(a.error().find(c.mentions), std::string::npos) << c.text << " -> " << a.error();
    EXPECT_EQ(a.find("a"), nullptr);
  }
  std::ofstream(path) << R"({"pixelsPerUnit": 16, "sprites": {"a": {"rect": [1, 2, 3, 4], "border": [1, 1, 1, 1]}}})";
  Atlas a;
  a.Load(path);
  ASSERT_TRUE(a.error().empty()) << a.error();
  ASSERT_NE(a.find("a"), nullptr);
  EXPECT_EQ(a.find("a")->h, 4);
  EXPECT_TRUE(a.find("a")->sliced());
  EXPECT_FLOAT_EQ(a.pixelsPerUnit(), 16);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace fh
