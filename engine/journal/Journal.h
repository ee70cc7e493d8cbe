#pragma once
// The run journal: everything needed to play a run again. A run is
// deterministic (same seed, frame times and input give the same game), so
// the journal holds the build, the first scene, the advert network, the
// clock, the random generator and the store as the run found them, and per
// frame only what changed: the frame time, the input state (pointer, keys,
// joystick), the away reasons, buttons pressed and advert cards closed
// between frames or by the card itself. The text format is described in
// the README ("Run journal").
//
// JournalSystem (order 60: after the platform has read the frame's input,
// before the adverts and the UI act on it) writes a journal of the whole
// session to a file (--record), keeps the journal of the run in play in
// the settings store (so that a run cut by a killed process can be
// continued), and feeds a journal back in place of the player.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

namespace fh {

class SettingsStore;

// The version of the journal format this build writes and reads.
constexpr int kJournalVersion = 1;
// The build's version; a journal of another build is not replayed.
const char* BuildVersion();

struct Journal {
  struct Event {
    enum Kind { Dt, In, Away, Press, Ad, Focus } kind = Dt;
    long long frame = 0;   // the frame it applies to (1 = the first of the journal)
    float dt = 0;          // Dt
    Input::State in;       // In: the whole state that differs from the last
    unsigned away = 0;     // Away: window, background, page bits
    long long id = 0;      // Press: the object's id
    int ad = 0;            // Ad: 0 closed, 1 watched to the end, 2 reward, card up
    bool inCard = false;   // Ad: by the card within the frame (else before it)
  };
  std::string build, scene, ads;
  unsigned seed = 1;
  int width = 1280, height = 720;
  Engine::Clock clock;         // as the journal starts
  unsigned long long nextId = 1;  // the id of the first object made after it
  std::string rng;             // the random generator's state then
  json store = json::array();  // [[key, "int"|"float"|"string", value], ...]
  std::vector<Event> events;   // by frame
  long long frames = -1;       // frames of the run; -1: unfinished (no end line)

  // Parses a journal. Throws DataError naming `where` and the line for
  // anything damaged or of another format version.
  static Journal Parse(const std::string& text, const std::string& where);
};

class JournalSystem : public System {
 public:
  explicit JournalSystem(Engine& engine);
  ~JournalSystem() override;
  void BeginFrame() override;
  void AfterLateTicks() override;
  void OnSceneUnloading() override;
  void OnSceneLoaded() override;
  static JournalSystem* Current();

  // The scenes that are runs, whose journal the store keeps while they
  // play (the game names them: the engine knows no scene).
  static std::vector<std::string>& runScenes();

  // Starts writing a journal of the session to `path`; call before the
  // first scene loads. False with a message when it cannot be opened.
  bool Record(const std::string& path, const std::string& scene, const std::string& ads, std::string& error);
  // Ends the file's journal with its frame count.
  void StopRecording();

  // Replays: the store, clock and random generator take the journal's
  // start now; then, for each frame, BeforeFrame and RunFrame(FrameTime()).
  void Replay(Journal journal);
  bool replaying() const { return replaying_; }
  void BeforeFrame();   // presses and card closes made between frames
  float FrameTime() const { return dt_; }
  // Frames of the replay still to play (0 when it has played out).
  long long replayFramesLeft() const;
  // True once the player pressed something (a key, a click, a touch)
  // while a replay played: a watched replay ends on it.
  bool replayInterrupted() const { return interrupted_; }
  // Stops replaying: the player's hand and the journal writing come back.
  void EndReplay();

  // The run the store holds: none, one that can be continued, or one of
  // another build (which is not replayed).
  enum class StoredRun { None, Ready, OtherBuild };
  StoredRun storedRun();
  // Forgets the stored run (progress changed outside it: a purchase, an
  // import), saying why to the player when a notice is given.
  void DropStoredRun(const std::string& notice = "");
  // At the end of this frame: plays the stored run again without drawing
  // or sound, as fast as it goes, from the store it started with, and hands
  // it over paused where it stopped. The store keeps what the run wrote
  // (the coins banked when the game closed go back into the run).
  void RequestContinue();
  // True when the store keeps the journal of a run that ended (see
  // SettingsStore::lastJournal), for "watch last run".
  bool lastRunKept() const;
  // Seconds of the last continue's replay (wall clock), for the figures.
  double lastContinueSeconds() const { return continueSeconds_; }

 private:
  std::string Header(const std::string& scene);
  // A journal line for frame `frame` (the engine's count) to the file and the store.
  void Emit(long long frame, const std::string& rest);
  void Note(const std::string& what, long long arg);
  void Continue();
  void EndStoredRun();

  Engine& engine_;
  FILE* out_ = nullptr;
  std::string ads_;
  long long fileStart_ = 0;        // the engine's frame as the file's journal starts
  SettingsStore* runStore_ = nullptr;  // the store that keeps the run in play's journal
  long long runStart_ = 0;
  std::string runHeader_;          // taken as the run's scene loads
  std::string pendingRun_;
  Input::State last_;
  bool haveLast_ = false;
  unsigned lastAway_ = 0;
  float lastDt_ = -1;
  bool replaying_ = false;
  Journal journal_;
  size_t next_ = 0;
  long long replayStart_ = 0;
  float dt_ = 1.0f / 60;
  unsigned replayPresses_ = 0;  // the input's press count as the replay last left it
  bool interrupted_ = false;
  double continueSeconds_ = 0;
};

}  // namespace fh
