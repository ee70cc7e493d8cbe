#pragma once
// The character panel of a game scene: shows the view and the name of the
// hero that is playing and switches on the ability bar of the Enchanter or
// the Spearman (which the hero then finds by name). Bars are only ever
// switched on here, never off.
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class PlayerScript;

class healthBarManager : public Behaviour {
 public:
  Ref<Text> CharacterText;
  Ref<GameObject> Warrior, Enchanter, Spearman, Cyborg;
  Ref<GameObject> enchanterProgressBar, spearmanProgressBar;
  Ref<PlayerScript> playerScript;  // taken from PlayerScript::instance

  void OnTick() override;

  static void Describe(TypeBuilder<healthBarManager>& t);
};

// Shows the text of another label in the current language (the panel's
// hero name is written in English by healthBarManager; this label is what
// the player reads). Leaves its text alone while the source is empty or no
// language behaviour has started.
class TranslatedCopy : public Behaviour {
 public:
  Ref<Text> source;
  Ref<Text> target;  // the text on its own object when not given

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<TranslatedCopy>& t);
};

}  // namespace fh
