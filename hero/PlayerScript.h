#pragma once
// The one behaviour that drives all four heroes.
#include "engine/core/Behaviour.h"

namespace fh {

class PlayerScript : public Behaviour {
 public:
  // ---- shared run state ----
  static Ref<PlayerScript> instance;  // the hero behaviour that started last
  static bool isleft;                 // true while the hero faces right
  static bool death;                  // the hero died and the death screen is up
  static bool deaths;                 // a revive was granted, carried out next tick
  static bool hasSpawned;             // a replacement Cyborg gun is scheduled
  static int warriorXP, warriorXPMax, warriorLevel;
  static int enchanterXP, enchanterXPMax, enchanterLevel;
  static int cyborgXP, cyborgXPMax, cyborgLevel;
  static int spearmanXP, spearmanXPMax, spearmanLevel;

  static void Describe(TypeBuilder<PlayerScript>& t);
};

}  // namespace fh
