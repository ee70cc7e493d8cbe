#pragma once
// A chest on the floor: a weapon's hit or the hero's touch breaks it, and
// it leaves `hpObject` (the health pickup) where it stood.
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace fh {

class Chest : public Behaviour {
 public:
  TemplateRef hpObject;
  Ref<AudioSource> breakSFX;  // optional: played as it breaks

  void OnTriggerBegin(const Contact& c) override;
  void OnCollisionBegin(const Contact& c) override;

  static void Describe(TypeBuilder<Chest>& t);

 private:
  void Break();
};

}  // namespace fh
