/*
 * Runs the game: it builds the systems, owns the objects, steps the frames and swaps scenes, while
 * the static facades (Scene, Time, Log, Random, Input) mostly forward to the one current Engine.
 * An object enters through Adopt, which attaches and creates its components; its behaviours are
 * started later by RunPendingStarts and then join the passes that call their hooks. Removal takes
 * two steps: MarkRemoved detaches at once, and FreeRemoved releases the memory at the end of the
 * frame, so raw pointers stay valid while hooks run. Scene loads also wait for the end of the
 * frame, and settings are committed there.
 */
#include "engine/core/Engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Comfort.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/AssetLoader.h"
#include "engine/store/SettingsStore.h"

namespace fh {

namespace {
Engine* g_current = nullptr;
// Belongs to the process rather than to an Engine, so a quit can be signalled without one.
std::atomic<bool> g_quitSignal{false};

struct SystemEntry {
  int order;
  SystemFactory factory;
};
// A function-local static is built on first use, so registrars that run during static
// initialisation find the list ready whatever the order of the source files.
std::vector<SystemEntry>& SystemFactories() {
  static std::vector<SystemEntry> v;
  return v;
}
}  // namespace

SystemRegistrar::SystemRegistrar(int order, SystemFactory factory) {
  SystemFactories().push_back({order, std::move(factory)});
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  if (g_current) throw std::logic_error("only one Engine may exist at a time");
  // Set before anything else is built, so log lines and system factories can already reach this
  // engine through Current().
  g_current = this;
  rng_.seed(options_.seed);
  if (!options_.profileDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.profileDir, ec);
    OpenLogFile(options_.profileDir + "/fourheroes.log");
  }
  assets_ = std::make_unique<AssetLoader>(AssetLoader::DefaultBuiltinDir(), options_.assetsOverlay);
  store_ = std::make_unique<SettingsStore>(options_.profileDir);
  if (!store_->keptAsideNotice().empty()) ShowNotice(store_->keptAsideNotice());
  // Runs before the systems exist, so their factories find the comfort keys in the store.
  Comfort::WriteDefaults(*store_);
  NoticeIfNotSaving();
  auto factories = SystemFactories();
  // Stable, so systems of equal order keep the order in which they registered.
  std::stable_sort(factories.begin(), factories.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& f : factories) systems_.push_back(f.factory(*this));
}

Engine::~Engine() {
  // Objects go first, while systems and store still exist for their OnDetach hooks; the commit
  // then includes what those hooks wrote.
  UnloadAll();
  store_->Commit();
  systems_.clear();
  store_.reset();  // its last words at quit (a lock that kept changes out) still reach the log file
  if (logFile_) std::fclose(logFile_);
  logFile_ = nullptr;
  // The input state is a static that outlives the engine; without the reset the next engine would
  // start with a stale pointer or key.
  Input::state() = Input::State{};
  g_current = nullptr;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no Engine is running");
  return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

bool Engine::quitRequested() const { return quitRequested_ || g_quitSignal.load(); }
void Engine::SignalQuit() { g_quitSignal = true; }

void Engine::SetAway(AwayReason reason, bool on) {
  // Only a reason that was not yet set counts as a loss of focus. Repeating the same reason raises
  // nothing, while a second, different one does.
  if (on && !(away_ & reason)) focusLost_ = true;
  away_ = on ? away_ | reason : away_ & ~unsigned(reason);
}

// Reading clears the mark, so one loss is reported to one caller.
bool Engine::TakeFocusLoss() {
  const bool lost = focusLost_;
  focusLost_ = false;
  return lost;
}

void Engine::NotifyLeaving() {
  for (size_t i = 0; i < objectList_.size(); ++i) {  // a hook may create objects: index, not iterator
    GameObject* o = objectList_[i];
    if (o->removed_ || !o->activeInHierarchy()) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      auto* b = dynamic_cast<Behaviour*>(o->components_[k].get());
      if (b && b->enabled && b->started_) b->OnLeaving();
    }
  }
}

void Engine::Leaving() {
  NotifyLeaving();
  store_->Commit();
}

