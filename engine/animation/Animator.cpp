/*
 * Plays clips on game objects: the system's frame pass updates the registered animators, and each
 * enters its entry state, takes at most one transition, advances its time, writes the pose and
 * then fires events. An animator in a quiet state moves to a resting list, where its time is
 * worked out from the system clock when Settle or stateTime asks for it. Code that changes the
 * controller or state of a resting animator has to wake it first, because settling reads both.
 * Registration numbers keep the update order stable while animators move between the active,
 * resting and waking lists.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace fh {

namespace {

// Index of the last key at or before t (0 when t lies before the first).
size_t StepIndex(const std::vector<float>& times, double t) {
  // upper_bound finds the first key after t, and the one before it is the answer. With times {0,
  // 0.25, 0.5} and t = 0.25 it stops at index 2, giving 1.
  auto it = std::upper_bound(times.begin(), times.end(), t, [](double v, float k) { return v < double(k); });
  return it == times.begin() ? 0 : size_t(it - times.begin()) - 1;
}

// Blends the two keys around t and holds the end values outside them. Needs at least one key. With
// keys 0 at time 0 and 90 at time 0.5, t = 0.125 gives u = 0.25 and the value 22.5.
std::array<float, 4> Sample(const AnimTrack& track, double t) {
  const auto& times = track.times;
  if (!(t > times.front())) return track.values.front();  // also NaN
  if (t >= times.back()) return track.values.back();
  size_t i = StepIndex(times, t);
  if (i + 1 >= times.size()) return track.values.back();
  float t0 = times[i], t1 = times[i + 1];
  // Keeps a zero span between two keys out of the division below.
  if (t1 <= t0) return track.values[i + 1];
  float u = float((t - t0) / (t1 - t0));
  std::array<float, 4> out;
  // All four components are blended whatever the property uses; the caller picks the ones it
  // needs.
  for (int k = 0; k < 4; ++k) out[k] = Lerp(track.values[i][k], track.values[i + 1][k], u);
  return out;
}

// Clip time for a state time, always within [0, length] (also for huge or
// non-finite state times).
double ClipTime(const AnimClip& clip, double t) {
  // Written as negated comparisons so that NaN also ends up at 0.
  if (!(clip.length > 0) || !(t > 0)) return 0;
  // Only positive infinity gets this far. fmod of it would be NaN, so a looping clip restarts at 0
  // and the others hold their end.
  if (!std::isfinite(t)) return clip.loop ? 0 : double(clip.length);
  // With length 0.5, a state time of 1.25 becomes 0.25, and exactly 0.5 wraps to 0.
  if (clip.loop) return std::clamp(std::fmod(t, double(clip.length)), 0.0, double(clip.length));
  return std::min(t, double(clip.length));
}

// Nothing leaves the state (no transition from it or from "any"), no event
// fires in it, and its clip keys only sprites of the animator's own object.
bool QuietState(const AnimController& c, int state) {
  // An "any" transition rules out resting even when it leads back to this same state, since its
  // conditions must be tested every frame.
  for (auto& tr : c.transitions)
    if (tr.from == -1 || tr.from == state) return false;
  const AnimClip* clip = c.states[state].clip.get();
  if (!clip) return true;
  if (!clip->events.empty()) return false;
  for (auto& t : clip->tracks)
    if (!t.target.empty() || t.property != AnimProperty::Sprite) return false;
  return true;
}

}  // namespace

// ---- ClipRef ----

float ClipRef::length() const { return clip ? clip->length : 0.0f; }

// Null and "" both clear the reference. The new path is stored only after the clip has loaded, so
// path and clip change together.
void FieldTraits<ClipRef>::load(ClipRef& v, const json& j, LoadContext& ctx) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v = ClipRef{};
    return;
  }
  if (!j.is_string()) ctx.fail("expected a clip path (\"animations/<name>.clip.json\")");
  std::string path = j.get<std::string>();
  ctx.asset(path);  // fails naming the field when missing
  try {
    v.clip = LoadClipAsset(path);
  } catch (const DataError& e) {
    // Passes the parser's message on through the load context.
    ctx.fail(e.what());
  }
  v.path = path;
}

// ---- asset loading ----

AnimationSystem* AnimationSystem::Current() {
  // Null without an engine or without this system in it; callers then do without the cache and the
  // clock.
  return Engine::HasCurrent() ? Engine::Current().GetSystem<AnimationSystem>() : nullptr;
}

// The cache holds a reference to each clip it has loaded. When reading throws, no entry is made,
// so a later call reads the file again.
std::shared_ptr<const AnimClip> AnimationSystem::LoadClip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  auto clip = ReadClipFile(path);
  clips_[path] = clip;
  return clip;
}

std::shared_ptr<const AnimController> AnimationSystem::LoadController(const std::string& path) {
  auto it = controllers_.find(path);
  if (it != controllers_.end()) return it->second;
  // Clips are loaded through this cache too, so controllers naming the same path share one clip
  // object.
  auto c = ReadControllerFile(path, [this](const std::string& p) { return LoadClip(p); });
  controllers_[path] = c;
  return c;
}

// Without a current system the file is read and parsed again on each call.
std::shared_ptr<const AnimClip> LoadClipAsset(const std::string& path) {
  if (auto* sys = AnimationSystem::Current()) return sys->LoadClip(path);
  return ReadClipFile(path);
}

std::shared_ptr<const AnimController> LoadControllerAsset(const std::string& path) {
  if (auto* sys = AnimationSystem::Current()) return sys->LoadController(path);
  return ReadControllerFile(path, nullptr);
}

// ---- the service ----

void AnimationSystem::Add(Animator* a) {
  if (a->seq_ != 0) return;  // registered already
  // Numbers only grow, so appending keeps animators_ sorted by seq_, which the binary searches in
  // Remove and Rejoin rely on. 0 means not registered.
  a->seq_ = nextSeq_++;
  animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  if (a->resting()) {
    Wake(a);  // (its pose no longer matters; this keeps the lists simple)
  }
  // Wake may just have put it on this list during an update; left there, it would rejoin after
  // being removed.
  waking_.erase(std::remove(waking_.begin(), waking_.end(), a), waking_.end());
  auto it = std::lower_bound(animators_.begin(), animators_.end(), a, [](Animator* x, Animator* y) {
    return x && y && x->seq_ < y->seq_;
  });
  // During an update the list can hold null gaps that mislead the binary search, so a miss is
  // checked again with a linear one.
  if (it == animators_.end() || *it != a) it = std::find(animators_.begin(), animators_.end(), a);
  // Cleared only after the search, which compares by this number.
  a->seq_ = 0;
  if (it == animators_.end()) return;
  // Erasing during the pass would shift the entries the update loop reaches by index. The gap is
  // swept out when the pass ends.
  if (updating_) *it = nullptr;
  else animators_.erase(it);
}

// An animator sits in one of the three lists at a time, so the sizes add up; gaps left during a
// pass are not counted.
size_t AnimationSystem::count() const {
  return size_t(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; })) +
         resting_.size() + waking_.size();
}

// The caller must already have taken the animator out of animators_. restClock_ marks the clock
// reading that stateTime_ belongs to, and restIndex_ lets Wake remove it without a search.
void AnimationSystem::Rest(Animator* a) {
  a->restIndex_ = int(resting_.size());
  a->restClock_ = clock_;
  resting_.push_back(a);
  if (a->ownSprite_) a->ownSprite_->keyedBy_ = a;
}

// Back to the per-frame updates, in registration order.
void AnimationSystem::Wake(Animator* a) {
  // Must come first: Settle does nothing once the animator has stopped resting, and the time spent
  // at rest would be lost.
  a->Settle();
  size_t i = size_t(a->restIndex_);
  // Fills the gap with the last entry and corrects that entry's index. When the animator is itself
  // the last one, this changes nothing, and its index is cleared afterwards.
  resting_[i] = resting_.back();
  resting_[i]->restIndex_ = int(i);
  resting_.pop_back();
  a->restIndex_ = -1;
  if (a->ownSprite_ && a->ownSprite_->keyedBy_ == a) a->ownSprite_->keyedBy_ = nullptr;
  // Inserting now would shift the list under the update loop and could update the animator in a
  // frame whose time Settle has already counted.
  if (updating_) waking_.push_back(a);
  else Rejoin(a);
}

// Puts the animator back at its registration place: number 3 goes between 2 and 5. The comparison
// reads every entry it meets, so the list must have no null gaps.
void AnimationSystem::Rejoin(Animator* a) {
  auto at = std::lower_bound(animators_.begin(), animators_.end(), a,
                             [](Animator* x, Animator* y) { return x->seq_ < y->seq_; });
  animators_.insert(at, a);
}

// Brings the poses up to date while the animators stay at rest, so the list does not change during
// the loop.
void AnimationSystem::Settle() {
  for (Animator* a : resting_) a->Settle();
}

void AnimationSystem::AfterFrameTicks(float dt) {
  // The clock moves before the updates, so an animator that goes to rest in this pass has both its
  // state time and its restClock_ including dt. Moving it afterwards would count dt twice.
  if (dt > 0) clock_ += double(dt);
  updating_ = true;
  // Animators added by events during this pass wait for the next frame.
  size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->gameObject().activeInHierarchy()) continue;
    a->Update(dt);
    // An event in Update may have removed the animator, which leaves null in its slot; it must not
    // be touched then.
    if (animators_[i] == a && a->MayRest()) {
      animators_[i] = nullptr;
      Rest(a);
    }
  }
  updating_ = false;
  // The gaps have to go before Rejoin searches the list.
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
  for (Animator* a : waking_) Rejoin(a);
  waking_.clear();
}

FH_REGISTER_SYSTEM(AnimationSystem, 400)

// ---- Animator ----

Animator::Param* Animator::find(const std::string& name) {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Param* Animator::find(const std::string& name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

// Logs once per name and animator. Stays silent without a controller, as values may be set before
// one arrives.
void Animator::WarnUndeclared(const std::string& name) const {
  if (!controller_ || controller_->parameter(name)) return;
  if (!warned_) warned_ = std::make_unique<Warned>();
  auto& said = warned_->params;
  if (std::find(said.begin(), said.end(), name) != said.end()) return;
  said.push_back(name);
  Log::Error("Animator on '" + gameObject().name + "': parameter '" + name + "' is not declared by " +
             controller_->path);
}

Animator::Param& Animator::findOrAdd(const std::string& name, AnimParamType type) {
  WarnUndeclared(name);
  // An existing parameter keeps its type: SetFloat on a bool parameter stores the float but leaves
  // it a bool. An undeclared name is added in spite of the warning.
  if (Param* p = find(name)) return *p;
  Param p;
  p.name = name;
  p.type = type;
  params_.push_back(p);
  return params_.back();
}

// Setting a parameter does not wake a resting animator; a quiet state has no transition that could
// test it.
void Animator::SetFloat(const std::string& name, float v) { findOrAdd(name, AnimParamType::Float).f = v; }
void Animator::SetBool(const std::string& name, bool v) { findOrAdd(name, AnimParamType::Bool).b = v; }

// The flag stays up until a transition consumes it or ResetTrigger clears it, while the count only
// grows. Two calls before a transition fire it once but leave count at 2.
void Animator::SetTrigger(const std::string& name) {
  Param& p = findOrAdd(name, AnimParamType::Trigger);
  p.trigger = true;
  ++p.count;
}

void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = find(name)) p->trigger = false;
}

float Animator::GetFloat(const std::string& name) const {
  WarnUndeclared(name);
  const Param* p = find(name);
  return p ? p->f : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
  WarnUndeclared(name);
  const Param* p = find(name);
  return p && p->b;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  WarnUndeclared(name);
  const Param* p = find(name);
  return p && p->trigger;
}

int Animator::triggerCount(const std::string& name) const {
  const Param* p = find(name);
  return p ? p->count : 0;
}

// Before the first update, state_ is -1 and the entry state is reported, as that is the one about
// to start.
std::string Animator::currentState() const {
  if (!controller_ || state_ < 0) return controller_ ? controller_->states[controller_->entry].name : "";
  return controller_->states[state_].name;
}

float Animator::currentClipLength() const {
  if (!controller_ || state_ < 0) return 0;
  auto& clip = controller_->states[state_].clip;
  return clip ? clip->length : 0.0f;
}

// While resting, stateTime_ stands still and the elapsed clock is added on reading. With
// stateTime_ 0.5, restClock_ 10, clock 12 and speed 0.5 the result is 1.5. Nothing is stored, so
// reading does not wake it.
double Animator::stateTime() const {
  if (!resting() || state_ < 0) return stateTime_;
  const AnimationSystem* sys = AnimationSystem::Current();
  double clock = sys ? sys->clock() : restClock_;
  return stateTime_ + (clock - restClock_) * double(controller_->states[state_].speed);
}

// A quiet state with no tracks has no pose to keep current and can rest at once; one with tracks
// needs a SpriteRenderer on the own object.
bool Animator::MayRest() {
  if (!quiet_ || !started_ || !controller_ || state_ < 0) return false;
  const AnimClip* clip = controller_->states[state_].clip.get();
  if (clip && !clip->tracks.empty()) {
    LookAtOwn();
    if (!ownSprite_) return false;  // an Image's picture is read by the UI every frame
  }
  return true;
}

void Animator::Settle() {
  if (!resting()) return;
  AnimationSystem* sys = AnimationSystem::Current();
  if (!sys) return;
  const double now = sys->clock();
  // Repeated calls within one frame end here.
  if (now == restClock_) return;
  const AnimState& st = controller_->states[state_];
  stateTime_ += (now - restClock_) * double(st.speed);
  // Moved along with stateTime_, so that the next call adds only the time since this one.
  restClock_ = now;
  if (const AnimClip* clip = st.clip.get()) ApplyPose(*clip, ClipTime(*clip, stateTime_));
}

void Animator::Wake() {
  if (!resting()) return;
  if (AnimationSystem* sys = AnimationSystem::Current()) sys->Wake(this);
}

void Animator::SetController(const std::string& path) {
  // Loaded before anything changes: when this throws, the current controller and path stay as they
  // were.
  auto c = LoadControllerAsset(path);
  controllerPath_ = path;
  SetController(std::move(c));
}

void Animator::SetController(std::shared_ptr<const AnimController> controller) {
  // Settling reads the state from the old controller, so this must run before it is replaced.
  Wake();
  controller_ = std::move(controller);
  quiet_ = false;
  ResetParameters();
  state_ = -1;
  stateTime_ = 0;
  started_ = false;
}

// Declared parameters take their defaults; values set before the controller
// arrived (of any name) are kept, with the declared type.
void Animator::ResetParameters() {
  if (!controller_) return;
  std::vector<Param> fresh;
  for (auto& def : controller_->parameters) {
    Param p;
    p.name = def.name;
    p.type = def.type;
    p.f = def.defaultFloat;
    p.b = def.defaultBool;
    if (const Param* old = find(def.name)) {
      // A value survives only when it was set with the declared type. SetFloat("Speed", 2) before
      // loading beats the default, but a float set on a declared bool leaves the default in place.
      p.f = old->type == AnimParamType::Float ? old->f : p.f;
      p.b = old->type == AnimParamType::Bool ? old->b : p.b;
      p.trigger = old->trigger;
      p.count = old->count;
    }
    fresh.push_back(p);
  }
  // Undeclared parameters go after the declared ones, so that the indices stored in parsed
  // conditions still match.
  for (auto& old : params_)
    if (!controller_->parameter(old.name)) {
      fresh.push_back(old);
      WarnUndeclared(old.name);
    }
  params_ = std::move(fresh);
}

bool Animator::Play(const std::string& state) {
  Wake();
  if (!controller_) return false;
  int idx = controller_->stateIndex(state);
  if (idx < 0) return false;
  // Keeps the next Update from entering the entry state over this one. Playing the current state
  // again restarts it at 0; the pose is written by that Update.
  started_ = true;
  Enter(idx);
  return true;
}

void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0;
  quiet_ = controller_ && QuietState(*controller_, state);
}

// The declared parameters lead params_ in the controller's order (see
// ResetParameters), so a parsed condition finds its own by index.
const Animator::Param* Animator::ParamOf(const AnimCondition& c) const {
  // The name check covers a list that does not match the controller's order; the search by name
  // then takes over.
  if (c.paramIndex >= 0 && size_t(c.paramIndex) < params_.size() && params_[c.paramIndex].name == c.param)
    return &params_[c.paramIndex];
  return find(c.param);
}

bool Animator::Holds(const AnimCondition& c) const {
  const Param* p = ParamOf(c);
  // A missing parameter reads as 0 and false, so "less than 1" and "false" hold for it.
  float f = p ? p->f : 0.0f;
  bool b = p && p->b;
  switch (c.op) {
    case AnimCondOp::Greater: return f > c.value;
    case AnimCondOp::Less: return f < c.value;
    case AnimCondOp::Equals: return f == c.value;
    case AnimCondOp::NotEqual: return f != c.value;
    case AnimCondOp::True: return b;
    case AnimCondOp::False: return !b;
    case AnimCondOp::Trigger: return p && p->trigger;
  }
  return false;
}

const AnimTransition* Animator::FindTransition() const {
  float len = currentClipLength();
  auto ready = [&](const AnimTransition& tr) {
    // State time is not wrapped, so on a looping clip of length 0.5 an exit time of 2 means 1.0,
    // two full passes. Without a clip, or with length 0, the exit time is ignored.
    if (tr.hasExitTime && len > 0 && stateTime_ < double(tr.exitTime) * double(len)) return false;
    for (auto& c : tr.conditions)
      if (!Holds(c)) return false;
    return true;
  };
  for (auto& tr : controller_->transitions)
    if (tr.from == -1 && (tr.to != state_ || tr.canTransitionToSelf) && ready(tr)) return &tr;
  // A transition written from a state to itself may fire here; canTransitionToSelf limits only the
  // "any" ones.
  for (auto& tr : controller_->transitions)
    if (tr.from == state_ && ready(tr)) return &tr;
  return nullptr;
}

void Animator::Update(float dt) {
  Wake();  // a direct call (tests) on a resting animator
  if (!controller_) return;
  // Keep the controller alive through events that might replace it.
  std::shared_ptr<const AnimController> ctrl = controller_;
  // The first pose is written even when dt is 0, so the object does not show a stale picture until
  // time moves.
  if (!started_) {
    started_ = true;
    Enter(ctrl->entry);
    if (auto& clip = ctrl->states[state_].clip) ApplyPose(*clip, 0);
  }
  if (!(dt > 0)) return;

  if (const AnimTransition* tr = FindTransition()) {
    // Only the triggers this transition tested are cleared; others stay set for a later update.
    for (auto& c : tr->conditions)
      if (c.op == AnimCondOp::Trigger)
        if (Param* p = ParamOf(c)) p->trigger = false;
    Enter(tr->to);
  }

  const AnimState& st = ctrl->states[state_];
  // After a transition this is 0, so the new state plays the whole of dt in this same update and
  // its events at time 0 can fire.
  double from = stateTime_;
  stateTime_ += double(dt) * double(st.speed);
  if (const AnimClip* clip = st.clip.get()) {  // held by ctrl
    ApplyPose(*clip, ClipTime(*clip, stateTime_));
    // The pose itself may have just switched the object off through an "active" track.
    if (gameObject().activeInHierarchy()) FireEvents(*clip, from, stateTime_);
  }
}

// Walks down one path part at a time: "a/b" finds "a", then "b" below it. Returns null when a part
// is missing, and ApplyPose then skips the track.
GameObject* Animator::Target(const std::string& path) {
  if (path.empty()) return &gameObject();
  Transform* t = &transform();
  size_t start = 0;
  while (t && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    t = t->Find(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return t ? &t->gameObject() : nullptr;
}

void Animator::LookAtOwn() {
  GameObject& o = gameObject();
  // The component count serves as the cache key, so a call costs one comparison until a component
  // is added.
  if (ownLookedAt_ == o.components().size()) return;
  ownLookedAt_ = o.components().size();
  ownSprite_ = o.GetComponent<SpriteRenderer>();
  ownImage_ = o.GetComponent<Image>();
  ownText_ = o.GetComponent<Text>();
}

// Expects t already brought into the clip's range by ClipTime. Tracks are written in order, so of
// two on the same target and property the later one wins.
void Animator::ApplyPose(const AnimClip& clip, double t) {
  for (auto& track : clip.tracks) {
    GameObject* obj = track.target.empty() ? &gameObject() : Target(track.target);
    if (!obj || obj->removed()) continue;
    Transform& tr = obj->transform();
    switch (track.property) {
      case AnimProperty::Sprite: {
        const std::string& sprite = track.sprites[StepIndex(track.times, t)];
        SpriteRenderer* sr;
        Image* img;
        if (obj == &gameObject()) {
          // The own object's picture, looked up again only when it gains
          // components (they are never taken away).
          LookAtOwn();
          // An Image gets the sprite only when there is no SpriteRenderer, whereas a colour track
          // below writes to both and to Text.
          sr = ownSprite_;
          img = sr ? nullptr : ownImage_;
        } else {
          sr = obj->GetComponent<SpriteRenderer>();
          img = sr ? nullptr : obj->GetComponent<Image>();
        }
        // Written only when it changes: the renderer looks a name up once.
        if (sr) {
          if (sr->sprite != sprite) sr->sprite = sprite;
        } else if (img && img->sprite != sprite) {
          img->sprite = sprite;
        }
        break;
      }
      case AnimProperty::Position: {
        auto v = Sample(track, t);
        tr.localPosition = Vec3(v[0], v[1], track.dims == 3 ? v[2] : tr.localPosition.z);
        break;
      }
      case AnimProperty::Scale: {
        auto v = Sample(track, t);
        tr.localScale = Vec3(v[0], v[1], track.dims == 3 ? v[2] : tr.localScale.z);
        break;
      }
      case AnimProperty::Rotation:
        tr.localRotation = Sample(track, t)[0];
        break;
      case AnimProperty::Color: {
        auto v = Sample(track, t);
        Color c{v[0], v[1], v[2], v[3]};
        if (obj == &gameObject()) {
          LookAtOwn();
          if (ownSprite_) ownSprite_->color = c;
          if (ownImage_) ownImage_->color = c;
          if (ownText_) ownText_->color = c;
          break;
        }
        if (auto* sr = obj->GetComponent<SpriteRenderer>()) sr->color = c;
        if (auto* img = obj->GetComponent<Image>()) img->color = c;
        if (auto* text = obj->GetComponent<Text>()) text->color = c;
        break;
      }
      case AnimProperty::AnchoredPosition:
        if (auto* rt = obj->GetComponent<RectTransform>()) {
          auto v = Sample(track, t);
          rt->anchoredPosition = Vec2(v[0], v[1]);
        }
        break;
      case AnimProperty::Active: {
        // Flags are stored as 0 or 1 and not blended, so 0.5 simply separates the two.
        bool on = track.values[StepIndex(track.times, t)][0] > 0.5f;
        if (obj->activeSelf() != on) obj->SetActive(on);
        break;
      }
      case AnimProperty::ColliderEnabled: {
        bool on = track.values[StepIndex(track.times, t)][0] > 0.5f;
        for (auto& c : obj->components())
          if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && col->enabled() != on) col->setEnabled(on);
        break;
      }
    }
  }
}

// Takes unwrapped state times and fires what lies in [from, to). An event exactly on the border
// between two updates thus belongs to the later one and fires once.
void Animator::FireEvents(const AnimClip& clip, double from, double to) {
  if (clip.events.empty() || !(to > from)) return;
  GameObject& obj = gameObject();
  auto fire = [&](const AnimEvent& ev) {
    if (!warned_) warned_ = std::make_unique<Warned>();
    auto& said = warned_->ops;
    // The operation is called each time, and only the error is limited to once per name; the call
    // must stay left of the && for that.
    if (!CallOperation(obj, ev.op) && std::find(said.begin(), said.end(), ev.op) == said.end()) {
      said.push_back(ev.op);
      Log::Error("Animator on '" + obj.name + "': clip event '" + ev.op + "' of " + clip.path +
                 " found no component with that operation");
    }
    // An event may remove or deactivate the object: stop there.
    return !obj.removed() && obj.activeInHierarchy();
  };
  double len = clip.length;
  // Converting an infinite or NaN quotient to an integer below would be undefined.
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  if (clip.loop && len > 0) {
    if (to / len > 1e15) return;  // past where whole passes can be counted
    if (to - from > 1000 * len) from = to - 1000 * len;  // a huge step fires at most this many passes
    // Numbers of the first and last pass touched. With length 0.5, from 0.7 and to 0.9 both are 1,
    // and an event at 0.3 lands at 0.8 and fires.
    long long c0 = (long long)std::floor(from / len), c1 = (long long)std::floor(to / len);
    c1 = std::min(c1, c0 + 1000);  // a huge step fires at most this many passes
    for (long long c = c0; c <= c1; ++c)
      for (auto& ev : clip.events) {
        double at = double(c) * len + double(ev.t);
        if (at >= from && at < to && !fire(ev)) return;
      }
  } else {
    // Clip time stops at the end: an end event fires once, when the end is reached.
    double cf = std::min(from, len), ct = std::min(to, len);
    for (auto& ev : clip.events) {
      double at = ev.t;
      // The half-open range would miss an event at the very end, hence the second part. With
      // length 0.5, a step from 0.45 to 0.55 gives cf 0.45 and ct 0.5 and fires an event at 0.5;
      // on the next step cf is 0.5, so it stays silent.
      bool passed = (at >= cf && at < ct) || (at >= len && cf < len && ct >= len);
      if (passed && !fire(ev)) return;
    }
  }
}

void Animator::OnAttach() {
  if (auto* sys = AnimationSystem::Current()) {
    sys->Add(this);
    registered_ = true;
  }
}

void Animator::OnDetach() {
  // Clears the mark here as well, since without a current system neither Remove nor its Wake would
  // run.
  if (ownSprite_ && ownSprite_->keyedBy_ == this) ownSprite_->keyedBy_ = nullptr;
  if (registered_)
    if (auto* sys = AnimationSystem::Current()) sys->Remove(this);
  registered_ = false;
}

// Like a freshly enabled animator: back to the entry state (parameters kept).
void Animator::OnActiveChanged(bool active) {
  Wake();  // an inactive object's animation stands still: updates skip it
  // Switching off leaves state and time readable as they were. The reset comes on switching on,
  // and the next Update then enters the entry state and writes its first pose.
  if (active) {
    started_ = false;
    state_ = -1;
    stateTime_ = 0;
  }
}

// The declared type picks which value is shown, so a float stored in a bool parameter does not
// appear.
json Animator::DumpParameters() const {
  json out = json::object();
  for (auto& p : params_) {
    switch (p.type) {
      case AnimParamType::Float: out[p.name] = p.f; break;
      case AnimParamType::Bool: out[p.name] = p.b; break;
      case AnimParamType::Trigger: out[p.name] = p.trigger; break;
    }
  }
  return out;
}

// Gives the number of times each trigger was set, which still shows a trigger that a transition
// has already consumed.
json Animator::DumpTriggers() const {
  json out = json::object();
  for (auto& p : params_)
    if (p.type == AnimParamType::Trigger) out[p.name] = p.count;
  return out;
}

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.custom(
       "controller",
       [](Animator& a, const json& j, LoadContext& ctx) {
         if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
           a.controllerPath_.clear();
           a.controller_.reset();
           return;
         }
         if (!j.is_string()) ctx.fail("expected a controller path (\"animations/<name>.controller.json\")");
         std::string path = j.get<std::string>();
         ctx.asset(path);  // fails naming the field when missing
         try {
           a.SetController(LoadControllerAsset(path));
         } catch (const DataError& e) {
           ctx.fail(e.what());
         }
         // The SetController overload used above takes a loaded controller and leaves the path
         // alone, so it is recorded here once loading has succeeded.
         a.controllerPath_ = path;
       },
       [](const Animator& a) { return json(a.controllerPath_); })
      .state("state", [](const Animator& a) { return json(a.currentState()); })
      .state("stateTime", [](const Animator& a) { return json(float(a.stateTime())); })
      .state("parameters", [](const Animator& a) { return a.DumpParameters(); })
      .state("triggers", [](const Animator& a) { return a.DumpTriggers(); });
}

FH_REGISTER(Animator)

}  // namespace fh
