/*
 * Records a run as text and plays it back: a header holding the start state (seed, clock, random
 * generator, store), then one line per change in frame time, input or away state and per press or
 * advert action. While recording, BeginFrame and Note pass lines to Emit, which writes them to a
 * file, to the player's store, or to both, numbered from each one's own start frame. In replay,
 * Replay restores the header, then BeforeFrame must run ahead of each frame and BeginFrame runs
 * inside it, sharing one event index. Continue uses this to rebuild a stored run at speed and then
 * goes on recording it.
 */
#include "engine/journal/Journal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

#ifndef FH_BUILD_VERSION
// storedRun compares this text with a journal's build line, so builds that leave it undefined all
// count as the same build, "dev".
#define FH_BUILD_VERSION "dev"
#endif

namespace fh {

const char* BuildVersion() { return FH_BUILD_VERSION; }

namespace {

// Set by the constructor; the destructor clears it only if it still points to that object, so a
// newer system is not unhooked by an older one going away.
JournalSystem* g_journal = nullptr;
constexpr const char* kMagic = "fourheroes-journal";
// The away reasons a journal carries: the advert's comes back by itself.
constexpr unsigned kJournalAway = Engine::kAwayWindow | Engine::kAwayBackground | Engine::kAwayPage;

// Printed so that it reads back to the same float (9 digits) or double (17).
std::string Num(float v) {
  // Nine digits, a sign, a point and an exponent take well under 32 characters, so nothing is cut
  // off.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}
std::string Num17(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Floats are compared exactly, because a skipped "in" line means replay keeps the previous values
// to the bit. A field added to the input state must be added here, to the "in" line in BeginFrame
// and to its reader in Parse.
bool SameInput(const Input::State& a, const Input::State& b) {
  return a.pointer.x == b.pointer.x && a.pointer.y == b.pointer.y && a.held == b.held && a.pressed == b.pressed &&
         a.released == b.released && a.axes.x == b.axes.x && a.axes.y == b.axes.y && a.pause == b.pause &&
         a.hasJoystickOverride == b.hasJoystickOverride && a.joystickOverride.x == b.joystickOverride.x &&
         a.joystickOverride.y == b.joystickOverride.y && a.userPresses == b.userPresses;
}

// One line's words, read strictly: every number whole and in range.
struct Words {
  std::vector<std::string> w;
  std::string where;
  explicit Words(const std::string& line, std::string at) : where(std::move(at)) {
    std::istringstream in(line);
    for (std::string s; in >> s;) w.push_back(s);
  }
  [[noreturn]] void Fail(const std::string& why) const { throw DataError(where + ": " + why); }
  // Call this before reading fields by index: the readers use at(), which throws std::out_of_range
  // rather than a DataError when a word is missing.
  void Count(size_t n) const {
    if (w.size() != n) Fail("expected " + std::to_string(n) + " fields, found " + std::to_string(w.size()));
  }
  // Accepts the word only if all of it is a number within lo..hi. "12x" stops at the x, "abc"
  // leaves end at the start, and a value too big for long long sets errno, which is why errno is
  // cleared first.
  long long Whole(size_t i, long long lo, long long hi) const {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(w.at(i).c_str(), &end, 10);
    if (errno || *end || end == w[i].c_str() || v < lo || v > hi)
      Fail("field " + std::to_string(i + 1) + " '" + w[i] + "': expected a whole number from " + std::to_string(lo) +
           " to " + std::to_string(hi));
    return v;
  }
  // strtof itself accepts "inf" and "nan", so the isfinite test is what keeps them out of the
  // clock and the input.
  float Real(size_t i) const {
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(w.at(i).c_str(), &end);
    if (errno || *end || end == w[i].c_str() || !std::isfinite(v))
      Fail("field " + std::to_string(i + 1) + " '" + w[i] + "': expected a finite number");
    return v;
  }
  bool Flag(size_t i) const { return Whole(i, 0, 1) != 0; }
  double Double(size_t i) const {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(w.at(i).c_str(), &end);
    if (errno || *end || end == w[i].c_str() || !std::isfinite(v))
      Fail("field " + std::to_string(i + 1) + " '" + w[i] + "': expected a finite number");
    return v;
  }
};

}  // namespace

// Reads the header lines in the fixed order Header writes them, then events until an "end" line or
// the end of the text. Anything malformed throws a DataError naming the line, so a returned
// journal can be replayed without checking its fields again.
Journal Journal::Parse(const std::string& text, const std::string& where) {
  Journal j;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  // Reads the next line, checks that it starts with the key and a space, and returns what follows.
  // It also advances n, which the event loop goes on counting from for its messages.
  auto next = [&](const char* key) -> std::string {
    ++n;
    if (!std::getline(in, line)) throw DataError(where + ": cut short before its '" + key + "' line");
    const std::string k = std::string(key) + " ";
    if (line.rfind(k, 0) != 0) throw DataError(where + ": line " + std::to_string(n) + ": expected '" + key + " ...'");
    return line.substr(k.size());
  };
  const std::string magic = next(kMagic);
  {
    Words w(magic, where + ": line 1");
    w.Count(1);
    // The range is wide on purpose: a journal of another format version gets the message below
    // about versions, not one about a number out of range.
    const long long v = w.Whole(0, 0, INT_MAX);
    if (v != kJournalVersion)
      throw DataError(where + ": a journal of format version " + std::to_string(v) + "; this build reads version " +
                      std::to_string(kJournalVersion));
  }
  j.build = next("build");
  {
    Words w(next("seed"), where + ": line 3");
    w.Count(1);
    j.seed = static_cast<unsigned>(w.Whole(0, 0, UINT_MAX));
  }
  j.scene = next("scene");
  if (j.scene.empty()) throw DataError(where + ": line 4: no scene name");
  j.ads = next("ads");
  {
    Words w(next("screen"), where + ": line 6");
    w.Count(2);
    j.width = static_cast<int>(w.Whole(0, 1, 100000));
    j.height = static_cast<int>(w.Whole(1, 1, 100000));
  }
  {
    Words w(next("clock"), where + ": line 7");
    w.Count(6);
    // The start frame is at most a quarter of the long long range and event frames at most half of
    // it, so adding the two cannot overflow.
    j.clock.frame = w.Whole(0, 0, LLONG_MAX / 4);
    j.clock.time = w.Double(1);
    j.clock.unscaledTime = w.Double(2);
    j.clock.physicsAccumulator = w.Double(3);
    j.clock.timeScale = w.Real(4);
    j.nextId = static_cast<unsigned long long>(w.Whole(5, 1, LLONG_MAX));
    if (j.clock.time < 0 || j.clock.unscaledTime < 0 || j.clock.physicsAccumulator < 0 || j.clock.timeScale < 0)
      w.Fail("times and the time scale are not negative");
  }
  j.rng = next("rng");
  {
    // Reads the state into a scratch generator to prove that it parses, and then tries for one
    // more word, which must not be there. Replay can then load the same text without a check.
    std::istringstream r(j.rng);
    std::mt19937 g;
    r >> g;
    std::string rest;
    if (r.fail() || (r >> rest)) throw DataError(where + ": line 8: not the state of the random generator");
  }
  // With exceptions turned off, bad JSON gives a discarded value, which is not an array and so
  // ends in the same error as a wrong shape.
  j.store = json::parse(next("store"), nullptr, false);
  bool storeOk = j.store.is_array();
  if (storeOk)
    for (const json& e : j.store) {
      if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string()) { storeOk = false; break; }
      const std::string t = e[1];
      // An "int" must fit in an int because Replay reads it with get<int>(). A "float" may be
      // written as a whole number, since JSON text need not keep the difference; the type word
      // does.
      if (!((t == "int" && e[2].is_number_integer() && e[2] >= INT_MIN && e[2] <= INT_MAX) ||
            (t == "float" && e[2].is_number()) || (t == "string" && e[2].is_string()))) { storeOk = false; break; }
    }
  if (!storeOk) throw DataError(where + ": line 9: the store is not a list of [key, int|float|string, value]");

  // Event frames count from 1 and may repeat but not go back. Replay walks the list once with a
  // single index, so an event out of order would be applied in the wrong frame.
  long long last = 1;
  while (std::getline(in, line)) {
    ++n;
    Words w(line, where + ": line " + std::to_string(n));
    if (w.w.empty()) w.Fail("an empty line");
    if (w.w[0] == "end") {
      w.Count(2);
      // With "end 10" the last event may stand at frame 11 but not at 12.
      j.frames = w.Whole(1, 0, LLONG_MAX / 2);
      // A press between frames may wait for a frame the run never ran.
      if (!j.events.empty() && j.frames + 1 < j.events.back().frame) w.Fail("the run ends before its last frame");
      if (std::getline(in, line)) w.Fail("more after the end line");
      return j;
    }
    if (w.w.size() < 2) w.Fail("expected a frame number and a kind");
    Event e;
    e.frame = w.Whole(0, last, LLONG_MAX / 2);
    last = e.frame;
    const std::string& kind = w.w[1];
    if (kind == "dt") {
      w.Count(3);
      e.kind = Event::Dt;
      e.dt = w.Real(2);
      if (e.dt < 0 || e.dt > 1) w.Fail("a frame time from 0 to 1 s");
    } else if (kind == "in") {
      // Frame, kind, twelve values and the closing dot make 15 words. The dot shows that the last
      // number is whole: without it, a line cut inside "12" would read as a valid 1.
      w.Count(15);
      e.kind = Event::In;
      Input::State& s = e.in;
      s.pointer = {w.Real(2), w.Real(3)};
      s.held = w.Flag(4);
      s.pressed = w.Flag(5);
      s.released = w.Flag(6);
      s.pause = w.Flag(7);
      s.axes = {w.Real(8), w.Real(9)};
      s.hasJoystickOverride = w.Flag(10);
      s.joystickOverride = {w.Real(11), w.Real(12)};
      s.userPresses = static_cast<unsigned>(w.Whole(13, 0, UINT_MAX));
      if (w.w[14] != ".") w.Fail("the input line ends with '.'");
    } else if (kind == "away") {
      w.Count(3);
      e.kind = Event::Away;
      // The upper limit alone would let through a number below the mask that uses a bit outside
      // it, hence the second test on the bits.
      e.away = static_cast<unsigned>(w.Whole(2, 0, kJournalAway));
      if (e.away & ~kJournalAway) w.Fail("unknown away reasons");
    } else if (kind == "press") {
      w.Count(3);
      e.kind = Event::Press;
      e.id = w.Whole(2, 1, LLONG_MAX);
    } else if (kind == "focus") {
      w.Count(2);
      e.kind = Event::Focus;
    } else if (kind == "ad") {
      w.Count(4);
      e.kind = Event::Ad;
      // 0 and 1 close the card, with 1 passing true to CloseCard, and 2 grants the reward; see
      // BeforeFrame. An action taken inside the card goes to ActOnCard with the same number.
      e.ad = static_cast<int>(w.Whole(2, 0, 2));
      if (w.w[3] != "card" && w.w[3] != "pre") w.Fail("expected 'card' or 'pre'");
      e.inCard = w.w[3] == "card";
    } else {
      w.Fail("unknown kind '" + kind + "' (dt, in, away, press, ad, focus)");
    }
    j.events.push_back(e);
  }
  return j;  // no end line: an unfinished run
}

// ---------------------------------------------------------------- the service

JournalSystem* JournalSystem::Current() { return g_journal; }

// The list starts empty, and only scenes named in it get a stored run. As a function's static it
// is built on first use, so it can be filled during static initialisation too.
std::vector<std::string>& JournalSystem::runScenes() {
  static std::vector<std::string> scenes;
  return scenes;
}

JournalSystem::JournalSystem(Engine& engine) : engine_(engine) {
  g_journal = this;
  engine.SetHandNote([this](const std::string& what, long long arg) { Note(what, arg); });
  // The wall-clock seconds the last continue took to play its run again
  // (0 before any): the one field of the dump that is not the game's.
  engine.AddDumpSection("journal", [this] { return json{{"continueSeconds", continueSeconds_}}; });
}

JournalSystem::~JournalSystem() {
  StopRecording();
  engine_.SetHandNote({});
  if (g_journal == this) g_journal = nullptr;
}

// Writes the start state in the order Parse expects. Each item must stay on one line; the store
// does, because JSON escapes line breaks inside strings.
std::string JournalSystem::Header(const std::string& scene) {
  json store = json::array();
  for (const auto& [key, v] : engine_.store().values()) {
    if (auto* i = std::get_if<int>(&v)) store.push_back({key, "int", *i});
    else if (auto* f = std::get_if<float>(&v)) store.push_back({key, "float", *f});
    else store.push_back({key, "string", std::get<std::string>(v)});
  }
  const Engine::Clock& c = engine_.clock();
  std::ostringstream rng;
  rng << engine_.rng();
  const Vec2 screen = ScreenSize();
  std::string h = std::string(kMagic) + " " + std::to_string(kJournalVersion) + "\n";
  h += std::string("build ") + BuildVersion() + "\n";
  h += "seed " + std::to_string(engine_.options().seed) + "\n";
  h += "scene " + scene + "\n";
  h += "ads " + ads_ + "\n";
  h += "screen " + std::to_string(int(screen.x)) + " " + std::to_string(int(screen.y)) + "\n";
  h += "clock " + std::to_string(c.frame) + " " + Num17(c.time) + " " + Num17(c.unscaledTime) + " " +
       Num17(c.physicsAccumulator) + " " + Num(c.timeScale) + " " + std::to_string(engine_.nextObjectId()) + "\n";
  h += "rng " + rng.str() + "\n";
  // Without the replace handler, dump would throw on a string that is not valid UTF-8; this way
  // the bad bytes are replaced and the journal is still written.
  h += "store " + store.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  return h;
}

// The engine's state at this call becomes the start of the journal, and the current frame its
// frame 0. On failure it returns false with the reason in error, and nothing is recorded to a
// file.
bool JournalSystem::Record(const std::string& path, const std::string& scene, const std::string& ads,
                           std::string& error) {
  out_ = std::fopen(path.c_str(), "wb");
  if (!out_) {
    error = "cannot write the journal to " + path + ": " + std::strerror(errno);
    return false;
  }
  ads_ = ads;
  fileStart_ = engine_.clock().frame;
  std::fputs(Header(scene).c_str(), out_);
  std::fflush(out_);
  haveLast_ = false;
  lastAway_ = 0;
  // A real frame time is never negative, so -1 makes the first frame write its "dt" line.
  lastDt_ = -1;
  return true;
}

// Does nothing without an open file, so the destructor can call it in any case.
void JournalSystem::StopRecording() {
  if (!out_) return;
  std::fprintf(out_, "end %lld\n", engine_.clock().frame - fileStart_);
  std::fclose(out_);
  out_ = nullptr;
}

// Silent during replay, so played events are not journaled a second time. The file and the stored
// run may have begun at different frames: with starts 100 and 250, frame 260 is 160 in the one and
// 10 in the other. The store's frame count is passed back unchanged, since only AfterLateTicks may
// raise it.
void JournalSystem::Emit(long long frame, const std::string& rest) {
  if (replaying_) return;
  if (out_) std::fprintf(out_, "%lld %s\n", frame - fileStart_, rest.c_str());
  if (runStore_ && runStore_ == &engine_.store())
    runStore_->AppendJournal(std::to_string(frame - runStart_) + " " + rest + "\n", runStore_->journalFrames());
}

// A hand between frames applies before the next frame; the card's own
// within this one.
void JournalSystem::Note(const std::string& what, long long arg) {
  const bool within = engine_.inFrame();
  const long long frame = engine_.clock().frame + (within ? 0 : 1);
  if (what == "press") Emit(frame, "press " + std::to_string(arg));
  else if (what == "ad") Emit(frame, "ad " + std::to_string(arg) + (within ? " card" : " pre"));
}

// Called when the clock already counts the frame being run. In replay it applies what belongs
// inside the frame; otherwise it writes what has changed since the last frame.
void JournalSystem::BeginFrame() {
  const long long f = engine_.clock().frame;
  if (replaying_) {
    const long long rel = f - replayStart_;
    // The platform counts the player's own presses on the input the
    // journal left; one more than that is the player wanting out.
    if (Input::state().userPresses != replayPresses_) interrupted_ = true;
    // Moves past each event up to this frame. "dt", "press" and "ad ... pre" have no branch here
    // because BeforeFrame has already applied them.
    for (; next_ < journal_.events.size() && journal_.events[next_].frame <= rel; ++next_) {
      const Journal::Event& e = journal_.events[next_];
      if (e.kind == Journal::Event::In) {
        // Only a frame with an "in" line sets the input. In the frames between, it stays as it
        // was, apart from the one-frame flags the engine clears.
        Input::state() = e.in;
      } else if (e.kind == Journal::Event::Away) {
        for (unsigned bit : {Engine::kAwayWindow, Engine::kAwayBackground, Engine::kAwayPage})
          engine_.SetAway(static_cast<Engine::AwayReason>(bit), e.away & bit);
      } else if (e.kind == Journal::Event::Focus) {
        engine_.RaiseFocusLoss();
      } else if (e.kind == Journal::Event::Ad && e.inCard) {
        if (AdService* ads = AdService::Current()) ads->ActOnCard(e.ad);
      }
    }
    // Taken after the events, because an "in" line brings its own press count, which must not look
    // like a press by the player.
    replayPresses_ = Input::state().userPresses;
    return;
  }
  if (!out_ && !(runStore_ && runStore_ == &engine_.store())) return;
  const float dt = engine_.clock().unscaledDeltaTime;
  if (dt != lastDt_) Emit(f, "dt " + Num(dt));
  lastDt_ = dt;
  const Input::State& s = Input::state();
  if (!haveLast_ || !SameInput(s, last_))
    Emit(f, "in " + Num(s.pointer.x) + " " + Num(s.pointer.y) + " " + std::to_string(s.held) + " " +
                std::to_string(s.pressed) + " " + std::to_string(s.released) + " " + std::to_string(s.pause) + " " +
                Num(s.axes.x) + " " + Num(s.axes.y) + " " + std::to_string(s.hasJoystickOverride) + " " +
                Num(s.joystickOverride.x) + " " + Num(s.joystickOverride.y) + " " + std::to_string(s.userPresses) +
                " .");
  const unsigned away = engine_.away() & kJournalAway;
  if (away != lastAway_) Emit(f, "away " + std::to_string(away));
  lastAway_ = away;
  // Flushing once a frame leaves a usable file if the program dies: Parse accepts a journal with
  // no "end" line.
  if (out_) std::fflush(out_);
}

void JournalSystem::AfterLateTicks() {
  // Example: a press in frame 5 writes a line with pressed set. Frame 6 with nothing new has
  // pressed clear, equals this copy and writes no line.
  if (replaying_) return;
  // The input as the next frame finds it when nothing new comes in (the
  // engine clears the one-frame flags at the end of the frame).
  last_ = Input::state();
  last_.pressed = last_.released = last_.pause = false;
  haveLast_ = true;
  // The frame is whole: its count goes into the frame's commit.
  if (runStore_ && runStore_ == &engine_.store()) runStore_->AppendJournal("", engine_.clock().frame - runStart_);
}

void JournalSystem::OnSceneUnloading() {
  if (replaying_) return;
  // The run's start is the store, clock and generator as the scene before
  // it leaves them, before the new scene's objects are created.
  const auto& runs = runScenes();
  const std::string& next = engine_.loadingScene();
  pendingRun_ = std::find(runs.begin(), runs.end(), next) != runs.end() ? Header(next) : "";
}

// Relies on OnSceneUnloading having filled pendingRun_. The old run is closed first, because the
// new one takes over the same journal in the store.
void JournalSystem::OnSceneLoaded() {
  if (replaying_) return;
  EndStoredRun();  // the run in play ended by the game's own way (menu, restart)
  if (pendingRun_.empty()) return;
  runStore_ = &engine_.store();
  runStart_ = engine_.clock().frame;
  runStore_->ClearJournal();
  // The count of 0 means there is nothing to continue yet; storedRun reports None until a whole
  // frame has been counted.
  runStore_->AppendJournal(pendingRun_, 0);
  pendingRun_.clear();
  haveLast_ = false;
  lastAway_ = 0;
  lastDt_ = -1;
}

// Keeps a finished run as the last journal, completed with its "end" line, and then clears the one
// in play. A run without a whole frame is not kept.
void JournalSystem::EndStoredRun() {
  if (runStore_ && runStore_ == &engine_.store() && runStore_->journalFrames() > 0) {
    runStore_->SetLastJournal(runStore_->journalText() + "end " + std::to_string(runStore_->journalFrames()) + "\n");
    runStore_->ClearJournal();
  }
  runStore_ = nullptr;
}

// Unlike EndStoredRun, this discards the run without keeping it as the last journal.
void JournalSystem::DropStoredRun(const std::string& notice) {
  if (!notice.empty()) engine_.ShowNotice(notice);
  engine_.store().ClearJournal();
  runStore_ = nullptr;
}

// Parses the whole text on each call. Text that does not parse, including one of another format
// version, counts as None; OtherBuild means it is readable but was recorded under a different
// build text.
JournalSystem::StoredRun JournalSystem::storedRun() {
  const SettingsStore& st = engine_.store();
  if (st.journalText().empty() || st.journalFrames() <= 0) return StoredRun::None;
  try {
    return Journal::Parse(st.journalText(), "the stored run").build == BuildVersion() ? StoredRun::Ready
                                                                                     : StoredRun::OtherBuild;
  } catch (const DataError&) {
    return StoredRun::None;
  }
}

bool JournalSystem::lastRunKept() const { return !engine_.store().lastJournal().empty(); }

// Puts the engine into the journal's start state but loads no scene: the caller does that next, so
// that the scene's objects are created from the restored generator and ids. Store keys the journal
// does not name keep their values.
void JournalSystem::Replay(Journal journal) {
  journal_ = std::move(journal);
  replaying_ = true;
  next_ = 0;
  SettingsStore& st = engine_.store();
  for (const json& e : journal_.store) {
    const std::string key = e[0], type = e[1];
    if (type == "int") st.SetInt(key, e[2].get<int>());
    else if (type == "float") st.SetFloat(key, e[2].get<float>());
    else st.SetString(key, e[2].get<std::string>());
  }
  st.Commit();
  Engine::Clock& c = engine_.clock();
  c.frame = journal_.clock.frame;
  c.time = journal_.clock.time;
  c.unscaledTime = journal_.clock.unscaledTime;
  c.physicsAccumulator = journal_.clock.physicsAccumulator;
  c.timeScale = journal_.clock.timeScale;
  // Presses are recorded by object id, so the objects must be numbered from the same start to be
  // found again.
  engine_.SetNextObjectId(journal_.nextId);
  std::istringstream(journal_.rng) >> engine_.rng();
  replayStart_ = journal_.clock.frame;
  Input::state() = Input::State{};
  replayPresses_ = 0;
  interrupted_ = false;
}

long long JournalSystem::replayFramesLeft() const {
  if (!replaying_) return 0;
  return std::max(0LL, journal_.frames - (engine_.clock().frame - replayStart_));
}

// Resets the recorder's memory as well, so a recording that goes on writes its frame time and
// input afresh.
void JournalSystem::EndReplay() {
  replaying_ = false;
  interrupted_ = false;
  haveLast_ = false;
  lastAway_ = 0;
  lastDt_ = -1;
  for (unsigned bit : {Engine::kAwayWindow, Engine::kAwayBackground, Engine::kAwayPage})
    engine_.SetAway(static_cast<Engine::AwayReason>(bit), false);  // the journal's, not the player's
  Input::state() = Input::State{};
}

// Applies what happened before the coming frame: with start 100 and the clock at 104, that is
// frame 5. It must run before RunFrame, which takes the dt_ set here; dt_ holds until the next
// "dt" line. next_ is left alone, since BeginFrame still has to go through the same events.
void JournalSystem::BeforeFrame() {
  const long long rel = engine_.clock().frame + 1 - replayStart_;
  for (size_t i = next_; i < journal_.events.size() && journal_.events[i].frame <= rel; ++i) {
    const Journal::Event& e = journal_.events[i];
    if (e.frame < rel) continue;
    if (e.kind == Journal::Event::Dt) {
      dt_ = e.dt;
    } else if (e.kind == Journal::Event::Press) {
      for (GameObject* o : engine_.objects())
        if (o->id() == static_cast<uint64_t>(e.id) && !o->removed()) {
          // The loop ends right after the press, so objects the press creates or removes cannot
          // upset the iteration.
          if (auto* b = o->GetComponent<Button>()) b->Press();
          break;
        }
    } else if (e.kind == Journal::Event::Ad && !e.inCard) {
      if (AdService* ads = AdService::Current()) {
        if (e.ad == 2) ads->GrantReward();
        else ads->CloseCard(e.ad == 1);
      }
    }
  }
}

// Continue loads a scene and runs frames itself, so it waits until the current frame is over.
void JournalSystem::RequestContinue() {
  engine_.AfterFrame([this] { Continue(); });
}

void JournalSystem::Continue() {
  if (storedRun() != StoredRun::Ready) return;
  const auto t0 = std::chrono::steady_clock::now();
  SettingsStore& real = engine_.store();
  // The count comes from the store because the text of a run in play has no "end" line. It covers
  // whole frames only.
  const long long frames = real.journalFrames();
  Journal j = Journal::Parse(real.journalText(), "the stored run");
  // Copied because j is moved into Replay before the scene is loaded.
  const std::string scene = j.scene;
  // The run plays on a store of its own that starts as the run did; what
  // it writes is the run's own, and goes to the player's store afterwards.
  std::unique_ptr<SettingsStore> mine = engine_.SwapStore(std::make_unique<SettingsStore>(""));
  Replay(std::move(j));
  engine_.SetFastForward(true);
  // Ends the replay, puts the player's store back and returns the one the run played on. It moves
  // mine away, so it may run only once, on either the failing or the normal path.
  auto back = [&] {
    engine_.SetFastForward(false);
    replaying_ = false;
    return engine_.SwapStore(std::move(mine));
  };
  try {
    // With replaying_ set, the scene handlers return early, so this load neither closes the stored
    // run nor starts a new one.
    engine_.LoadSceneNow(scene);
    for (long long k = 0; k < frames; ++k) {
      BeforeFrame();
      engine_.RunFrame(dt_);
    }
  } catch (...) {
    // The player's store must be back in the engine before the error leaves, because mine owns it
    // and would destroy it here.
    back();
    throw;
  }
  const std::unique_ptr<SettingsStore> played = back();
  for (const auto& [key, v] : played->values()) {
    if (auto* i = std::get_if<int>(&v)) real.SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&v)) real.SetFloat(key, *f);
    else real.SetString(key, std::get<std::string>(v));
  }
  // The run goes on in the player's store, its journal where it stopped.
  runStore_ = &real;
  // Keeps the numbering going: a run that started at clock frame 120 and played 300 frames stands
  // at 420, so its next event is written as frame 301.
  runStart_ = replayStart_;
  lastDt_ = dt_;
  // This and the away state are read before they are reset below. The recorder then compares the
  // player's first frame with what the journal last held and writes the difference.
  last_ = Input::state();
  haveLast_ = true;
  lastAway_ = engine_.away() & kJournalAway;
  for (unsigned bit : {Engine::kAwayWindow, Engine::kAwayBackground, Engine::kAwayPage})
    engine_.SetAway(static_cast<Engine::AwayReason>(bit), false);  // the journal's, not this session's
  Input::state() = Input::State{};  // the player's hand from now on
  engine_.RaiseFocusLoss();  // handed over paused
  // Journals the pause at the handover, so continuing the same run again later raises it at the
  // same frame. It needs replaying_ off and runStore_ set, or Emit would drop it.
  Emit(engine_.clock().frame + 1, "focus");
  continueSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Log::Info("continued the run: " + std::to_string(frames) + " frames played again");
}

FH_REGISTER_SYSTEM(JournalSystem, 60)

}  // namespace fh
