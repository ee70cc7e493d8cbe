#pragma once
// The engine instance: owns the scene's objects, time, routines, services
// (systems) and the settings store, and runs frames in the order documented
// in Scene.h. Exactly one Engine is current at a time; the static facades
// (Scene, Time, Log, Random, Settings, Input) talk to it.
#include <functional>
#include <map>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace fh {

class SettingsStore;
class AssetLoader;

// An engine service with hooks into the frame. Services are added once
// (before the first scene) and live as long as the engine.
class System {
 public:
  virtual ~System() = default;
  virtual void BeginFrame() {}
  virtual void PhysicsStep(float dt) {}
  virtual void AfterFrameTicks(float dt) {}
  virtual void AfterLateTicks() {}
  virtual void Draw() {}
  virtual void OnSceneLoaded() {}
  virtual void OnSceneUnloading() {}
  // State a service keeps lazily (resting animators' pictures) is brought
  // up to date: the state dump calls it before it reads the objects.
  virtual void Settle() {}
};

// Services register themselves with FH_REGISTER_SYSTEM(Type, order) in their
// .cpp; every Engine creates one of each, in ascending order, and calls their
// hooks in that order. Type needs a constructor taking Engine&.
// Orders in use: 50 platform, 80 adverts, 100 input and UI, 200 physics,
// 300 navigation, 400 animation, 500 audio, 900 rendering, 950 the advert card.
using SystemFactory = std::function<std::unique_ptr<System>(class Engine&)>;
struct SystemRegistrar {
  SystemRegistrar(int order, SystemFactory factory);
};
#define FH_REGISTER_SYSTEM(T, ORDER) \
  static ::fh::SystemRegistrar fh_sysreg_##T(ORDER, [](::fh::Engine& e) { return std::unique_ptr<::fh::System>(new T(e)); });

struct EngineOptions {
  bool headless = true;
  std::string profileDir;   // settings store and log; empty: in-memory store, no log file
  std::string assetsOverlay; // folder laid over the built-in assets
  unsigned seed = 1;
  std::string adCardTemplate; // content of the advert card (AdCardContent); empty: a plain card
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  const EngineOptions& options() const { return options_; }