// Hands the previous store back to the caller, who then owns it. Nothing is committed here.
std::unique_ptr<SettingsStore> Engine::SwapStore(std::unique_ptr<SettingsStore> store) {
  store_.swap(store);
  return store;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
  auto obj = std::make_unique<GameObject>();
  obj->name = name;
  GameObject* raw = obj.get();
  // The parent is set before Adopt, because OnActivated asks whether the whole hierarchy is active
  // before it calls OnCreate.
  if (parent) raw->transform().SetParent(parent, false);
  std::vector<std::unique_ptr<GameObject>> owned;
  owned.push_back(std::move(obj));
  Adopt({raw}, std::move(owned));
  return raw;
}

// Works in three rounds over the whole group: ids and listing, then OnAttach, then OnCreate. An
// OnCreate hook can therefore rely on the other objects of its group being listed and attached.
void Engine::Adopt(const std::vector<GameObject*>& objects, std::vector<std::unique_ptr<GameObject>> owned) {
  for (auto& o : owned) owned_.push_back(std::move(o));
  for (GameObject* o : objects) {
    o->id_ = nextId_++;
    objectList_.push_back(o);
  }
  for (GameObject* o : objects)
    for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->OnAttach();
  for (GameObject* o : objects) OnActivated(*o);
}

// Id 0 marks an object not yet adopted. Because of created_, activating an object again does not
// repeat OnCreate; an object adopted while inactive gets it on its first activation.
void Engine::OnActivated(GameObject& obj) {
  if (obj.id_ == 0 || obj.removed_ || !obj.activeInHierarchy()) return;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(obj.components_[i].get());
    if (!b || b->created_) continue;
    b->seq_ = nextSeq_++;  // ticked in this order once started
    b->created_ = true;
    b->OnCreate();
    pendingStart_.push_back(b);
    // OnCreate may remove its own object; the remaining components are then not created.
    if (obj.removed_) return;
  }
}

void Engine::MarkRemoved(GameObject* obj) {
  if (obj->removed_) return;
  // The flag goes up before any hook runs, so an OnDetach that removes the same object again
  // returns at once. Children are detached before the components of their parent.
  obj->removed_ = true;
  anyRemoved_ = true;
  for (auto* ch : obj->transform().children()) MarkRemoved(&ch->gameObject());
  for (size_t i = 0; i < obj->components_.size(); ++i) obj->components_[i]->OnDetach();
  obj->life_.reset();  // every Ref to it is empty from now on
}

// Null and already removed objects are ignored. At time 10 a delay of 2 sets removeAt_ to 12; a
// later request with delay 0.5 changes nothing, but one with delay 0 removes the object
// immediately.
void Engine::RemoveObject(GameObject* obj, float delay) {
  if (!obj || obj->removed_) return;
  if (delay <= 0) {
    MarkRemoved(obj);  // at once, even when a delayed removal is pending
  } else if (obj->removeAt_ < 0) {  // of delayed requests, the first decides
    obj->removeAt_ = static_cast<float>(clock_.time + delay);
    delayed_.push_back(obj);
  }
}

// Takes removed objects out of the lists that point to them, then frees them. It must not run
// while a pass is walking its list.
void Engine::FreeRemoved() {
  if (!anyRemoved_) return;
  anyRemoved_ = false;
  auto gone = [](GameObject* o) { return o->removed_; };
  for (GameObject* o : objectList_) {
    if (!o->removed_) continue;
    Transform* p = o->transform().parent_;
    // Only a surviving parent needs its child list cleaned; a removed parent is freed along with
    // the child.
    if (p && !p->gameObject().removed_) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &o->transform()), sib.end());
    }
  }
  objectList_.erase(std::remove_if(objectList_.begin(), objectList_.end(), gone), objectList_.end());
  // Reads the behaviour's object, so the lists using this test must be filtered before owned_ lets
  // the objects go.
  auto deadBehaviour = [](Behaviour* b) { return b->gameObject().removed_; };
  for (auto& pass : passes_) pass.erase(std::remove_if(pass.begin(), pass.end(), deadBehaviour), pass.end());
  rejoining_.erase(std::remove_if(rejoining_.begin(), rejoining_.end(), deadBehaviour), rejoining_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), deadBehaviour), pendingStart_.end());
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), gone), delayed_.end());
  // Routines of removed objects end here too.
  for (auto& r : routines_)
    if (r.owner.expired() && r.handle) { r.handle.destroy(); r.handle = {}; }
  // Entries with an empty handle were destroyed just above or ended earlier. MarkRemoved reset the
  // life token, which is how the owner shows as expired.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                  routines_.end());
  // Last on purpose: this destroys the objects and their components, and the lists above held raw
  // pointers to them.
  owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [](auto& o) { return o->removed_; }), owned_.end());
}

