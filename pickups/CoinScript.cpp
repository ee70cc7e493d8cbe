/*
 * Ends a coin in one of two ways, by the hero's touch or by the timer started in OnStart, and
 * holds the sound helper that Chest uses too. Collecting adds to PickupCoin's shared run total and
 * leaves the stored balance alone.
 */
#include "pickups/CoinScript.h"

#include <algorithm>

#include "autopilot/Sight.h"
#include "pickups/PickupCoin.h"
#include "progress/Tags.h"

namespace fh {

void PlayAndKeep(Ref<AudioSource>& sound, GameObject& pickup) {
  AudioSource* s = sound.get();
  if (!s) return;
  GameObject& holder = s->gameObject();
  if (&holder != &pickup) holder.transform().SetParent(nullptr, true);
  s->Play();
  // The 0.1 s floor gives a clip that reports length 0 a short life as well.
  if (&holder != &pickup) Scene::Remove(&holder, std::max(s->clipLength(), 0.1f));
}

void CoinScript::OnStart() { StartRoutine(*this, Destroyy()); }

Routine CoinScript::Destroyy() {
  co_await WaitSeconds(deathTime);
  Scene::Remove(&gameObject());
}

void CoinScript::OnTriggerBegin(const Contact& c) {
  // A coin already removed is skipped, so two contacts cannot pay it twice.
  if (gameObject().removed() || c.tag() != tags::Player) return;
  PlayAndKeep(purchaseSFX, gameObject());
  PickupCoin::pickUpCoinAmount += coinAmount;
  Scene::Remove(&gameObject());
}

void CoinScript::Describe(TypeBuilder<CoinScript>& t) {
  t.tells<Sight>([](const CoinScript& c, Sight& s) {
    s.pickups.push_back({c.gameObject().transform().position().xy(), 1.5f});
  });
  t.field("purchaseSFX", &CoinScript::purchaseSFX)
      .field("coinAmount", &CoinScript::coinAmount)
      .field("deathTime", &CoinScript::deathTime);
}

FH_REGISTER(CoinScript)

}  // namespace fh
