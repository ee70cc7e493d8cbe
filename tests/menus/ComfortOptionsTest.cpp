// The comfort options in the real scenes: the left-handed HUD, the UI
// scale and its fit on phone and tablet screens, the vibration gate, the
// damage numbers, the same game at 30 and 60 frames a second, the flash
// limit over a long fight, the comfort page reached through its buttons in
// both languages, and the game speed on the pause panel.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "hero/Feel.h"
#include "hero/PlayerScript.h"
#include "menus/ComfortPage.h"
#include "progress/GameLanguage.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

constexpr Vec2 kScreen{1280, 720};

struct Game {
  Engine engine{test::HeadlessOptions()};
  Game(const std::string& scene, int hero = 1, std::map<std::string, float> settings = {}) {
    engine.store().SetInt("characterInt", hero);
    engine.store().SetInt("enchantress22222", 1);
    engine.store().SetInt("spearman22222", 1);
    for (auto& [k, v] : settings) {
      if (k == "uiScale" || k == "gameSpeed") engine.store().SetFloat(k, v);
      else engine.store().SetInt(k, static_cast<int>(v));
    }
    engine.LoadSceneNow(scene);
    Frames(3);
  }
  void Frames(int n, float dt = 1.0f / 60) { test::Frames(engine, n, dt); }
  std::vector<UIElement> Layout(Vec2 screen = kScreen) { return UISystem::Current()->Layout(screen); }
  // The laid-out element of the active object of that name.
  UIElement Element(const std::string& name, Vec2 screen = kScreen) {
    for (const UIElement& e : Layout(screen))
      if (e.object->name == name) return e;
    ADD_FAILURE() << name << " is not laid out";
    return {};
  }
  // A press and release of the pointer at the centre of a shown widget.
  void Tap(const std::string& name) {
    const PixelRect r = Element(name).rect;
    Input::State& in = Input::state();
    in.pointer = {r.x + r.w / 2, r.y + r.h / 2};
    in.pressed = in.held = true;
    engine.RunFrame(1.0f / 60);
    in.released = true;
    in.held = false;
    engine.RunFrame(1.0f / 60);
  }
  GameObject* Object(const std::string& name) {
    for (GameObject* o : Scene::Objects())
      if (o->name == name && !o->removed()) return o;
    return nullptr;
  }
};

TEST(ComfortHud, LeftHandedMirrorsTheHudAndBackAtOnce) {
  Game g("boss", 3);  // the Enchanter has an ability button
  const char* const mirrored[] = {"Character Panel", "Enchanter Ability", "Pause Button"};
  std::map<std::string, PixelRect> right;
  for (const char* n : mirrored) right[n] = g.Element(n).rect;
  const PixelRect level = g.Element("Level Panel").rect;
  ASSERT_LT(right["Character Panel"].x, kScreen.x / 2);
  ASSERT_GT(right["Pause Button"].x, kScreen.x / 2);

  g.engine.store().SetInt("leftHanded", 1);
  g.Frames(1);
  for (const char* n : mirrored) {
    const PixelRect r = g.Element(n).rect, was = right[n];
    EXPECT_NEAR(r.x, kScreen.x - was.x - was.w, 0.01f) << n;
    EXPECT_FLOAT_EQ(r.y, was.y) << n;
    EXPECT_FLOAT_EQ(r.w, was.w) << n;
  }
  EXPECT_FLOAT_EQ(g.Element("Level Panel").rect.x, level.x) << "the centre stays";

  g.engine.store().SetInt("leftHanded", 0);
  g.Frames(1);
  for (const char* n : mirrored) EXPECT_FLOAT_EQ(g.Element(n).rect.x, right[n].x) << n;
}

// The Cyborg's cartridge row sits under its character panel, on either side.
TEST(ComfortHud, CyborgCartridgesStayUnderItsPanelOnEitherSide) {
  Game g("boss", 4);
  for (int left : {0, 1}) {
    g.engine.store().SetInt("leftHanded", left);
    g.Frames(1);
    const PixelRect panel = g.Element("Character Panel").rect;
    for (int i = 1; i <= 8; ++i) {
      const std::string name = "Bullet" + std::to_string(i);
      const PixelRect r = g.Element(name).rect;
      EXPECT_GE(r.x, panel.x) << name << (left ? ", left-handed" : "");
      EXPECT_LE(r.x + r.w, panel.x + panel.w) << name << (left ? ", left-handed" : "");
    }
  }
}

