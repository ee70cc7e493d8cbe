/*
 * Runs the language behaviour in a headless engine and checks what a label shows after a frame.
 * Build makes a new engine, seeds the stored code if one is given, adds the GameLanguage component
 * and a Text with a Say beside it, then runs one frame so that the label gets its text. The tests
 * compare that text, the stored code and the log, and switch language by calling operations by
 * name on the language object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"
#include "progress/Say.h"
#include "menus/Test.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

class Language : public ::testing::Test {
 protected:
  // A scene with the language behaviour and one label; a code other than
  // "" is stored first.
  void Build(const std::string& stored, const std::string& label) {
    // Build may run many times in one test, as the table of cases does; each call starts from a
    // new engine, and language and text then point into its scene.
    engine.reset();
    engine.emplace(HeadlessOptions());
    if (!stored.empty()) engine->store().SetString("GameLanguage", stored);
    language = Scene::Create("GameLanguage")->AddComponent<GameLanguage>();
    GameObject* o = Scene::Create("Label");
    text = o->AddComponent<Text>();
    // Differs from every expected text, so a label that was never filled in fails the comparison.
    text->text = "as placed";
    o->AddComponent<Say>()->defaultText = label;
    engine->RunFrame(0.02f);
  }
  // Matches the whole line, so extra words around it in the log do not count.
  bool Logged(const std::string& line) const {
    auto& lines = engine->logLines();
    return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.text == line; });
  }

  std::optional<Engine> engine;
  GameLanguage* language = nullptr;
  Text* text = nullptr;
};

TEST_F(Language, FirstStartStoresEnglishAndLogsIt) {
  Build("", "resume");
  EXPECT_EQ(engine->store().GetString("GameLanguage"), "en");
  EXPECT_TRUE(Logged("Current language: en"));
  EXPECT_EQ(text->text, "resume");
  EXPECT_EQ(GameLanguage::gl.get(), language);
}

TEST_F(Language, LabelsShowTheirTextInTheStoredLanguage) {
  struct Case { std::string stored, label, shown; };
  const Case cases[] = {
      {"tr", "resume", "devam et"},
      {"tr", "Resume", "Untranslated"},  // keys match exactly, case included
      {"tr", "Default Text", "Untranslated"},
      {"tr", "exit", "\u00e7\u0131k\u0131s"},
      {"tr", "buy", "sat\u0131n al"},
      {"tr", "music", "m\u00fczik"},
      {"tr", "coming soon!", "yak\u0131nda gelecek!"},
      {"tr", "congratulations you finished the game", "tebrikler oyunu bitirdiniz"},
      {"en", "resume", "resume"},
      {"de", "resume", "resume"},  // any other code: the English text
      {"de", "Default Text", "Default Text"},
  };
  for (const Case& c : cases) {
    Build(c.stored, c.label);
    EXPECT_EQ(text->text, c.shown) << c.stored << " / " << c.label;
    EXPECT_TRUE(Logged("Current language: " + c.stored));
    EXPECT_EQ(engine->store().GetString("GameLanguage"), c.stored) << "a stored code is kept as it is";
  }
  EXPECT_GE(language->langID.size(), 17u);  // the 17 above, plus the game's own labels
}

TEST_F(Language, SwitchingTakesEffectOnTheNextFrameAndIsStored) {
  Build("tr", "BACK");
  EXPECT_EQ(text->text, "geri");
  ASSERT_TRUE(CallOperation(language->gameObject(), "Setlanguage(en)"));
  EXPECT_EQ(engine->store().GetString("GameLanguage"), "en");
  // The stored code is checked before this frame and the label after it: the operation writes the
  // store at once, while the label needs a frame.
  engine->RunFrame(0.02f);
  EXPECT_EQ(text->text, "BACK");
  ASSERT_TRUE(CallOperation(language->gameObject(), "Setlanguage(tr)"));
  engine->RunFrame(0.02f);
  EXPECT_EQ(text->text, "geri");
  // Called while Turkish is active, so the return to "en" is a real change.
  ASSERT_TRUE(CallOperation(language->gameObject(), "ResetLanguage"));
  EXPECT_EQ(language->currentLanguage, "en");
}

TEST_F(Language, TheDiagnosticLogsItsUntranslatedWordInTurkish) {
  Build("tr", "resume");
  Scene::Create("Diagnostic")->AddComponent<fh::Test>();
  engine->RunFrame(0.02f);
  EXPECT_TRUE(Logged("Untranslated"));
  // A key that the dictionary lacks gives this fixed word, not an empty string.
  EXPECT_EQ(GameLanguage::FindInDict(language->langID, "Some word."), "Untranslated");
}

}  // namespace
}  // namespace fh::test
