#include "menus/GameLanguage.h"

#include "progress/Keys.h"

namespace fh {

Ref<GameLanguage> GameLanguage::gl;

void GameLanguage::OnStart() {
  gl = this;
  if (Settings::HasKey(keys::gameLanguage)) currentLanguage = Settings::GetString(keys::gameLanguage);
  else ResetLanguage();
  Log::Info("Current language: " + currentLanguage);
  WordDefine();
}

void GameLanguage::Setlanguage(const std::string& langCode) {
  Settings::SetString(keys::gameLanguage, langCode);
  currentLanguage = langCode;
}

void GameLanguage::ResetLanguage() { Setlanguage("en"); }

std::string GameLanguage::Say(const std::string& text) const {
  if (currentLanguage == "tr") return FindInDict(langID, text);
  return text;
}

std::string GameLanguage::FindInDict(const WordTable& selectedLang, const std::string& text) {
  auto it = selectedLang.find(text);
  return it != selectedLang.end() ? it->second : "Untranslated";
}

void GameLanguage::WordDefine() {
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
  };
}

void GameLanguage::Describe(TypeBuilder<GameLanguage>& t) {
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
