#include "progress/Say.h"

#include "progress/GameLanguage.h"

namespace fh {

void Say::OnStart() { currentText = gameObject().GetComponent<Text>(); }

void Say::OnTick() {
  // Without a language behaviour the label keeps the text it has.
  if (currentText && GameLanguage::gl) currentText->text = GameLanguage::gl->Say(defaultText);
}

void Say::Describe(TypeBuilder<Say>& t) {
  t.field("defaultText", &Say::defaultText)
      .state("currentText", [](const Say& s) { return FieldTraits<Ref<Text>>::dump(s.currentText); });
}

FH_REGISTER(Say)

}  // namespace fh
