#pragma once
// A language button of the settings panel: sets its code on the scene's
// language behaviour when pressed, and lights up while its code is the one
// in force, so the player sees which language is chosen.
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class LanguageChoice : public Behaviour {
 public:
  std::string code = "en";
  Ref<Image> button;                          // the image of the button that calls Choose
  Color chosenColor{0.5f, 0.85f, 0.55f, 1};  // the button's image while chosen
  Color otherColor{0.79f, 0.8f, 0.85f, 1};   // and otherwise

  void Choose();  // bound to the button
  void OnTick() override;

  static void Describe(TypeBuilder<LanguageChoice>& t);
};

}  // namespace fh
