/*
 * Passes the button's code to the shared GameLanguage on a press and, separately on every tick,
 * recolours the button by comparing codes, so a language set by other means shows here too.
 */
#include "menus/LanguageChoice.h"

#include "progress/GameLanguage.h"

namespace fh {

void LanguageChoice::Choose() {
  if (GameLanguage::gl) GameLanguage::gl->Setlanguage(code);
}

void LanguageChoice::OnTick() {
  if (!button || !GameLanguage::gl) return;
  button->color = GameLanguage::gl->currentLanguage == code ? chosenColor : otherColor;
}

void LanguageChoice::Describe(TypeBuilder<LanguageChoice>& t) {
  t.field("code", &LanguageChoice::code)
      .field("button", &LanguageChoice::button)
      .field("chosenColor", &LanguageChoice::chosenColor)
      .field("otherColor", &LanguageChoice::otherColor)
      .op("Choose", &LanguageChoice::Choose);
}

FH_REGISTER(LanguageChoice)

}  // namespace fh
