#pragma once
// The run journal: everything needed to play a run again. A run is
// deterministic (same seed, frame times and input give the same game), so
// the journal holds the build, the seed, the first scene, the advert
// network, the store as the run found it, and per frame only what changed:
// the frame time, the input state (pointer, keys, joystick), the away
// reasons, buttons pressed and advert cards closed between frames or by the
// card itself. The text format is described in the README ("Run journal").
//
// JournalSystem (order 60: after the platform has read the frame's input,
// before the adverts and the UI act on it) records into a file, or feeds a
// journal back in place of the player.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

namespace fh {

// The version of the journal format this build writes and reads.
constexpr int kJournalVersion = 1;
// The build's version; a journal of another build is not replayed.
const char* BuildVersion();

struct Journal {
  struct Event {
    enum Kind { Dt, In, Away, Press, Ad } kind = Dt;
    long long frame = 0;   // the frame it applies to (1 = the first)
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
  json store = json::array();  // [[key, "int"|"float"|"string", value], ...]
  std::vector<Event> events;   // by frame
  long long frames = -1;       // frames of the run; -1: unfinished (no end line)

  // Parses a journal. Throws DataError naming `where` and the line for
  // anything truncated, damaged or of another format version.
  static Journal Parse(const std::string& text, const std::string& where);
};

class JournalSystem : public System {
 public:
  explicit JournalSystem(Engine& engine);
  ~JournalSystem() override;
  void BeginFrame() override;
  void Draw() override;
  static JournalSystem* Current();

  // Starts writing a journal of the run to `path` (before the first scene
  // loads, the store as the run starts). False with a message when the
  // file cannot be opened.
  bool Record(const std::string& path, const std::string& scene, const std::string& ads, std::string& error);
  // Ends the journal with its frame count.
  void StopRecording();
  bool recording() const { return out_ != nullptr; }

  // Replays: the store takes the journal's snapshot now; then, for each
  // frame, BeforeFrame and RunFrame(FrameTime()).
  void Replay(Journal journal);
  bool replaying() const { return replaying_; }
  void BeforeFrame();   // presses and card closes made between frames
  float FrameTime() const { return dt_; }
  const Journal& journal() const { return journal_; }

 private:
  void Write(const std::string& line);
  void Note(const std::string& what, long long arg);

  Engine& engine_;
  FILE* out_ = nullptr;
  Input::State last_;
  bool haveLast_ = false;
  unsigned lastAway_ = 0;
  float lastDt_ = -1;
  bool replaying_ = false;
  Journal journal_;
  size_t next_ = 0;
  float dt_ = 1.0f / 60;
};

}  // namespace fh
