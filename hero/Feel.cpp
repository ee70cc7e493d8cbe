/*
 * Paces the feedback the player sees from combat and abilities, in three components that share
 * only the hero's instance and the comfort and saved settings. One filters the hero's hit trigger
 * each frame, before the animator consumes it. One keeps a list of floating numbers, oldest first:
 * a static call adds an entry, and the frame tick ages, moves and finally removes it. The last
 * shows a hint the first time a charge is full and records that in the settings, so it does not
 * come back.
 */
#include "hero/Feel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/animation/Animator.h"
#include "engine/core/Comfort.h"
#include "hero/PlayerScript.h"

namespace fh {

// ---------------------------------------------------------------- hit flash

// Hits arrive in physics ticks, before the frame ticks; the animator takes
// the trigger after them. A hit inside the gap is dropped from the picture
// (its damage has been dealt all the same).
void HitFlash::Gate(Animator* anim, float& last, float gap) {
  if (!anim || !anim->IsTriggerSet("hit")) return;
  const float now = Time::time();
  // Only a hit that passes moves the stamp, so a dropped one does not extend the wait: with an
  // effective gap of 0.5 s, hits at 1.0, 1.3 and 1.5 flash at 1.0 and 1.5.
  if (Comfort::flashes() && now - last >= std::max(gap, kMinGap)) last = now;
  else anim->ResetTrigger("hit");
}

void HeroHitFeel::OnTick() {
  PlayerScript* p = PlayerScript::instance.get();
  if (p) HitFlash::Gate(p->anim.get(), lastFlash_, flashGap);
}

void HeroHitFeel::Describe(TypeBuilder<HeroHitFeel>& t) { t.field("flashGap", &HeroHitFeel::flashGap); }

FH_REGISTER(HeroHitFeel)

// ---------------------------------------------------------------- damage numbers

Ref<DamageNumbers> DamageNumbers::instance;

void DamageNumbers::OnCreate() { instance = this; }

void DamageNumbers::Show(const GameObject& at, float amount, float extraY) {
  // NaN passes the comparison with zero, so the finite check is what stops it.
  if (!instance || amount <= 0 || !std::isfinite(amount) || !Comfort::damageNumbers()) return;
  Vec3 p = at.transform().position();
  instance->Spawn(Vec2(p.x, p.y + instance->offsetY + extraY), amount);
}

std::string DamageNumbers::Label(float amount) {
  char buf[32];
  // Near-whole amounts are snapped first, so 11.97 reads "12" and not "12.0", while 12.4 keeps its
  // decimal.
  const float whole = std::round(amount);
  if (std::fabs(amount - whole) < 0.05f) std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(whole));
  else std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(amount));
  return buf;
}

void DamageNumbers::Spawn(Vec2 world, float amount) {
  // At the limit the oldest number, at the front, makes room; a limit of 0 or less means no limit.
  if (maxShown > 0 && static_cast<int>(live_.size()) >= maxShown) {
    if (live_.front().object) Scene::Remove(live_.front().object.get());
    live_.erase(live_.begin());
  }
  GameObject* o = Scene::Create("Damage Number", &transform());
  auto* r = o->AddComponent<RectTransform>();
  r->sizeDelta = Vec2(120, fontSize * 1.4f);
  auto* text = o->AddComponent<Text>();
  text->text = Label(amount);
  text->fontSize = fontSize;
  text->bold = true;
  text->shadow = true;
  text->color = color;
  // A little sideways scatter, so that numbers of one crowd do not stack.
  const float scatter = static_cast<float>((live_.size() * 7) % 5) * 0.12f - 0.24f;
  live_.push_back({o, Vec2(world.x + scatter, world.y), 0});
  Place(live_.back());
}

void DamageNumbers::Place(Live& l) {
  if (!camera_) camera_ = Scene::FindObjectOf<Camera>();
  auto* r = l.object->GetComponent<RectTransform>();
  auto* text = l.object->GetComponent<Text>();
  if (!r || !text) return;
  const float t = lifetime > 0 ? Clamp01(l.age / lifetime) : 1;
  Vec2 at;
  if (camera_) {
    const Vec3 cp = camera_->transform().position();
    // With a half height of 5, one world unit is 72 reference pixels.
    const float perUnit = 360.0f / std::max(camera_->halfHeight, 1e-3f);  // reference pixels per world unit
    at = Vec2((l.world.x - cp.x) * perUnit, (l.world.y - cp.y) * perUnit);
  }
  r->anchorMin = r->anchorMax = Vec2(0.5f, 0.5f);
  // The rise slows towards its end: at half the lifetime three quarters of it are done.
  r->anchoredPosition = Vec2(at.x, at.y + rise * (1 - (1 - t) * (1 - t)));
  // Opaque for the first 60% of the life, then a linear fade: at t = 0.8 half the alpha is left.
  text->color.a = color.a * (t < 0.6f ? 1 : 1 - (t - 0.6f) / 0.4f);
  const float pop = t < 0.12f ? 1.35f - t / 0.12f * 0.35f : 1;
  l.object->transform().localScale = Vec3(pop, pop, 1);
}

void DamageNumbers::OnTick() {
  const float dt = Time::deltaTime();
  for (Live& l : live_) {
    if (!l.object) continue;
    l.age += dt;
    if (l.age >= lifetime) {
      Scene::Remove(l.object.get());
      // An empty reference marks the entry for the erase after the loop; erasing here would
      // invalidate the iteration.
      l.object = Ref<GameObject>();
    } else {
      Place(l);
    }
  }
  live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Live& l) { return !l.object; }), live_.end());
}

void DamageNumbers::Describe(TypeBuilder<DamageNumbers>& t) {
  using D = DamageNumbers;
  t.shared("instance", &D::instance)
      .field("lifetime", &D::lifetime)
      .field("rise", &D::rise)
      .field("fontSize", &D::fontSize)
      .field("offsetY", &D::offsetY)
      .field("color", &D::color)
      .field("maxShown", &D::maxShown)
      .state("shown", [](const D& d) { return json(d.shown()); });
}

FH_REGISTER(DamageNumbers)

// ---------------------------------------------------------------- double-tap hint

void DoubleTapHint::OnTick() {
  if (done_) return;
  PlayerScript* p = PlayerScript::instance.get();
  if (!p || !p->inGame) return;
  // The stored flag counts only before showing, since this object sets it itself; otherwise the
  // next tick would finish with the hint still visible.
  if (!showing_ && Settings::GetInt(kShownKey, 0) == 1) {
    done_ = true;
    return;
  }
  bool charged;
  if (p->isEnchanter) charged = p->enchanterDiscTimerCount >= p->enchanterDiscTimer;
  else if (p->isSpearman) charged = p->spearmanTimerCount >= p->spearmanTimer;
  else return;  // the Warrior's and the Cyborg's abilities come by themselves

  if (!showing_) {
    if (!charged) return;
    showing_ = true;
    shownFor_ = 0;
    if (hint) hint->SetActive(true);
    Settings::SetInt(kShownKey, 1);
    return;
  }
  shownFor_ += Time::deltaTime();
  if (charged && shownFor_ < showFor) return;
  // The ability fired (the charge went back to 0), or the hint has stood long enough.
  if (hint) hint->SetActive(false);
  showing_ = false;
  done_ = true;
}

void DoubleTapHint::Describe(TypeBuilder<DoubleTapHint>& t) {
  t.field("hint", &DoubleTapHint::hint).field("showFor", &DoubleTapHint::showFor);
}

FH_REGISTER(DoubleTapHint)

}  // namespace fh