void Engine::UnloadAll() {
  for (auto& s : systems_) s->OnSceneUnloading();
  for (GameObject* o : objectList_)
    if (!o->transform().parent()) MarkRemoved(o);
  // Catches objects the walk from the roots did not reach; for those already marked it does
  // nothing.
  for (GameObject* o : objectList_) MarkRemoved(o);
  FreeRemoved();
  // Destroys coroutine frames that FreeRemoved left, as it returns early when nothing was removed.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  for (auto& pass : passes_) pass.clear();
  rejoining_.clear();
  passesDirty_ = false;
}

// ---------------------------------------------------------------- scenes

void Engine::LoadSceneNow(const std::string& name) {
  BuiltTree tree = assets_->BuildScene(name);  // throws before anything is replaced
  loading_ = name;
  UnloadAll();
  failedLookups_.clear();
  // Set before Adopt, so OnCreate hooks of the new scene already read its name.
  activeScene_ = name;
  Adopt(tree.order, std::move(tree.owned));
  for (auto& s : systems_) s->OnSceneLoaded();
}

// ---------------------------------------------------------------- routines

void Engine::StartRoutine(Behaviour& owner, Routine routine) {
  // A routine that ran to its end without waiting is never queued. Its error is copied out first,
  // because destroying the handle destroys the promise holding it, and is then thrown to the
  // caller.
  if (routine.done()) {
    Routine::Handle h = routine.release();
    if (h) {
      auto err = h.promise().error;
      h.destroy();
      if (err) std::rethrow_exception(err);
    }
    return;
  }
  if (owner.gameObject().removed()) return;  // ends with its object
  // The list takes over the handle and must destroy it; the life token tells when the owner is
  // gone.
  routines_.push_back({owner.lifeToken(), routine.release()});
}

// Resumes the routines whose wait is over. The tolerance lets a wait due at 1.0 end at 0.9999995.
void Engine::ResumeRoutines() {
  const double now = clock_.time + 1e-6;  // tolerate rounding of summed frame times
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto& r = routines_[i];
    if (!r.handle) continue;
    if (r.owner.expired()) { r.handle.destroy(); r.handle = {}; continue; }
    auto& p = r.handle.promise();
    // A routine that waited during this frame is not resumed in it, so WaitSeconds(0) in frame 7
    // goes on in frame 8 and cannot loop within one frame.
    if (p.frameWaited >= clock_.frame || now < p.wakeAt) continue;
    // Copied because r may dangle once the resumed routine has started another and the vector has
    // grown.
    Routine::Handle h = r.handle;
    h.resume();  // may start routines (the vector can grow: re-index below)
    if (h.done()) {
      auto err = h.promise().error;
      h.destroy();
      // Emptied before the rethrow: the throw skips the erase below, and the next call must not
      // touch a destroyed handle.
      routines_[i].handle = {};
      if (err) std::rethrow_exception(err);
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                  routines_.end());
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Engine& e = Engine::Current();
  // Measured in game time, so the wait stands still at time scale 0 and runs longer at a lower
  // game speed.
  h.promise().wakeAt = e.clock().time + seconds;
  h.promise().frameWaited = e.clock().frame;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  Engine& e = Engine::Current();
  // A wake time of 0 leaves the frame number as the only condition, so this wait also ends while
  // game time is frozen.
  h.promise().wakeAt = 0;
  h.promise().frameWaited = e.clock().frame;
}

