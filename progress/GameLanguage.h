#pragma once
// The language of the game's texts, "en" or "tr", kept in the settings
// store, and the word table that turns the English texts into Turkish.
#include <map>
#include <string>

#include "engine/core/Behaviour.h"

namespace fh {

class GameLanguage : public Behaviour {
 public:
  using WordTable = std::map<std::string, std::string>;

  static Ref<GameLanguage> gl;  // the GameLanguage that started last
  std::string currentLanguage = "en";  // "en" or "tr"
  WordTable langID;             // English text -> Turkish text

  // Stores the code under "GameLanguage" and makes it current. Buttons call
  // it through the operations "Setlanguage(en)" and "Setlanguage(tr)".
  void Setlanguage(const std::string& langCode);
  void ResetLanguage();
  // The text in the current language: Turkish from the table, or as given.
  std::string Say(const std::string& text) const;
  // The entry for text, or "Untranslated".
  static std::string FindInDict(const WordTable& selectedLang, const std::string& text);
  void WordDefine();

  void OnStart() override;

  static void Describe(TypeBuilder<GameLanguage>& t);

 private:
  void SetlanguageEn() { Setlanguage("en"); }
  void SetlanguageTr() { Setlanguage("tr"); }
};

}  // namespace fh
