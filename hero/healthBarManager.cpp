#include "hero/healthBarManager.h"

#include "hero/PlayerScript.h"
#include "progress/GameLanguage.h"

namespace fh {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void healthBarManager::OnTick() {
  if (!playerScript) playerScript = PlayerScript::instance;
  if (!playerScript) return;
  const PlayerScript& p = *playerScript;
  // The first hero flag that is set, in the order Warrior, Enchanter, Cyborg, Spearman.
  const char* name = nullptr;
  const Ref<GameObject>* view = nullptr;
  const Ref<GameObject>* bar = nullptr;
  if (p.isWarrior) name = "warrior", view = &Warrior;
  else if (p.isEnchanter) name = "enchantress", view = &Enchanter, bar = &enchanterProgressBar;
  else if (p.isCyborg) name = "cyborg", view = &Cyborg;
  else if (p.isSpearman) name = "spearman", view = &Spearman, bar = &spearmanProgressBar;
  if (!name) return;
  for (const Ref<GameObject>* v : {&Warrior, &Enchanter, &Cyborg, &Spearman}) Show(*v, v == view);
  if (bar) Show(*bar, true);
  if (CharacterText) CharacterText->text = name;
}

void healthBarManager::Describe(TypeBuilder<healthBarManager>& t) {
  using H = healthBarManager;
  t.field("CharacterText", &H::CharacterText)
      .field("Warrior", &H::Warrior)
      .field("Enchanter", &H::Enchanter)
      .field("Spearman", &H::Spearman)
      .field("Cyborg", &H::Cyborg)
      .field("enchanterProgressBar", &H::enchanterProgressBar)
      .field("spearmanProgressBar", &H::spearmanProgressBar)
      .state("playerScript", [](const H& h) { return FieldTraits<Ref<PlayerScript>>::dump(h.playerScript); });
}

FH_REGISTER(healthBarManager)

void TranslatedCopy::OnStart() {
  if (!target) target = gameObject().GetComponent<Text>();
}

void TranslatedCopy::OnTick() {
  if (!source || !target || source->text.empty() || !GameLanguage::gl) return;
  target->text = GameLanguage::gl->Say(source->text);
}

void TranslatedCopy::Describe(TypeBuilder<TranslatedCopy>& t) {
  t.field("source", &TranslatedCopy::source).field("target", &TranslatedCopy::target);
}

FH_REGISTER(TranslatedCopy)

}  // namespace fh