// ---------------------------------------------------------------- frame

void Engine::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Behaviour*> waiting;
  for (size_t i = 0; i < pendingStart_.size(); ++i) {  // Start may add more
    Behaviour* b = pendingStart_[i];
    GameObject& o = b->gameObject();
    if (o.removed_ || b->started_) continue;
    // Disabled or inactive behaviours stay queued and get OnStart at the first call that finds
    // them ready.
    if (!b->enabled || !o.activeInHierarchy()) { waiting.push_back(b); continue; }
    b->started_ = true;
    b->OnStart();
    // OnStart may have removed the object, and a removed one must not enter a pass.
    if (!o.removed_) JoinPasses(b);
  }
  pendingStart_ = std::move(waiting);
}

// Keeps the list sorted by seq_ without duplicates. With 3 and 7 listed, 5 goes between them;
// adding 7 again changes nothing.
void Engine::JoinPass(Pass pass, Behaviour* b) {
  auto& list = passes_[pass];
  if (list.empty() || list.back()->seq_ < b->seq_) {
    list.push_back(b);  // the usual case: started in creation order
    return;
  }
  auto at = std::lower_bound(list.begin(), list.end(), b, [](Behaviour* x, Behaviour* y) { return x->seq_ < y->seq_; });
  if (at == list.end() || *at != b) list.insert(at, b);
}

// Adds a behaviour only to the passes whose hook its type is flagged to hear, so the others cost
// nothing per frame.
void Engine::JoinPasses(Behaviour* b) {
  const TypeInfo& t = b->type();
  if (t.hearsPhysicsTick) JoinPass(kPhysicsPass, b);
  if (t.hearsTick && !b->frameTicksOff_) JoinPass(kFramePass, b);
  if (t.hearsLateTick) JoinPass(kLatePass, b);
}

// RunPass walks its list by index, so inserting or erasing during a pass could repeat or skip a
// behaviour. Changes made then wait for CompactPasses; outside a pass, joining is immediate.
void Engine::FrameTicksChanged(Behaviour* b) {
  if (!b->started_ || b->gameObject().removed_ || !b->type().hearsTick) return;
  if (b->frameTicksOff_) {
    passesDirty_ = true;  // skipped from now on, taken out after the frame
  } else if (inPass_) {
    rejoining_.push_back(b);
  } else {
    JoinPass(kFramePass, b);
  }
}

void Engine::CompactPasses() {
  // The flag is checked again, since ticks may have been switched off after the request to rejoin.
  // One switched off and on again is still listed, and JoinPass ignores it.
  for (Behaviour* b : rejoining_)
    if (!b->frameTicksOff_) JoinPass(kFramePass, b);
  rejoining_.clear();
  if (!passesDirty_) return;
  passesDirty_ = false;
  auto& list = passes_[kFramePass];
  list.erase(std::remove_if(list.begin(), list.end(), [](Behaviour* b) { return b->frameTicksOff_; }), list.end());
}

void Engine::RunPass(Pass pass, void (Behaviour::*hook)()) {
  const auto& list = passes_[pass];
  inPass_ = true;
  for (size_t i = 0; i < list.size(); ++i) {  // behaviours start between passes, never during one
    Behaviour* b = list[i];
    // Tested right before the call, because an earlier hook in the same pass may have disabled,
    // deactivated or removed this one.
    if (!b->enabled || (pass == kFramePass && b->frameTicksOff_)) continue;
    GameObject& o = b->gameObject();
    if (o.removed_ || !o.activeInHierarchy()) continue;
    (b->*hook)();
  }
  inPass_ = false;
  CompactPasses();
}

void Behaviour::SetFrameTicks(bool on) {
  // The field stores the opposite of `on`, so when the two differ the requested state already
  // holds.
  if (on != frameTicksOff_) return;
  frameTicksOff_ = !on;
  if (Engine::HasCurrent()) Engine::Current().FrameTicksChanged(this);
}

