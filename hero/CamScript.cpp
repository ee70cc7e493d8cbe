/*
 * Takes the hero as target in the frame tick and copies its x and y in the late tick.
 */
#include "hero/CamScript.h"

#include "hero/PlayerScript.h"

namespace fh {

void CamScript::OnTick() {
  // A target already held is kept until its reference becomes empty.
  if (!target && PlayerScript::instance) target = &PlayerScript::instance->gameObject();
}

void CamScript::OnLateTick() {
  if (!target) return;
  Vec3 at = target->transform().position();
  Vec3 own = transform().position();
  transform().setPosition(Vec3(at.x, at.y, own.z));
}

void CamScript::Describe(TypeBuilder<CamScript>& t) {
  t.state("target", [](const CamScript& c) { return FieldTraits<Ref<GameObject>>::dump(c.target); });
}

FH_REGISTER(CamScript)

}  // namespace fh
