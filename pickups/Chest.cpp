/*
 * Turns contacts into a single break: both handlers filter by the other object's tag and end in
 * Break, which leaves the pickup, starts the sound and removes the chest.
 */
#include "pickups/Chest.h"

#include "autopilot/Sight.h"
#include "pickups/CoinScript.h"
#include "progress/Tags.h"

namespace fh {

void Chest::OnTriggerBegin(const Contact& c) {
  const std::string& tag = c.tag();
  if (tag == tags::Sword) Break();
  if (tag == tags::explosion) Break();
  if (tag == tags::WandBullet) Break();
  if (tag == tags::CyborgBullet) Break();
  if (tag == tags::Spear) Break();
  if (tag == tags::Player) Break();
}

// The hero's touch counts whether it arrives as a trigger or as a collision.
void Chest::OnCollisionBegin(const Contact& c) {
  if (c.tag() == tags::Player) Break();
}

void Chest::Break() {
  if (gameObject().removed()) return;  // broken already by another contact of this step
  if (!hpObject.empty()) Scene::Instantiate(hpObject, transform().position(), transform().rotation());
  // Has to come before the removal, since it takes a sound on a child object out of the chest
  // first.
  PlayAndKeep(breakSFX, gameObject());
  Scene::Remove(&gameObject());
}

void Chest::Describe(TypeBuilder<Chest>& t) {
  // It breaks into health.
  t.tells<Sight>([](const Chest& c, Sight& s) {
    s.pickups.push_back({c.gameObject().transform().position().xy(), 1.0f, 1.0f});
  });
  t.field("hpObject", &Chest::hpObject).field("breakSFX", &Chest::breakSFX);
}

FH_REGISTER(Chest)

}  // namespace fh
