#pragma once
// Small scene pieces for the weapon tests: plain "enemy"-tagged objects, a
// language behaviour and a text widget for the stat lines, aiming melee weapons.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"
#include "tests/core/TestSupport.h"

namespace fh::test {

inline const std::string kWeaponFixtures = FH_TEST_FIXTURES "/weapons";

// An aiming instance of a melee weapon (Sword or Spear) with its own
// animator, ready to strike: no hitbox collider of its own.
template <class W>
W* MakeAimingWeapon(const char* name, float range, float fireRate, Animator** animOut) {
  GameObject* o = Scene::Create(name);
  auto* anim = o->AddComponent<Animator>();
  auto* w = o->AddComponent<W>();
  w->notCollider = true;
  w->anim = anim;
  w->range = range;
  w->fireRate = fireRate;
  w->speed = 10;
  w->shouldShoot = true;
  *animOut = anim;
  return w;
}

inline GameObject* MakeEnemy(const std::string& name, Vec3 pos) {
  GameObject* o = Scene::Create(name);
  o->tag = "enemy";
  o->transform().localPosition = pos;
  return o;
}

// The language behaviour reads its code from the store when it starts.
inline GameLanguage* MakeLanguage(const std::string& code) {
  Settings::SetString("GameLanguage", code);
  auto* gl = Scene::Create("Language")->AddComponent<GameLanguage>();
  gl->currentLanguage = code;
  return gl;
}

inline Text* MakeText(const std::string& initial = "") {
  auto* t = Scene::Create("Stat")->AddComponent<Text>();
  t->text = initial;
  return t;
}

// Angle difference folded into (-180, 180], for comparing rotations.
inline float AngleDiff(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

inline int Count(const std::string& name) {
  int n = 0;
  for (GameObject* o : Scene::Objects()) n += (!o->removed() && o->name == name);
  return n;
}

}  // namespace fh::test
