#pragma once
// A diagnostic: logs the translation of a word that is not in the word
// table on every frame tick ("Untranslated" in Turkish).
#include "engine/core/Behaviour.h"

namespace fh {

class Test : public Behaviour {
 public:
  void OnTick() override;
  static void Describe(TypeBuilder<Test>& t);
};

}  // namespace fh
