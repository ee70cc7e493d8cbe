#pragma once
// A translated label: shows, on the text widget of its own object, its
// English text in the current language, re-applied every frame tick.
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class Say : public Behaviour {
 public:
  std::string defaultText = "Default Text";  // the English text, a key of the word table
  Ref<Text> currentText;                     // found when it starts

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<Say>& t);
};

}  // namespace fh
