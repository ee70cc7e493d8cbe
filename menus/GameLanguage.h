#pragma once
// The language behaviour of a scene.
#include "engine/core/Behaviour.h"

namespace fh {

class GameLanguage : public Behaviour {
 public:
  static Ref<GameLanguage> gl;  // the GameLanguage that started last
  std::string currentLanguage;  // "en" or "tr"

  static void Describe(TypeBuilder<GameLanguage>& t);
};

}  // namespace fh
