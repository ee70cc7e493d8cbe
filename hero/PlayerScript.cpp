#include "hero/PlayerScript.h"

namespace fh {

Ref<PlayerScript> PlayerScript::instance;
bool PlayerScript::isleft = true;
bool PlayerScript::death = false;
bool PlayerScript::deaths = false;
bool PlayerScript::hasSpawned = false;
int PlayerScript::warriorXP = 0, PlayerScript::warriorXPMax = 0, PlayerScript::warriorLevel = 0;
int PlayerScript::enchanterXP = 0, PlayerScript::enchanterXPMax = 0, PlayerScript::enchanterLevel = 0;
int PlayerScript::cyborgXP = 0, PlayerScript::cyborgXPMax = 0, PlayerScript::cyborgLevel = 0;
int PlayerScript::spearmanXP = 0, PlayerScript::spearmanXPMax = 0, PlayerScript::spearmanLevel = 0;

void PlayerScript::Describe(TypeBuilder<PlayerScript>& t) {
  using P = PlayerScript;
  t.shared("instance", &P::instance)
      .shared("isleft", &P::isleft)
      .shared("death", &P::death)
      .shared("deaths", &P::deaths)
      .shared("hasSpawned", &P::hasSpawned)
      .shared("warriorXP", &P::warriorXP)
      .shared("warriorXPMax", &P::warriorXPMax)
      .shared("warriorLevel", &P::warriorLevel)
      .shared("enchanterXP", &P::enchanterXP)
      .shared("enchanterXPMax", &P::enchanterXPMax)
      .shared("enchanterLevel", &P::enchanterLevel)
      .shared("cyborgXP", &P::cyborgXP)
      .shared("cyborgXPMax", &P::cyborgXPMax)
      .shared("cyborgLevel", &P::cyborgLevel)
      .shared("spearmanXP", &P::spearmanXP)
      .shared("spearmanXPMax", &P::spearmanXPMax)
      .shared("spearmanLevel", &P::spearmanLevel);
}

FH_REGISTER(PlayerScript)

}  // namespace fh
