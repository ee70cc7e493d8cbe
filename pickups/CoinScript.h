#pragma once
// A coin on the floor: the hero collects it for the run's coins; left
// lying, it vanishes after `deathTime` seconds of game time.
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace fh {

class CoinScript : public Behaviour {
 public:
  Ref<AudioSource> purchaseSFX;
  int coinAmount = 0;     // coins this pickup is worth
  float deathTime = 10;   // seconds of game time

  void OnStart() override;
  void OnTriggerBegin(const Contact& c) override;
  Routine Destroyy();

  static void Describe(TypeBuilder<CoinScript>& t);
};

// Plays a pickup's sound so that it outlives the pickup: a source on a
// child object is taken out of the pickup and removed when the clip ends.
void PlayAndKeep(Ref<AudioSource>& sound, GameObject& pickup);

}  // namespace fh
