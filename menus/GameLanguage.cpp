/*
 * Keeps the current language code and an English-to-Turkish word table, and answers lookups for
 * the rest of the game. OnStart publishes the object as gl, restores the saved language, fills the
 * table and gives the engine a translator of its own. The code is read at the moment of each
 * lookup, so Setlanguage has nobody to notify.
 */
#include "menus/GameLanguage.h"

#include "engine/ui/UI.h"
#include "progress/Keys.h"

namespace fh {

Ref<GameLanguage> GameLanguage::gl;

void GameLanguage::OnStart() {
  // The latest instance to start takes gl over, for the callers of Say and for the translator
  // below.
  gl = this;
  // With no saved code, ResetLanguage chooses "en" and also stores it, so the key exists at the
  // next start.
  if (Settings::HasKey(keys::gameLanguage)) currentLanguage = Settings::GetString(keys::gameLanguage);
  else ResetLanguage();
  Log::Info("Current language: " + currentLanguage);
  WordDefine();
  // The advert card and other texts the engine draws: Turkish where the
  // table knows the text, else as written.
  UIText::SetTranslator([](const std::string& text) {
    // Works through gl and captures nothing, so it is not tied to the object that installed it.
    // Its fallback differs from Say, which gives "Untranslated" for a text without a row.
    if (!gl || gl->currentLanguage != "tr") return text;
    auto it = gl->langID.find(text);
    return it != gl->langID.end() ? it->second : text;
  });
}

void GameLanguage::Setlanguage(const std::string& langCode) {
  // Stored and applied together, so the saved code and the one in use stay in step. The code is
  // not checked: anything but "tr" reads as English.
  Settings::SetString(keys::gameLanguage, langCode);
  currentLanguage = langCode;
}

void GameLanguage::ResetLanguage() { Setlanguage("en"); }

std::string GameLanguage::Say(const std::string& text) const {
  // The English text is itself the key, so "shop" comes back as it is under "en" and is looked up
  // only under "tr".
  if (currentLanguage == "tr") return FindInDict(langID, text);
  return text;
}

std::string GameLanguage::FindInDict(const WordTable& selectedLang, const std::string& text) {
  auto it = selectedLang.find(text);
  // Any text passed to Say therefore needs a row in WordDefine, or the player sees this word under
  // "tr".
  return it != selectedLang.end() ? it->second : "Untranslated";
}

void GameLanguage::WordDefine() {
  // Replaces the whole table, so a second call leaves the same rows. Letter case counts, hence
  // separate rows for "warrior" and "Warrior". The language names map to themselves because a
  // lookup without a row would not return them.
  langID = WordTable{
      {"Standart", "normal"},
      {"Endless", "sonsuz"},
      {"exit", "\u00e7\u0131k\u0131s"},
      {"select", "sec"},
      {"buy", "sat\u0131n al"},
      {"mystery character", "gizemli karakter"},
      {"coming soon!", "yak\u0131nda gelecek!"},
      {"resume", "devam et"},
      {"restart", "yeniden oyna"},
      {"game paused", "oyun durdu"},
      {"game over", "oyun bitti"},
      {"earn 2x", "2x kazan"},
      {"settings", "ayarlar"},
      {"BACK", "geri"},
      {"music", "m\u00fczik"},
      {"language", "dil"},
      {"congratulations you finished the game", "tebrikler oyunu bitirdiniz"},
      // In-run HUD: the level-up notice, the character panel's hero names
      // and the first-run hint for the abilities.
      {"LEVEL UP!", "SEV\u0130YE ATLADIN!"},
      {"warrior", "sava\u015f\u00e7\u0131"},
      {"enchantress", "b\u00fcy\u00fcc\u00fc"},
      {"cyborg", "siborg"},
      {"spearman", "m\u0131zrak\u00e7\u0131"},
      {"Double tap to use your ability", "Yetene\u011fini kullanmak i\u00e7in \u00e7ift dokun"},
      {"Ability ready!", "Yetenek haz\u0131r!"},
      // Menu, panels and pause.
      {"Four Heroes", "D\u00f6rt Kahraman"},
      {"choose a mode", "bir mod se\u00e7"},
      {"standard", "normal"},
      {"endless", "sonsuz"},
      {"shop", "ma\u011faza"},
      {"quit", "\u00e7\u0131k\u0131\u015f"},
      {"standard mode", "normal mod"},
      {"endless mode", "sonsuz mod"},
      {"choose your hero", "kahraman\u0131n\u0131 se\u00e7"},
      {"Warrior", "Sava\u015f\u00e7\u0131"},
      {"Spearman", "M\u0131zrak\u00e7\u0131"},
      {"Enchanter", "B\u00fcy\u00fcc\u00fc"},
      {"Cyborg", "Siborg"},
      {"bought", "al\u0131nd\u0131"},
      {"heroes for sale", "sat\u0131l\u0131k kahramanlar"},
      {"your coins", "paran"},
      {"sound effects", "ses efektleri"},
      {"English", "English"},
      {"T\u00fcrk\u00e7e", "T\u00fcrk\u00e7e"},
      {"community", "topluluk"},
      {"join the community", "toplulu\u011fa kat\u0131l"},
      {"menu", "men\u00fc"},
      // Death and finish screens, and the advert card.
      {"YOU DIED", "\u00d6LD\u00dcN"},
      {"revive", "canlan"},
      {"watch an advert to revive", "canlanmak i\u00e7in reklam izle"},
      {"coins", "alt\u0131n"},
      {"ADVERT", "REKLAM"},
      {"FOUR HEROES", "D\u00d6RT KAHRAMAN"},
      {"Four heroes. Endless waves. One thumb.", "D\u00f6rt kahraman. Sonsuz dalgalar. Tek ba\u015fparmak."},
      {"PLAY FREE", "\u00dcCRETS\u0130Z OYNA"},
      {"Thanks for watching", "\u0130zledi\u011finiz i\u00e7in te\u015fekk\u00fcrler"},
      // The boss's health bar.
      {"Boss", "B\u00f6l\u00fcm Sonu Canavar\u0131"},
      {"Stage 1", "A\u015fama 1"},
      {"Stage 2", "A\u015fama 2"},
      // The demo run behind the title screen.
      {"Watch the bot", "Botu izle"},
      {"DEMO - touch to play", "DEMO - oynamak i\u00e7in dokun"},
  };
}

void GameLanguage::Describe(TypeBuilder<GameLanguage>& t) {
  // Setlanguage takes a code, so each language is offered as an op of its own; the table is
  // reported by its row count only.
  t.shared("gl", &GameLanguage::gl)
      .field("currentLanguage", &GameLanguage::currentLanguage)
      .state("langID", [](const GameLanguage& g) { return json(g.langID.size()); })
      .op("Setlanguage(en)", &GameLanguage::SetlanguageEn)
      .op("Setlanguage(tr)", &GameLanguage::SetlanguageTr)
      .op("ResetLanguage", &GameLanguage::ResetLanguage)
      .op("WordDefine", &GameLanguage::WordDefine);
}

FH_REGISTER(GameLanguage)

}  // namespace fh