void Engine::RunFrame(float unscaledDt) {
  // Written as a negated test so that NaN fails it too; negative and infinite times also become 0.
  if (!(unscaledDt >= 0) || !std::isfinite(unscaledDt)) unscaledDt = 0;
  // Under a 30 fps cap a frame of about 1/30 s runs as two game frames of
  // half its length, drawn once: the game then steps as it does at 60.
  const int steps = Comfort::fpsCap() < 60 && unscaledDt > 1.5f / 60 ? 2 : 1;
  // At a cap of 30, a frame of 0.0333 s exceeds 0.025 and becomes two steps of 0.0167 s, of which
  // only the second draws.
  for (int i = 0; i < steps; ++i) RunGameFrame(unscaledDt / steps, i + 1 == steps);
  while (!afterFrame_.empty()) {
    auto fn = std::move(afterFrame_.front());
    // Taken off the queue before the call, so a callback may queue another, which still runs in
    // this loop.
    afterFrame_.erase(afterFrame_.begin());
    fn();
  }
}

void Engine::RunGameFrame(float unscaledDt, bool draw) {
  Clock& c = clock_;
  c.frame++;
  inFrame_ = true;
  // Clears inFrame_ on every way out, including an exception from a hook.
  struct Leave { bool& flag; ~Leave() { flag = false; } } leave{inFrame_};
  c.unscaledDeltaTime = unscaledDt;
  c.unscaledTime += unscaledDt;

  for (auto& s : systems_) s->BeginFrame();

  // The player's game speed is a factor on the game's own time scale (whose
  // 0 still freezes and whose 1 is then that speed). Away from the player,
  // game time stands still whatever the time scale.
  const float scale = away_ ? 0 : c.timeScale * Comfort::gameSpeed();
  // Physics: fixed steps of scaled time; a long frame runs at most 0.25 s of it.
  const float scaled = std::min(unscaledDt, 0.25f) * scale;
  c.physicsAccumulator += scaled;
  // Uses the full frame time, unlike physics: a frame of 1 s at scale 2 moves the clock by 2 s but
  // gives physics 0.5 s.
  c.time += static_cast<double>(unscaledDt) * scale;
  // However high the time scale, one frame runs a bounded number of ticks;
  // time it cannot catch up on is dropped rather than stalling the frame.
  int ticks = 0;
  // The small tolerance keeps rounding from delaying a step that is due. Time short of a full step
  // stays in the accumulator for the next frame.
  while (c.physicsAccumulator >= Time::kFixedStep - 1e-7) {
    if (++ticks > Time::kMaxPhysicsTicksPerFrame) {
      c.physicsAccumulator = 0;
      break;
    }
    c.physicsAccumulator -= Time::kFixedStep;
    c.inPhysics = true;
    // Hooks and starts inside the tick read the fixed step as deltaTime; the frame's own value is
    // set after the loop.
    c.deltaTime = Time::kFixedStep;
    // Behaviours created by the previous tick start here, before the next one runs.
    RunPendingStarts();
    RunPass(kPhysicsPass, &Behaviour::OnPhysicsTick);
    for (auto& s : systems_) s->PhysicsStep(Time::kFixedStep);
    c.inPhysics = false;
    if (c.timeScale == 0 || away_) { c.physicsAccumulator = 0; break; }  // frozen mid-frame
  }

  c.deltaTime = unscaledDt * scale;
  // Needed besides the call in the loop, as a frame may run no physics tick and hooks of the last
  // tick may have created behaviours.
  RunPendingStarts();
  RunPass(kFramePass, &Behaviour::OnTick);
  // Routines run after OnTick and before OnLateTick, so late hooks see what both have moved.
  ResumeRoutines();
  for (auto& s : systems_) s->AfterFrameTicks(c.deltaTime);
  RunPass(kLatePass, &Behaviour::OnLateTick);
  for (auto& s : systems_) s->AfterLateTicks();
  FinishFrame(draw);
}

