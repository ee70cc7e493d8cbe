/*
 * Asks the scene once, at start, to remove the object after its delay.
 */
#include "pickups/destroyScript.h"

namespace fh {

void destroyScript::OnStart() { Scene::Remove(&gameObject(), destroyTime); }

void destroyScript::Describe(TypeBuilder<destroyScript>& t) { t.field("destroyTime", &destroyScript::destroyTime); }

FH_REGISTER(destroyScript)

}  // namespace fh