  // Services. AddSystem takes ownership; Get finds a service by type.
  template <class T> T& AddSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T> T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  SettingsStore& store() { return *store_; }
  // Puts another store in place of the current one and hands that one back
  // (a demo run plays on a throwaway copy, so the player's progress stays
  // as it was). Call between frames.
  std::unique_ptr<SettingsStore> SwapStore(std::unique_ptr<SettingsStore> store);
  std::mt19937& rng() { return rng_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const;
  // Set from a SIGTERM/SIGINT handler: the run loop quits at the end of the frame.
  static void SignalQuit();

  // Reasons the player cannot see or reach the game: the window lost focus
  // or was minimised, the app is going to the background, the page is
  // hidden, a full-screen advert covers it. While any is raised game time
  // stands still (no physics tick, no routine, no scaled time; the UI and
  // unscaled time go on) and sound is held. Each reason newly raised asks
  // the UI, once, to press the focus-pause buttons a tap could reach (a
  // game scene's pause button), so the game comes back paused.
  enum AwayReason : unsigned { kAwayWindow = 1, kAwayBackground = 2, kAwayPage = 4, kAwayAdvert = 8 };
  void SetAway(AwayReason reason, bool on);
  unsigned away() const { return away_; }
  // True once after a reason was raised (the UI presses the buttons then).
  bool TakeFocusLoss();
  // Asks the UI for that press without a reason (a continued run is
  // handed over paused).
  void RaiseFocusLoss() { focusLost_ = true; }

  // Frames run without drawing or sound (a journal replayed as fast as the
  // machine goes); the game logic is the same.
  void SetFastForward(bool on) { fastForward_ = on; }
  bool fastForward() const { return fastForward_; }
  // Runs once at the very end of this frame, outside it (it may run frames
  // of its own).
  void AfterFrame(std::function<void()> fn) { afterFrame_.push_back(std::move(fn)); }
  // The scene LoadSceneNow is loading (services hear OnSceneUnloading
  // before activeScene() changes).
  const std::string& loadingScene() const { return loading_; }

  // True while RunFrame runs (what happens between frames is the runner's:
  // a scenario's or the autopilot's presses).
  bool inFrame() const { return inFrame_; }
  // What a player's hand does outside the input state, for the run journal
  // (engine/journal): a button pressed between frames ("press", the
  // object's id), an advert card closed or run to its reward ("ad": 0
  // closed, 1 watched to the end, 2 reward with the card up). Nothing
  // listens when no journal records.
  using HandNote = std::function<void(const std::string& what, long long arg)>;
  void SetHandNote(HandNote note) { handNote_ = std::move(note); }
  void NoteHand(const std::string& what, long long arg) {
    if (handNote_) handNote_(what, arg);
  }
  // Behaviours hear OnLeaving, then the store commits. The frame in which a
  // quit is asked for does this before its own commit; the run loops call
  // it once more when they stop (a signal between two frames), and the
  // browser when the page is hidden.
  void Leaving();
  AssetLoader& assets() { return *assets_; }

  // Loads a scene at once (start-up and tests). Throws DataError.
  void LoadSceneNow(const std::string& name);
  // Runs one frame of the given unscaled length in seconds (two game
  // frames of half of it, drawn once, for a 1/30 s frame under a 30 fps cap).
  void RunFrame(float unscaledDt);
  // Carries out a requested scene load, if any (also done by RunFrame),
  // and draws unless told not to.
  void FinishFrame(bool draw = true);

  // ---- object model (used by the facades and the loader) ----
  GameObject* CreateObject(const std::string& name, Transform* parent);
  // Registers a fully built object tree (from the loader) with the scene:
  // look-ups, component attach, creation steps, pending starts.
  void Adopt(const std::vector<GameObject*>& objects, std::vector<std::unique_ptr<GameObject>> owned);
  void RemoveObject(GameObject* obj, float delay);
  void RequestLoad(const std::string& name) { pendingLoad_ = name; hasPendingLoad_ = true; }
  const std::string& activeScene() const { return activeScene_; }
  const std::vector<GameObject*>& objects() const { return objectList_; }
  // The id the next object gets (a replayed run numbers its objects as the
  // recorded one did).
  uint64_t nextObjectId() const { return nextId_; }
  void SetNextObjectId(uint64_t id) { nextId_ = id; }
  void StartRoutine(Behaviour& owner, Routine routine);
  size_t routineCount() const { return routines_.size(); }
  // Runs the creation step of behaviours on objects that became active.
  void OnActivated(GameObject& obj);

  // ---- time ----
  struct Clock {
    float timeScale = 1;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double physicsAccumulator = 0;
    long long frame = 0;
    bool inPhysics = false;
  };
  Clock& clock() { return clock_; }

  // Log lines of this run, with the frame they were written in (for the dump).
  struct LogLine { long long frame; bool error; std::string text; };
  const std::vector<LogLine>& logLines() const { return logLines_; }
  void AddLog(bool error, const std::string& text);

  // A short line for the player, drawn over the game for a while (such as
  // progress not being saved); empty when there is none to show.
  void ShowNotice(const std::string& text, double seconds = 10);
  const std::string& notice() const;

  // Notes a by-name look-up that found nothing (logged once per name when it
  // keeps failing for kLookupWarnSeconds).
  void NoteFailedLookup(const std::string& name);
  static constexpr double kLookupWarnSeconds = 3;

  // The full state dump (see README). Given names or component types, the
  // objects are limited to those with one of the names or carrying a
  // component of one of the types.
  json Dump(const std::vector<std::string>& names = {}, const std::vector<std::string>& types = {});
  // Extra sections that services add to the dump ("mixer", "ads", ...).
  void AddDumpSection(const std::string& key, std::function<json()> fn) { dumpSections_[key] = std::move(fn); }

 private:
  void RunGameFrame(float unscaledDt, bool draw);
  void RunPendingStarts();
  // The three passes: started behaviours whose class has its own hook of
  // that kind (TypeInfo's hears flags), in creation order. Objects that
  // only rest in the scene (a pile of pickups) are in none of them.
  enum Pass { kPhysicsPass, kFramePass, kLatePass, kPassCount };
  // Calls hook on every enabled, active behaviour of the pass, in order.
  void RunPass(Pass pass, void (Behaviour::*hook)());
  void JoinPass(Pass pass, Behaviour* b);
  void JoinPasses(Behaviour* b);
  void CompactPasses();
 public:
  // Behaviour::SetFrameTicks lands here.
  void FrameTicksChanged(Behaviour* b);

 private:
  void ResumeRoutines();
  void NotifyLeaving();
  void FreeRemoved();
  void UnloadAll();
  void MarkRemoved(GameObject* obj);

  EngineOptions options_;
  Clock clock_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<AssetLoader> assets_;

  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> objectList_;  // live objects in listing order
  std::vector<Behaviour*> passes_[kPassCount];
  std::vector<Behaviour*> rejoining_;    // frame ticks back on during a pass
  bool inPass_ = false;
  bool passesDirty_ = false;             // an entry left the frame pass
  uint64_t nextSeq_ = 1;
  std::vector<Behaviour*> pendingStart_;
  std::vector<GameObject*> delayed_;     // objects with a delayed removal
  bool anyRemoved_ = false;
  uint64_t nextId_ = 1;

  struct RunningRoutine {
    std::weak_ptr<LifeToken> owner;
    Routine::Handle handle;
  };
  std::vector<RunningRoutine> routines_;

  std::string activeScene_;
  std::string pendingLoad_;
  bool hasPendingLoad_ = false;
  std::vector<LogLine> logLines_;
  std::map<std::string, std::function<json()>> dumpSections_;
  FILE* logFile_ = nullptr;
  void OpenLogFile(const std::string& path);
  std::map<std::string, double> failedLookups_;  // name -> first failure (unscaled time), -1 once logged
  std::string notice_;
  double noticeUntil_ = 0;  // unscaled time
  bool savingNoticeShown_ = false;
  void NoticeIfNotSaving();
  std::mt19937 rng_;
  bool quitRequested_ = false;
  unsigned away_ = 0;
  bool focusLost_ = false;
  bool inFrame_ = false;
  HandNote handNote_;
  bool fastForward_ = false;
  std::vector<std::function<void()>> afterFrame_;
  std::string loading_;
};

}  // namespace fh