// Removal comes first, then a scene change, the commit and the drawing, so the picture shows the
// state after all of them.
void Engine::FinishFrame(bool draw) {
  for (size_t i = 0; i < delayed_.size(); ++i)
    if (!delayed_[i]->removed_ && clock_.time + 1e-6 >= delayed_[i]->removeAt_) MarkRemoved(delayed_[i]);
  FreeRemoved();
  if (hasPendingLoad_) {
    // Cleared before loading: if LoadSceneNow throws, the same load is not tried again next frame.
    hasPendingLoad_ = false;
    std::string name = pendingLoad_;
    store_->Commit();  // what this frame wrote is what the new scene reads
    LoadSceneNow(name);
  }
  if (quitRequested()) NotifyLeaving();  // the last frame: in its own commit
  store_->Commit();
  NoticeIfNotSaving();
  if (draw && !fastForward_)
    for (auto& s : systems_) s->Draw();
  Input::State& in = Input::state();
  // These flags last one game frame. When a frame runs as two steps, the second no longer sees the
  // press, so it does not act twice. Pointer, held and axes stay.
  in.pressed = in.released = in.pause = in.ability = false;
}

// ---------------------------------------------------------------- log and dump

// Appends to the log only if it is a regular file of its own: a link there
// (or a pipe, a device) would send the game's lines elsewhere, so the log
// file is left out for the session and that is said.
void Engine::OpenLogFile(const std::string& path) {
  // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK keeps the open from hanging
  // on a pipe without a reader.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  std::string why = fd < 0 ? (errno == ELOOP ? "it is a symbolic link" : std::strerror(errno)) : "";
  struct stat st{};
  // Asks about the open descriptor, not the path, so the answer concerns the very file that would
  // be written.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) why = "it is not a regular file";
  // On success the stream owns the descriptor, and closing the stream closes both; otherwise it is
  // closed below.
  if (why.empty()) logFile_ = fdopen(fd, "a");
  if (!logFile_) {
    if (fd >= 0) close(fd);
    Log::Error("not writing the log file " + path + " (" + (why.empty() ? std::strerror(errno) : why) +
               "); log lines go to standard error only");
  }
}

void Engine::AddLog(bool error, const std::string& text) {
  logLines_.push_back({clock_.frame, error, text});
  if (logLines_.size() > 10000) logLines_.erase(logLines_.begin(), logLines_.begin() + 5000);
  if (logFile_) {
    std::fprintf(logFile_, "%s %s\n", error ? "[error]" : "[info]", text.c_str());
    // Flushed line by line, so the last lines before a crash are in the file.
    std::fflush(logFile_);
  }
}

// Replaces a notice still showing. The end is set in unscaled time, so a notice also runs out
// while the game is paused.
void Engine::ShowNotice(const std::string& text, double seconds) {
  notice_ = text;
  noticeUntil_ = clock_.unscaledTime + seconds;
}

const std::string& Engine::notice() const {
  // The function returns a reference, so the empty result needs a string that outlives the call.
  static const std::string none;
  return clock_.unscaledTime < noticeUntil_ ? notice_ : none;
}

void Engine::NoticeIfNotSaving() {
  if (savingNoticeShown_ || store_->notSavingReason().empty()) return;
  savingNoticeShown_ = true;
  ShowNotice("Progress will not be saved (the save file cannot be written)");
}

