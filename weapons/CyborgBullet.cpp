/*
 * Moves a fired bullet forward on each physics tick or, with menu set, writes its damage as text
 * instead. Both paths first refresh enemyDamage from the Cyborg's level. Flight ends at an enemy
 * contact or at the timed removal.
 */
#include "weapons/CyborgBullet.h"

#include "hero/PlayerScript.h"
#include "weapons/EnemySearch.h"
#include "weapons/WeaponLevels.h"
#include "progress/Tags.h"

namespace fh {

void CyborgBullet::Describe(TypeBuilder<CyborgBullet>& t) {
  t.field("speed", &CyborgBullet::speed)
      .field("enemyDamage", &CyborgBullet::enemyDamage)
      .field("DamageStat", &CyborgBullet::DamageStat)
      .field("menu", &CyborgBullet::menu)
      .field("language", &CyborgBullet::language)
      .op("LevelSystem", &CyborgBullet::LevelSystem);
}

void CyborgBullet::LevelSystem() { ApplyDamageTable(PlayerScript::cyborgLevel, enemyDamage); }

void CyborgBullet::OnPhysicsTick() {
  LevelSystem();
  if (menu) {
    WriteDamageStat(DamageStat.get(), language.get(), enemyDamage);
    // Returning here also skips the removal request below, so the menu display is not timed out.
    return;
  }
  MoveAlongRight(transform(), speed * Time::fixedDeltaTime());
  Scene::Remove(&gameObject(), 3.5f);  // asked every tick: the first request decides
}

void CyborgBullet::OnTriggerBegin(const Contact& c) {
  if (c.tag() == tags::enemy) Scene::Remove(&gameObject());
}

FH_REGISTER(CyborgBullet)

}  // namespace fh
