/*
 * Turns trigger contacts and the hero's facing into two results: whether an enemy is touching the
 * tracker, and which enemy is closest. The trigger callbacks only raise or lower rotateToEnemy;
 * OnTick reads that flag and either searches or drops the stored enemy, so closestEnemy changes on
 * a tick and not at the moment of contact. The three registered classes add no behaviour and share
 * one field description.
 */
#include "weapons/ClosestEnemyTracker.h"

#include "hero/PlayerScript.h"
#include "weapons/EnemySearch.h"
#include "progress/Tags.h"

namespace fh {

namespace {

// The two areas are usually two boxes on the tracker's own object, since
// contacts are reported to the behaviours of the collider's object. A plain
// id names the first box of that object; {"object": id, "index": n} the n-th.
void LoadBox(Ref<BoxCollider2D>& v, const json& j, LoadContext& ctx) {
  // Null is accepted and leaves the reference empty; OnTick tests each box before using it, so a
  // tracker can run with one area or none.
  if (j.is_null()) { v.reset(); return; }
  std::string id;
  size_t index = 0;
  if (j.is_string()) {
    id = j.get<std::string>();
  } else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
    id = j["object"].get<std::string>();
    if (j.contains("index")) {
      if (!j["index"].is_number_unsigned()) ctx.fail("\"index\" must be a whole number >= 0");
      index = j["index"].get<size_t>();
    }
  } else {
    ctx.fail("expected an object id or {\"object\": id, \"index\": n}");
  }
  GameObject* o = ctx.object(id);
  // Counts BoxCollider2D components only, from zero: if components 1 and 3 are boxes, index 1
  // picks component 3.
  size_t seen = 0;
  for (auto& c : o->components()) {
    if (auto* box = dynamic_cast<BoxCollider2D*>(c.get())) {
      if (seen++ == index) { v = box; return; }
    }
  }
  ctx.fail("object '" + o->name + "' has no BoxCollider2D number " + std::to_string(index));
}

}  // namespace

template <class T>
void ClosestEnemyTracker::DescribeTracker(TypeBuilder<T>& t) {
  t.field("closestEnemy", &ClosestEnemyTracker::closestEnemy)
      .field("rotateToEnemy", &ClosestEnemyTracker::rotateToEnemy)
      .custom("right", [](T& b, const json& j, LoadContext& ctx) { LoadBox(b.right, j, ctx); },
              [](const T& b) { return FieldTraits<Ref<BoxCollider2D>>::dump(b.right); })
      .custom("left", [](T& b, const json& j, LoadContext& ctx) { LoadBox(b.left, j, ctx); },
              [](const T& b) { return FieldTraits<Ref<BoxCollider2D>>::dump(b.left); });
}

void ClosestEnemyTracker::OnTick() {
  bool facingRight = PlayerScript::isleft;
  if (right) right->setEnabled(facingRight);
  if (left) left->setEnabled(!facingRight);
  if (!rotateToEnemy) {
    // Without this, the enemy found during an earlier contact would still be reported as closest.
    closestEnemy.reset();
    return;
  }
  FindClosestEnemy(transform().position(), SearchKind::Kept, closestEnemy);
}

// Raising the flag on persisting contacts lets an enemy still inside raise it again after another
// one's exit lowered it.
void ClosestEnemyTracker::OnTriggerPersist(const Contact& c) {
  if (c.tag() == tags::enemy) rotateToEnemy = true;
}

void ClosestEnemyTracker::OnTriggerEnd(const Contact& c) {
  if (c.tag() == tags::enemy) rotateToEnemy = false;
}

void SwordClosestEnemy::Describe(TypeBuilder<SwordClosestEnemy>& t) { DescribeTracker(t); }
void SpearClosestEnemy::Describe(TypeBuilder<SpearClosestEnemy>& t) { DescribeTracker(t); }
void CyborgGunClosestEnemy::Describe(TypeBuilder<CyborgGunClosestEnemy>& t) { DescribeTracker(t); }

FH_REGISTER(SwordClosestEnemy)
FH_REGISTER(SpearClosestEnemy)
FH_REGISTER(CyborgGunClosestEnemy)

}  // namespace fh