// Builds the state as JSON. An object is listed when its name or the type of one of its components
// matches; with both filters empty, all that are not removed are listed.
json Engine::Dump(const std::vector<std::string>& names, const std::vector<std::string>& types) {
  for (auto& s : systems_) s->Settle();
  json j = json::object();
  j["frame"] = clock_.frame;
  j["time"] = clock_.time;
  j["timeScale"] = clock_.timeScale;
  j["scene"] = activeScene_;
  j["shared"] = Registry::Get().DumpShared();
  j["settings"] = store_->Dump();
  json objs = json::array();
  auto listed = [&](const GameObject* o) {
    if (names.empty() && types.empty()) return true;
    if (std::find(names.begin(), names.end(), o->name) != names.end()) return true;
    for (auto& c : o->components_)
      if (std::find(types.begin(), types.end(), c->type().name) != types.end()) return true;
    return false;
  };
  for (GameObject* o : objectList_) {
    if (o->removed_ || !listed(o)) continue;
    json jo = json::object();
    jo["name"] = o->name;
    jo["id"] = o->id_;  // stable for the object's life, never reused in a run
    jo["tag"] = o->tag;
    jo["active"] = o->activeSelf();
    jo["parent"] = DumpReference(o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr);
    Vec3 p = o->transform().position();
    jo["position"] = json::array({p.x, p.y, p.z});
    jo["rotation"] = o->transform().rotation();
    Vec3 s = o->transform().localScale;
    jo["scale"] = json::array({s.x, s.y, s.z});
    json comps = json::array();
    for (auto& c : o->components_) comps.push_back(c->type().dump(*c));
    jo["components"] = comps;
    objs.push_back(jo);
  }
  j["objects"] = objs;
  json logs = json::array();
  for (auto& l : logLines_) logs.push_back({{"frame", l.frame}, {"level", l.error ? "error" : "info"}, {"text", l.text}});
  j["log"] = logs;
  if (!notice().empty()) j["notice"] = notice();
  // Added last, so a section named like a key above replaces it.
  for (auto& [k, fn] : dumpSections_) j[k] = fn();
  return j;
}

// ---------------------------------------------------------------- facades

namespace {
// A name or tag test for the scene-wide searches, which look at every
// object: most differ in length or first letter, told apart without a
// call to compare the text.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && (b.empty() || (a[0] == b[0] && a == b));
}
}  // namespace

// Returns the first match in order of adoption, so among active objects of the same name the
// oldest wins.
GameObject* Scene::FindActive(const std::string& name) {
  Engine& e = Engine::Current();
  for (GameObject* o : e.objects())
    if (SameText(o->name, name) && !o->removed() && o->activeInHierarchy()) return o;
  e.NoteFailedLookup(name);
  return nullptr;
}

// A name that finds nothing for a few seconds of play is most likely a typo
// in scene data or code: say so once per scene.
void Engine::NoteFailedLookup(const std::string& name) {
  // try_emplace keeps the time of the first failure, from which the waiting period counts; -1
  // marks a name already reported.
  auto [it, first] = failedLookups_.try_emplace(name, clock_.unscaledTime);
  if (first || it->second < 0 || clock_.unscaledTime - it->second < kLookupWarnSeconds) return;
  it->second = -1;  // said
  Log::Info("no active object named '" + name + "' found for " + std::to_string(int(kLookupWarnSeconds)) +
             " s in scene '" + activeScene_ + "' (a misspelt name?)");
}

// Returns a list of its own, so the caller may create or remove objects while walking it.
std::vector<GameObject*> Scene::FindAllWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* o : Engine::Current().objects())
    if (SameText(o->tag, tag) && !o->removed() && o->activeInHierarchy()) out.push_back(o);
  return out;
}

const std::vector<GameObject*>& Scene::Objects() { return Engine::Current().objects(); }

