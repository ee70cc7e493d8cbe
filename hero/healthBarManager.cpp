/*
 * Each tick takes the playing hero's entry from the player script, switches the panel's views by
 * comparing roster indexes with a small table, and writes the hero's word into a label. A second
 * behaviour reads a label every tick and writes its translation into another, so a change of hero
 * or language shows without any event.
 */
#include "hero/healthBarManager.h"

#include "hero/PlayerScript.h"
#include "progress/GameLanguage.h"
#include "progress/Heroes.h"

namespace fh {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Each hero's view on the panel and its ability bar, if it has one.
struct HeroPanel {
  int index;  // in the roster
  // Pointers to members let one constant table serve any healthBarManager; a null bar marks a hero
  // without one.
  Ref<GameObject> healthBarManager::*view;
  Ref<GameObject> healthBarManager::*bar;
};
// In the order the views are switched: Warrior, Enchanter, Cyborg, Spearman.
constexpr HeroPanel kPanels[] = {
    {1, &healthBarManager::Warrior, nullptr},
    {3, &healthBarManager::Enchanter, &healthBarManager::enchanterProgressBar},
    {4, &healthBarManager::Cyborg, nullptr},
    {2, &healthBarManager::Spearman, &healthBarManager::spearmanProgressBar},
};
}  // namespace

void healthBarManager::OnTick() {
  // Tried again each tick until an instance exists; the panel is left as it is before that.
  if (!playerScript) playerScript = PlayerScript::instance;
  if (!playerScript) return;
  const HeroEntry* hero = playerScript->hero();
  if (!hero) return;
  const HeroPanel* shown = nullptr;
  for (const HeroPanel& p : kPanels) {
    // Every view is set, so index 3 turns Enchanter on and the other three off; an index missing
    // from the table turns all four off.
    Show(this->*p.view, p.index == hero->index);
    if (p.index == hero->index) shown = &p;
  }
  if (shown && shown->bar) Show(this->*shown->bar, true);
  if (CharacterText) CharacterText->text = hero->panelWord;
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
