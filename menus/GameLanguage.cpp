#include "menus/GameLanguage.h"

namespace fh {

Ref<GameLanguage> GameLanguage::gl;

void GameLanguage::Describe(TypeBuilder<GameLanguage>& t) {
  t.shared("gl", &GameLanguage::gl).field("currentLanguage", &GameLanguage::currentLanguage);
}

FH_REGISTER(GameLanguage)

}  // namespace fh
