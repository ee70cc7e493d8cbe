// The shop's buy buttons on the real menu: a question with the price before
// coins are spent, and a refusal that says so while the price flashes.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "pickups/CoinCounterScript.h"
#include "pickups/ShopConfirm.h"
#include "pickups/lockCharacter.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

class Shop : public ::testing::Test {
 protected:
  // The balance and language go into the store before the scene loads, so the menu starts up with
  // them already in place. Two frames run before the shop button is pressed. A test may call this
  // again to reload the menu on the same engine.
  void Open(int coins, const std::string& language = "en") {
    engine.store().SetInt("coinAmount", coins);
    engine.store().SetString("GameLanguage", language);
    engine.LoadSceneNow("Menu");
    Frames(engine, 2);
    Press("Shop Button");
  }
  // The active object whose path of names ends with `path`.
  GameObject* Find(const std::string& path) {
    // Builds each active object's full path by walking up its parents, then compares the end of it
    // with `path`. The match must start at a whole name: "Shop/Price" matches "Price", but
    // "Shop/Old Price" does not, because a space precedes the match instead of a slash. The first
    // match wins.
    for (GameObject* c : Scene::Objects()) {
      if (!c->activeInHierarchy()) continue;
      std::string p = c->name;
      for (Transform* t = c->transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
      if (p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0 &&
          (p.size() == path.size() || p[p.size() - path.size() - 1] == '/'))
        return c;
    }
    return nullptr;
  }
  void Press(const std::string& path) {
    GameObject* o = Find(path);
    // A failed assert leaves only this helper, before the null pointer is used; the calling test
    // carries on with the failure recorded.
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<Button>()->Press();
    Frames(engine, 1);
  }
  bool Shown(const std::string& name) { return Scene::FindActive(name) != nullptr; }
  const std::string& TextOf(const std::string& name) { return Scene::FindActive(name)->GetComponent<Text>()->text; }
  // Find's result is dereferenced unchecked, so the label must be active: call this after Open.
  Text& Price() { return *Find("Market Panel/Enchanter/Locked/Price")->GetComponent<Text>(); }

  Engine engine{HeadlessOptions()};
};

TEST_F(Shop, ABuyAsksWithThePriceAndSpendsOnlyOnYes) {
  Open(800);
  Press("Market Panel/Enchanter/Locked/Buy");
  ASSERT_TRUE(Shown("Buy Question"));
  EXPECT_EQ(TextOf("Buy Question Hero"), "enchanter");
  EXPECT_EQ(TextOf("Buy Question Price"), "750");
  EXPECT_EQ(CoinCounterScript::coinAmount, 800) << "nothing spent before the answer";

  Press("Buy Question/Box/Close");  // "no"
  EXPECT_FALSE(Shown("Buy Question"));
  EXPECT_EQ(CoinCounterScript::coinAmount, 800);
  EXPECT_EQ(lockCharacter::enchantress, 0);

  Press("Market Panel/Enchanter/Locked/Buy");
  Press("Buy Question/Buy Yes");
  EXPECT_FALSE(Shown("Buy Question"));
  // 800 - 750 = 50.
  EXPECT_EQ(CoinCounterScript::coinAmount, 50);
  EXPECT_EQ(lockCharacter::enchantress, 1);
  // The store is read a frame later than the static values above.
  Frames(engine, 1);
  EXPECT_EQ(engine.store().GetInt("enchantress22222"), 1);
  EXPECT_EQ(engine.store().GetInt("coinAmount"), 50);
}

TEST_F(Shop, TooFewCoinsSaySoAndFlashThePriceWithoutAQuestion) {
  struct Case { const char* language; const char* notice; };
  for (const Case& c : {Case{"en", "not enough coins"}, Case{"tr", "yeterli alt\u0131n yok"}}) {
    SCOPED_TRACE(c.language);
    // One coin short of the price of 750.
    Open(749, c.language);
    // Looked up after Open in each pass, so it belongs to the menu just loaded, and its resting
    // colour and place are noted before the press disturbs them.
    Text& price = Price();
    const Color colour = price.color;
    const Vec2 place = price.gameObject().GetComponent<RectTransform>()->anchoredPosition;
    Press("Market Panel/Enchanter/Locked/Buy");
    EXPECT_FALSE(Shown("Buy Question"));
    ASSERT_TRUE(Shown("Shop Notice"));
    EXPECT_EQ(TextOf("Shop Notice Text"), c.notice);
    bool flashed = false, shook = false;
    for (int i = 0; i < 30; ++i) {
      Frames(engine, 1);
      // The flags accumulate over the 30 frames, since a flashing or shaking label may be back at
      // rest on any single one.
      flashed |= !(price.color == colour);
      shook |= price.gameObject().GetComponent<RectTransform>()->anchoredPosition.x != place.x;
    }
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(shook);
    // With the press and the loop this makes 151 frames, about 2.5 s at 60 a second, which is past
    // the notice's 2 s.
    Frames(engine, 120);
    EXPECT_FALSE(Shown("Shop Notice")) << "gone after 2 s";
    EXPECT_TRUE(price.color == colour) << "the price back as it was";
    EXPECT_EQ(price.gameObject().GetComponent<RectTransform>()->anchoredPosition.x, place.x);
    EXPECT_EQ(CoinCounterScript::coinAmount, 749);
    EXPECT_EQ(lockCharacter::enchantress, 0);
  }
}

TEST_F(Shop, TheQuestionSpeaksThePlayersLanguage) {
  Open(2000, "tr");
  Press("Standard Button");  // the hero choice's own buy button asks too
  Press("Standard Panel/Spearman/Locked/Buy");
  ASSERT_TRUE(Shown("Buy Question"));
  EXPECT_EQ(TextOf("Buy Question Hero"), "m\u0131zrak\u00e7\u0131");
  EXPECT_EQ(TextOf("Buy Question Price"), "1000");
  EXPECT_EQ(Find("Buy Question/Box/Title")->GetComponent<Text>()->text, "bu kahraman\u0131 sat\u0131n alal\u0131m m\u0131?");
}

}  // namespace
}  // namespace fh::test
