/*
 * Turns a collider's tag into the damage of the weapon it stands for. WeaponHitDamage maps the tag
 * to a component type, and the DamageOf template looks that component up on the object and reads
 * its enemyDamage. An unknown tag and a missing component both give nullopt, but only the missing
 * component is logged.
 */
#include "enemies/WeaponHit.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "progress/Tags.h"
#include "weapons/CyborgBullet.h"
#include "weapons/Spear.h"
#include "weapons/Sword.h"
#include "weapons/WandBullet.h"
#include "weapons/explosion.h"

namespace fh {
namespace {

template <class Weapon>
std::optional<float> DamageOf(const std::string& who, GameObject& other) {
  Weapon* weapon = other.GetComponent<Weapon>();
  if (!weapon) {
    Log::Error(who + ": '" + other.name + "' is tagged \"" + other.tag + "\" but carries no " +
               Registry::Get().of<Weapon>().name);
    return std::nullopt;
  }
  return weapon->enemyDamage;
}

}  // namespace

std::optional<float> WeaponHitDamage(const std::string& who, GameObject& other, const std::string& tag) {
  if (tag == tags::Sword) return DamageOf<Sword>(who, other);
  if (tag == tags::explosion) return DamageOf<explosion>(who, other);
  if (tag == tags::WandBullet) return DamageOf<WandBullet>(who, other);
  if (tag == tags::CyborgBullet) return DamageOf<CyborgBullet>(who, other);
  if (tag == tags::Spear) return DamageOf<Spear>(who, other);
  return std::nullopt;
}

}  // namespace fh