// Returns the first match by object order, then component order. Inactive objects are skipped,
// disabled components are not.
Component* detail::FindComponentOf(bool (*match)(Component*)) {
  for (GameObject* o : Engine::Current().objects()) {
    if (o->removed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (match(c.get())) return c.get();
  }
  return nullptr;
}

GameObject* Scene::Instantiate(const TemplateRef& tmpl, Vec3 position, float rotation) {
  Engine& e = Engine::Current();
  BuiltTree tree = e.assets().BuildTemplate(tmpl.path);
  GameObject* root = tree.roots.at(0);
  // Placed before Adopt, so OnAttach and OnCreate already see the final position and rotation.
  root->transform().localPosition = position;
  root->transform().localRotation = rotation;
  e.Adopt(tree.order, std::move(tree.owned));
  return root;
}

GameObject* Scene::Instantiate(const TemplateRef& tmpl, Vec3 position) {
  Engine& e = Engine::Current();
  BuiltTree tree = e.assets().BuildTemplate(tmpl.path);
  GameObject* root = tree.roots.at(0);
  root->transform().localPosition = position;  // the built root keeps its own rotation
  e.Adopt(tree.order, std::move(tree.owned));
  return root;
}

GameObject* Scene::Instantiate(const TemplateRef& tmpl, Transform* parent) {
  Engine& e = Engine::Current();
  BuiltTree tree = e.assets().BuildTemplate(tmpl.path);
  GameObject* root = tree.roots.at(0);
  // Attached before Adopt, so under an inactive parent OnCreate waits until the object becomes
  // active.
  if (parent) root->transform().SetParent(parent, false);
  e.Adopt(tree.order, std::move(tree.owned));
  return root;
}

GameObject* Scene::Create(const std::string& name, Transform* parent) {
  return Engine::Current().CreateObject(name, parent);
}

void Scene::Remove(GameObject* obj, float delaySeconds) { Engine::Current().RemoveObject(obj, delaySeconds); }
// Only files a request; FinishFrame does the load, so the calling hook finishes in the old scene.
void Scene::Load(const std::string& name) { Engine::Current().RequestLoad(name); }
const std::string& Scene::ActiveName() { return Engine::Current().activeScene(); }

void StartRoutine(Behaviour& owner, Routine routine) { Engine::Current().StartRoutine(owner, std::move(routine)); }

// Calls the operation on the first component whose type has it and stops there; false means none
// does.
bool CallOperation(GameObject& obj, const std::string& op) {
  for (size_t i = 0; i < obj.components().size(); ++i) {
    Component* c = obj.components()[i].get();
    if (const OpInfo* o = c->type().op(op)) {
      o->call(*c);
      return true;
    }
  }
  return false;
}

float Time::deltaTime() { return Engine::Current().clock().deltaTime; }
float Time::time() { return static_cast<float>(Engine::Current().clock().time); }
float Time::unscaledDeltaTime() { return Engine::Current().clock().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().clock().unscaledTime); }
float Time::timeScale() { return Engine::Current().clock().timeScale; }
void Time::setTimeScale(float scale) {
  Engine::Current().clock().timeScale = scale > 0 ? std::min(scale, kMaxTimeScale) : 0;  // NaN: 0
}
long long Time::frameCount() { return Engine::Current().clock().frame; }

void Log::Info(const std::string& line) {
  std::fprintf(stderr, "[info] %s\n", line.c_str());
  // Without an engine the line still reaches standard error.
  if (Engine::HasCurrent()) Engine::Current().AddLog(false, line);
}
void Log::Error(const std::string& line) {
  std::fprintf(stderr, "[error] %s\n", line.c_str());
  if (Engine::HasCurrent()) Engine::Current().AddLog(true, line);
}

float Random::Range(float minInclusive, float maxInclusive) {
  auto& g = Engine::Current().rng();
  // Dividing by the generator's largest value gives 0 to 1 with both ends possible. Range(2, 6)
  // with u = 0.25 gives 3.
  double u = static_cast<double>(g()) / static_cast<double>(std::mt19937::max());
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}
int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns its minimum and draws no number, so the random sequence
  // does not advance. Range(0, 3) gives 0, 1 or 2.
  if (maxExclusive <= minInclusive) return minInclusive;
  auto& g = Engine::Current().rng();
  return minInclusive + static_cast<int>(g() % static_cast<unsigned>(maxExclusive - minInclusive));
}
void Random::Seed(unsigned seed) { Engine::Current().rng().seed(seed); }

Vec2 Input::pointerPosition() { return state().pointer; }
bool Input::pointerHeld() { return state().held; }
bool Input::pointerPressedThisFrame() { return state().pressed; }
bool Input::pointerReleasedThisFrame() { return state().released; }
Vec2 Input::moveAxes() { return state().axes; }
bool Input::pausePressedThisFrame() { return state().pause; }
bool Input::abilityPressedThisFrame() { return state().ability; }
// One state for the whole process, returned by reference so that it can be filled in and reset in
// place.
Input::State& Input::state() {
  static State s;
  return s;
}

}  // namespace fh
