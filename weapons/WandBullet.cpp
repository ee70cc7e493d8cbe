/*
 * Plays two roles chosen by `menu`. A projectile aims once at start and then flies by its rotation
 * alone, while a display skips both and rewrites its text each tick. The damage is refreshed from
 * the hero's level in either role.
 */
#include "weapons/WandBullet.h"

#include "hero/PlayerScript.h"
#include "weapons/EnemySearch.h"
#include "weapons/WeaponLevels.h"
#include "progress/Tags.h"

namespace fh {

void WandBullet::Describe(TypeBuilder<WandBullet>& t) {
  t.field("speed", &WandBullet::speed)
      .field("enemyDamage", &WandBullet::enemyDamage)
      .field("rotationModifier", &WandBullet::rotationModifier)
      .field("DamageStat", &WandBullet::DamageStat)
      .field("menu", &WandBullet::menu)
      .field("language", &WandBullet::language)
      .op("LevelSystem", &WandBullet::LevelSystem);
}

// Run every tick, so a level change also reaches a projectile in flight; level 5 gives 14.
void WandBullet::LevelSystem() { ApplyDamageTable(PlayerScript::enchanterLevel, enemyDamage); }

void WandBullet::OnStart() {
  // Without this a display would be turned toward an enemy, or removed when none is listed.
  if (menu) return;
  FindClosestEnemy(transform().position(), SearchKind::Fresh, closestEnemy_);
  GameObject* target = closestEnemy_.get();
  if (!target) {
    Scene::Remove(&gameObject());
    return;
  }
  // 999 x frame time faces the target exactly at any ordinary frame rate.
  AimStep(transform(), target->transform().position(), rotationModifier, Time::deltaTime() * 999.0f);
  closestEnemy_.reset();
}

void WandBullet::OnTick() {
  LevelSystem();
  if (!menu) {
    MoveAlongRight(transform(), speed * Time::deltaTime());
    Scene::Remove(&gameObject(), 3.5f);  // asked every tick: the first request decides
    return;
  }
  WriteDamageStat(DamageStat.get(), language.get(), enemyDamage);
}

void WandBullet::OnTriggerBegin(const Contact& c) {
  if (c.tag() == tags::enemy) Scene::Remove(&gameObject());
}

FH_REGISTER(WandBullet)

}  // namespace fh