bool Inside(const PixelRect& r, Vec2 s) { return r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= s.x + 0.5f && r.y + r.h <= s.y + 0.5f; }
bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x + 0.5f < b.x + b.w && b.x + 0.5f < a.x + a.w && a.y + 0.5f < b.y + b.h && b.y + 0.5f < a.y + a.h;
}
bool Below(const GameObject* o, const GameObject* root) {
  for (const Transform* t = &o->transform(); t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

// The title, the hero choice and the pause panel leave room at the normal
// scale: on a 19.5:9 phone, at 16:9 and at 4:3, every button in front is
// 1.5 and 1.6 times as big at those UI scales (nothing is held back), and
// 0.8 times at 0.8.
TEST(ComfortUi, UiScaleGrowsEveryButtonOnEveryScreenShape) {
  struct Screen { const char* scene; const char* front; };
  const Screen screens[] = {{"Menu", ""}, {"Menu", "Standard Panel"}, {"boss", "Pause Panel"}};
  for (const Screen& s : screens) {
    Game g(s.scene, 3);
    GameObject* front = *s.front ? g.Object(s.front) : nullptr;
    if (front) {
      front->SetActive(true);
      g.Frames(1);
    }
    for (Vec2 size : {Vec2{844, 390}, Vec2{1280, 720}, Vec2{1024, 768}}) {
      const std::string where = std::string(s.scene) + " " + s.front + " at " + std::to_string(int(size.x)) + "x" +
                                std::to_string(int(size.y));
      g.engine.store().SetFloat("uiScale", 1);
      std::map<GameObject*, PixelRect> normal;
      for (const UIElement& e : g.Layout(size))
        if (e.parts.button && (!front || Below(e.object, front))) normal[e.object] = e.rect;
      ASSERT_GE(normal.size(), 4u) << where;
      for (float u : {1.5f, 1.6f, 0.8f}) {
        g.engine.store().SetFloat("uiScale", u);
        size_t seen = 0;
        for (const UIElement& e : g.Layout(size)) {
          auto it = normal.find(e.object);
          if (it == normal.end()) continue;
          ++seen;
          EXPECT_NEAR(e.rect.w, it->second.w * u, 0.01f) << where << " at " << u << ": " << e.object->name;
          EXPECT_NEAR(e.rect.h, it->second.h * u, 0.01f) << where << " at " << u << ": " << e.object->name;
        }
        EXPECT_EQ(seen, normal.size()) << where;
      }
    }
  }
}

// At the largest UI scale on a 19.5:9 phone and on a 4:3 tablet, every
// screen keeps on the screen what lies on it at the normal scale (in front:
// an open panel's, or all on the title and the HUD), and no
// two of the texts and buttons in front that lie apart at the normal scale
// meet (the title's with the coin balance's, the HUD's with the pause
// button's).
TEST(ComfortUi, TheLargestUiScaleStaysOnPhoneAndTabletScreens) {
  struct Screen { const char* scene; std::vector<std::string> open; std::string front; };
  const Screen screens[] = {
      {"Menu", {}, ""},
      {"Menu", {"Settings Panel"}, "Settings Panel"},
      {"Menu", {"Settings Panel", "Comfort Panel"}, "Comfort Panel"},
      {"Menu", {"Settings Panel", "Progress Notice"}, "Progress Notice"},
      {"Menu", {"Settings Panel", "Progress Question"}, "Progress Question"},
      {"Menu", {"Standard Panel"}, "Standard Panel"},
      {"Menu", {"Market Panel"}, "Market Panel"},
      {"boss", {}, ""},
      {"endless", {}, ""},
      {"boss", {"Pause Panel"}, "Pause Panel"},
  };
  for (const Screen& s : screens) {
    Game g(s.scene, 3);
    for (const std::string& p : s.open) {
      GameObject* o = g.Object(p);
      ASSERT_TRUE(o) << p;
      o->SetActive(true);
    }
    g.Frames(1);
    GameObject* front = s.front.empty() ? nullptr : g.Object(s.front);
    auto widget = [&](const UIElement& e) {
      const Text* t = e.object->GetComponent<Text>();
      return ((t && !t->text.empty()) || e.object->GetComponent<Button>()) &&
             (!front || Below(e.object, front)) && e.object->name != "Damage Number";
    };
    for (Vec2 size : {Vec2{844, 390}, Vec2{1024, 768}}) {
      const std::string where = std::string(s.scene) + (s.front.empty() ? "" : " " + s.front) + " at " +
                                std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
      g.engine.store().SetFloat("uiScale", 1);
      std::map<GameObject*, bool> onScreen;
      std::map<GameObject*, PixelRect> normal;
      for (const UIElement& e : g.Layout(size)) {
        onScreen[e.object] = Inside(e.rect, size);
        if (widget(e)) normal[e.object] = e.rect;
      }
      g.engine.store().SetFloat("uiScale", 1.6f);
      std::vector<const UIElement*> widgets;
      const std::vector<UIElement> els = g.Layout(size);
      for (const UIElement& e : els) {
        if (onScreen[e.object] && (!front || Below(e.object, front))) {  // what the panel covers may go
          EXPECT_TRUE(Inside(e.rect, size)) << where << ": " << e.object->name;
        }
        if (widget(e)) widgets.push_back(&e);
      }
      for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
          GameObject *a = widgets[i]->object, *b = widgets[j]->object;
          if (Below(a, b) || Below(b, a) || Overlap(normal[a], normal[b])) continue;
          EXPECT_FALSE(Overlap(widgets[i]->rect, widgets[j]->rect)) << where << ": " << a->name << " meets " << b->name;
        }
    }
  }
}

TEST(ComfortFeel, VibrationOffKeepsTheDeviceStillWhileTheHeroIsHurt) {
  Game g("boss", 1, {{"vibration", 0}});
  for (int i = 0; i < 10; ++i) {
    PlayerScript::instance->TakeDamage();
    g.Frames(20);
  }
  const json device = g.engine.Dump()["device"];
  EXPECT_EQ(device["vibrateCalls"], 10) << "the game still calls the device";
  EXPECT_EQ(device["vibrations"], 0);
  EXPECT_EQ(device["rumbles"], 0);
  EXPECT_LT(PlayerScript::instance->health, PlayerScript::instance->maxhealth);
}

TEST(ComfortFeel, DamageNumbersOffMakeNone) {
  Game g("boss", 1, {{"damageNumbers", 0}});
  for (int i = 0; i < 5; ++i) DamageNumbers::Show(PlayerScript::instance->gameObject(), 12);
  g.Frames(1);
  EXPECT_EQ(g.Object("Damage Number"), nullptr);
  g.engine.store().SetInt("damageNumbers", 1);  // at once
  DamageNumbers::Show(PlayerScript::instance->gameObject(), 12);
  EXPECT_NE(g.Object("Damage Number"), nullptr);
}

// Moving right for a second, then standing, while the wave comes: the
// state at the same game time is the same under a 30 fps cap.
json RunAt(int cap, int frames) {
  Game g("boss", 4, {{"fpsCap", static_cast<float>(cap)}});
  Input::State& in = Input::state();
  const float dt = 1.0f / cap;
  for (int f = 0; f < frames; ++f) {
    in.hasJoystickOverride = true;
    in.joystickOverride = f < cap ? Vec2{1, 0} : Vec2{};
    g.engine.RunFrame(dt);
  }
  json d = g.engine.Dump();
  return json{{"time", d["time"]}, {"objects", d["objects"]}, {"shared", d["shared"]}};
}

TEST(ComfortFrameCap, ThirtyAndSixtyGiveTheSameGame) {
  const json at60 = RunAt(60, 1200), at30 = RunAt(30, 600);
  EXPECT_GT(at60["objects"].size(), 20u);
  EXPECT_EQ(at60["time"], at30["time"]);
  EXPECT_TRUE(at60 == at30) << "the states differ at 20 s";
}

// Every object's hit flash, counted from its animator's state: a new entry
// into a "hit" state, or the hit state started over.
struct FlashWatch {
  struct Seen { std::string state; double t = 0; std::deque<double> times; };
  std::map<Animator*, Seen> seen;
  int flashes = 0;
  double worstSecond = 0;  // most flash starts within one second of game time
  void Look() {
    for (GameObject* o : Scene::Objects()) {
      if (o->removed()) continue;
      auto* a = o->GetComponent<Animator>();
      if (!a) continue;
      Seen& s = seen[a];
      const std::string st = a->currentState();
      const bool hit = st.rfind("hit", 0) == 0;
      if (hit && (s.state != st || a->stateTime() < s.t)) {
        ++flashes;
        const double now = Time::time();
        s.times.push_back(now);
        while (now - s.times.front() >= 1.0 - 1e-6) s.times.pop_front();
        worstSecond = std::max(worstSecond, static_cast<double>(s.times.size()));
      }
      s.state = st;
      s.t = a->stateTime();
    }
  }
};

TEST(ComfortFeel, NothingFlashesMoreThanThreeTimesASecondOverALongFight) {
  // The Cyborg fires many shots a second; the hero stands in the crowd,
  // kept alive, with every option on.
  // Beside the enemies' own hits, the hero is hurt on every frame, as a
  // crowd pressing on it does.
  Game g("boss", 4);
  FlashWatch w;
  for (int f = 0; f < 60 * 60; ++f) {
    PlayerScript::instance->TakeDamage();
    PlayerScript::instance->health = PlayerScript::instance->maxhealth;
    g.Frames(1);
    w.Look();
  }
  EXPECT_GT(w.flashes, 150) << "a fight with hits";
  EXPECT_LE(w.worstSecond, 3);
}

TEST(ComfortFeel, FlashesOffShowNone) {
  Game g("boss", 4, {{"flashes", 0}});
  FlashWatch w;
  for (int f = 0; f < 20 * 60; ++f) {
    if (f % 30 == 0) PlayerScript::instance->TakeDamage();
    PlayerScript::instance->health = PlayerScript::instance->maxhealth;
    g.Frames(1);
    w.Look();
  }
  EXPECT_EQ(w.flashes, 0);
}

std::vector<std::string> PageTexts(Game& g) {
  std::vector<std::string> out;
  for (int r = 1; r <= 4; ++r)
    for (const char* part : {"Label", "Value"}) {
      GameObject* row = g.Object("Row " + std::to_string(r));
      for (Transform* t : row->transform().children())
        if (t->gameObject().name == part) out.push_back(t->gameObject().GetComponent<Text>()->text);
    }
  return out;
}

// The page is reached, used and left through its buttons.
TEST(ComfortPageUse, ButtonsChangeTheOptionsAndKeysAtOnce) {
  Game g("Menu");
  g.Tap("Settings Button");
  g.Tap("Comfort Button");
  ASSERT_TRUE(g.Object("Comfort Panel")->activeInHierarchy());
  EXPECT_EQ(PageTexts(g)[0], "left-handed");
  EXPECT_EQ(PageTexts(g)[1], "off");

  auto tapRow = [&](int row, const char* arrow) {
    for (const UIElement& e : g.Layout())
      if (e.object->name == arrow && e.object->transform().parent()->gameObject().name == "Row " + std::to_string(row)) {
        Input::State& in = Input::state();
        in.pointer = {e.rect.x + e.rect.w / 2, e.rect.y + e.rect.h / 2};
        in.pressed = in.held = true;
        g.engine.RunFrame(1.0f / 60);
        in.released = true;
        in.held = false;
        g.engine.RunFrame(1.0f / 60);
        return;
      }
    ADD_FAILURE() << "no " << arrow << " on row " << row;
  };
  tapRow(1, "Plus");
  EXPECT_EQ(g.engine.store().GetInt("leftHanded"), 1);
  EXPECT_EQ(PageTexts(g)[1], "on");
  tapRow(4, "Plus");  // UI size 100% -> 110%
  EXPECT_FLOAT_EQ(g.engine.store().GetFloat("uiScale"), 1.1f);
  EXPECT_EQ(PageTexts(g)[7], "110%");
  for (int i = 0; i < 9; ++i) tapRow(4, "Plus");
  EXPECT_FLOAT_EQ(g.engine.store().GetFloat("uiScale"), 1.6f) << "held at the top";
  tapRow(3, "Minus");
  EXPECT_FLOAT_EQ(g.engine.store().GetFloat("joystickDeadZone"), 0.05f);

  g.Tap("Previous Page");  // wraps to the last page: left, right, ability, pause
  EXPECT_EQ(PageTexts(g)[4], "ability");
  g.Tap("Next Page");
  g.Tap("Next Page");
  g.Tap("Next Page");
  EXPECT_EQ(PageTexts(g)[4], "move up");
  EXPECT_EQ(PageTexts(g)[2], "frame cap");
  tapRow(2, "Minus");
  EXPECT_EQ(g.engine.store().GetInt("fpsCap"), 30);

  // A key row waits for a key; the platform hands over the next one.
  tapRow(3, "Plus");
  Input::State& in = Input::state();
  EXPECT_TRUE(in.captureKey);
  EXPECT_EQ(PageTexts(g)[5], "press a key");
  in.captureKey = false;
  in.capturedKey = "I";
  g.Frames(1);
  EXPECT_EQ(g.engine.store().GetString("keyMap"), "up=I,down=S,left=A,right=D,ability=Space,pause=Escape");
  tapRow(4, "Minus");  // down takes I: up gets down's old key
  in.captureKey = false;
  in.capturedKey = "I";
  g.Frames(1);
  EXPECT_EQ(g.engine.store().GetString("keyMap"), "up=S,down=I,left=A,right=D,ability=Space,pause=Escape");

  // Escape leaves the page for the settings panel, and a wait for a key ends.
  tapRow(3, "Plus");
  in.pause = true;
  g.Frames(2);
  EXPECT_FALSE(g.Object("Comfort Panel")->activeInHierarchy());
  EXPECT_TRUE(g.Object("Settings Panel")->activeInHierarchy());
  EXPECT_FALSE(in.captureKey);
}

TEST(ComfortPageUse, EveryRowReadsInBothLanguages) {
  Game g("Menu");
  ComfortPage* page = g.Object("Comfort")->GetComponent<ComfortPage>();
  page->Open();
  std::vector<std::string> english;
  for (int p = 0; p < ComfortPage::PageCount(); ++p) {
    g.Frames(1);
    for (const std::string& t : PageTexts(g)) english.push_back(t);
    page->NextPage();
  }
  GameLanguage::gl->Setlanguage("tr");
  size_t i = 0;
  int differ = 0;
  for (int p = 0; p < ComfortPage::PageCount(); ++p) {
    g.Frames(1);
    for (const std::string& t : PageTexts(g)) {
      EXPECT_NE(t, "Untranslated") << english[i];
      EXPECT_FALSE(t.empty()) << english[i];
      if (t != english[i]) ++differ;
      ++i;
    }
    page->NextPage();
  }
  EXPECT_GE(differ, 16 + 4) << "every label and the on/off values are Turkish";
}

TEST(ComfortPause, ThePausePanelShowsASlowerGameSpeed) {
  Game g("boss", 1, {{"gameSpeed", 0.5f}});
  CallOperation(*g.Object("Pause Canvas"), "pauseGame");
  g.Frames(1);
  EXPECT_EQ(g.Object("Game Speed Note")->GetComponent<Text>()->text, "game speed 50%");
  g.engine.store().SetFloat("gameSpeed", 1);
  g.Frames(1);
  EXPECT_EQ(g.Object("Game Speed Note")->GetComponent<Text>()->text, "");
}

}  // namespace
}  // namespace fh
