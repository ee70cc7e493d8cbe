/*
 * Checks sound from decibel arithmetic up to sources playing through SDL_mixer. Most tests write
 * small WAV files and scenes to a temporary directory, start a headless engine on it and step
 * frames of fixed length, so that playing time follows the frames and not the wall clock. Mixer
 * levels and the current audio system are reached through static calls, so an Engine has to exist
 * before they or a source are used. The last tests cover a run with a device and the reading of a
 * clip's length from its WAV blocks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "tests/core/TestSupport.h"
#include "tools/sound/Synth.h"

namespace fh {
namespace {

namespace fs = std::filesystem;

TEST(AudioMixer, DecibelsToGain) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { float db; float gain; };
  // Gain is 10^(dB / 20), so -20 dB gives 0.1 and +6.0206 dB doubles. From -80 dB down the result
  // is exactly 0, and NaN counts as silence too, so that it cannot reach the volumes.
  const Case cases[] = {
      {0, 1},           {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {6.0206f, 2},
      {-79.9f, 1.0116e-4f},  // still audible just above the floor
      {-80, 0},         {-100, 0},        {-inf, 0},   {std::nanf(""), 0},
  };
  // The tolerance is relative plus a tiny absolute part: at -79.9 dB it is about 1.1e-7 against a
  // gain of 1.0e-4, tight enough to tell the quietest level from silence, while the zero cases
  // still get 1e-7.
  for (const Case& c : cases) EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f * c.gain + 1e-7f) << c.db;
  // The volume sliders' conversion, and back.
  EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
  EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(1), 0);
  EXPECT_EQ(AudioMixer::GainToDecibels(0), -inf);
  EXPECT_NEAR(AudioMixer::DecibelsToGain(AudioMixer::GainToDecibels(0.3f)), 0.3f, 1e-6f);
}

TEST(AudioMixer, LevelsBelongToTheEngineAndAppearInTheDump) {
  {
    // The inner block destroys this engine before the next one is created, so the last check shows
    // that levels do not outlive their engine.
    Engine e(test::HeadlessOptions());
    EXPECT_EQ(AudioMixer::GetLevel("music"), 0);
    AudioMixer::SetLevel("music", AudioMixer::GainToDecibels(0.5f));
    AudioMixer::SetLevel("SFX", AudioMixer::GainToDecibels(0));
    AudioMixer::SetLevel("voices", -3);  // no such exposed level: logged, nothing changes
    EXPECT_NEAR(AudioMixer::GetLevel("music"), -6.02f, 0.01f);
    // An unknown name reads as 0 dB, the same value an untouched level has.
    EXPECT_EQ(AudioMixer::GetLevel("voices"), 0);
    json mixer = e.Dump()["mixer"];
    EXPECT_NEAR(mixer["music"].get<float>(), -6.02f, 0.01f);
    // JSON has no number for infinity, so the dump writes this level as a string.
    EXPECT_EQ(mixer["SFX"], "-inf");
    bool logged = false;
    for (auto& l : e.logLines()) logged |= l.error && l.text.find("voices") != std::string::npos;
    EXPECT_TRUE(logged);
    // Running a frame must not reset or drift a level that was set.
    e.RunFrame(0.1f);
    EXPECT_NEAR(AudioMixer::GetLevel("music"), -6.02f, 0.01f);
  }
  Engine fresh(test::HeadlessOptions());
  EXPECT_EQ(AudioMixer::GetLevel("music"), 0);
}

TEST(AudioMixer, HeadlessRunSaysOnceThatItPlaysSilent) {
  Engine e(test::HeadlessOptions());
  ASSERT_NE(AudioSystem::Current(), nullptr);
  EXPECT_FALSE(AudioSystem::Current()->hasDevice());
  int lines = 0;
  // Only ordinary lines count: playing without a device in a headless run is expected, so it must
  // not be logged as an error.
  for (auto& l : e.logLines()) lines += !l.error && l.text.find("silent") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// ---- sound sources ----

std::string Tone(double seconds) {
  // The tests depend on the tone's length, not on its pitch.
  synth::Buffer b(synth::Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) b[i] = 0.5 * synth::Sine(synth::TimeOf(i) * 440);
  return synth::EncodeWav(b);
}

// Writes each pair of relative path and bytes below a fresh directory and returns its root, which
// the tests hand to the engine. The directory is wiped first, so two sets of files in use at once
// need different names.
fs::path WriteFiles(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
  fs::path dir = fs::path(testing::TempDir()) / ("fh_audio_" + name);
  fs::remove_all(dir);
  for (auto& [rel, bytes] : files) {
    fs::create_directories((dir / rel).parent_path());
    // The unnamed stream closes at the end of the statement, so the file is complete before an
    // engine reads it.
    std::ofstream(dir / rel, std::ios::binary) << bytes;
  }
  return dir;
}

// Builds a source in code instead of from a scene file. It adds to the current scene, so the
// Engine must already exist; group and volume keep their defaults unless the test sets them.
AudioSource* Source(const char* name, const std::string& clip, bool loop = false) {
  GameObject* o = Scene::Create(name);
  auto* s = o->AddComponent<AudioSource>();
  s->clip = clip;
  s->loop = loop;
  return s;
}

TEST(AudioSource, PlayRestartsAndEndsAfterItsClipInRealTime) {
  fs::path dir = WriteFiles("restart", {{"sounds/half.wav", Tone(0.5)}});
  Engine e(test::HeadlessOptions(dir.string()));
  AudioSource* s = Source("Sword", "sounds/half.wav");
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->clipLength(), 0.5f, 1e-4f);
  test::Frames(e, 3, 0.1f);
  s->Play();  // restarts: plays 0.5 s from here
  test::Frames(e, 4, 0.1f);
  EXPECT_TRUE(s->isPlaying()) << "0.7 s after the first start, 0.4 s after the restart";
  EXPECT_EQ(s->playCount(), 2);
  // 0.6 s after the restart, past the clip's 0.5 s.
  test::Frames(e, 2, 0.1f);
  EXPECT_FALSE(s->isPlaying());

  // Sounds go on while the game is frozen.
  e.clock().timeScale = 0;
  s->Play();
  // 0.6 s of frames outlast the clip although the game clock stands still, so the source must
  // count unscaled time.
  test::Frames(e, 6, 0.1f);
  EXPECT_FALSE(s->isPlaying());

  // Stop; a looping source plays on past its length.
  s->Play();
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  AudioSource* music = Source("music", "sounds/half.wav", true);
  music->Play();
  // 2 s are four lengths of the clip.
  test::Frames(e, 20, 0.1f);
  EXPECT_TRUE(music->isPlaying());

  json d = s->type().dump(*s);
  EXPECT_EQ(d["clip"], "sounds/half.wav");
  EXPECT_EQ(d["group"], "SFX");
  // Counts calls that started the clip: the first, the restart, the one while frozen and the one
  // cut short by Stop, which does not take its start back.
  EXPECT_EQ(d["playCount"], 4);
  EXPECT_EQ(d["playing"], false);
}

TEST(AudioSource, ActiveFlagStopsAndRestartsMusic) {
  fs::path dir = WriteFiles("music", {
      {"sounds/loop.wav", Tone(0.25)},
      {"sounds/hit.wav", Tone(0.25)},
      {"scenes/arena.json", R"({"objects": [
         {"name": "music", "components": [{"type": "AudioSource", "clip": "sounds/loop.wav",
           "group": "music", "loop": true, "playOnStart": true, "volume": 0.6}]},
         {"name": "Hidden", "active": false, "components": [{"type": "AudioSource", "clip": "sounds/hit.wav"}]}]})"},
  });
  Engine e(test::HeadlessOptions(dir.string()));
  e.LoadSceneNow("arena");
  GameObject* musicObj = Scene::FindActive("music");
  auto* music = musicObj->GetComponent<AudioSource>();
  EXPECT_EQ(music->group, "music");
  EXPECT_FLOAT_EQ(music->volume, 0.6f);
  // 3 s are twelve rounds of the 0.25 s loop, yet playCount stays 1: a new round is not a new
  // start.
  test::Frames(e, 30, 0.1f);
  EXPECT_TRUE(music->isPlaying()) << "music keeps playing across frames";
  EXPECT_EQ(music->playCount(), 1);

  musicObj->SetActive(false);  // as the boss does while it lives
  EXPECT_FALSE(music->isPlaying());
  test::Frames(e, 5, 0.1f);
  // Reactivation starts the music again at once, without waiting for a frame, and counts as a
  // second start.
  musicObj->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->playCount(), 2);

  // A source on an inactive object does not start.
  GameObject* hidden = nullptr;
  // Searches all objects by name because this one is inactive.
  for (GameObject* o : Scene::Objects())
    if (o->name == "Hidden") hidden = o;
  ASSERT_NE(hidden, nullptr);
  auto* hit = hidden->GetComponent<AudioSource>();
  hit->Play();
  EXPECT_FALSE(hit->isPlaying());
  EXPECT_EQ(hit->playCount(), 0);

  // Removal silences the source immediately. The check after it still reads the component, so a
  // removed object must not be destroyed before this point.
  Scene::Remove(musicObj);
  EXPECT_FALSE(music->isPlaying());
}

TEST(AudioSource, BrokenSoundDataNamesTheFileAndTheField) {
  struct Case { const char* name; const char* component; std::string wav; std::vector<std::string> mentions; };
  // 30 bytes end inside the format block, so neither the full format nor any samples are left.
  std::string truncated = Tone(0.1).substr(0, 30);
  std::string adpcm = Tone(0.1);
  adpcm[20] = 2;  // format tag 2: compressed
  const Case cases[] = {
      {"missing", R"({"type": "AudioSource", "clip": "sounds/none.wav"})", Tone(0.1),
       {"AudioSource.clip", "sounds/none.wav"}},
      {"notwav", R"({"type": "AudioSource", "clip": "sounds/s.wav"})", "just some text, long enough",
       {"AudioSource.clip", "sounds/s.wav", "not a WAV"}},
      {"truncated", R"({"type": "AudioSource", "clip": "sounds/s.wav"})", truncated, {"AudioSource.clip", "sounds/s.wav"}},
      {"compressed", R"({"type": "AudioSource", "clip": "sounds/s.wav"})", adpcm, {"sounds/s.wav", "PCM"}},
      {"group", R"({"type": "AudioSource", "clip": "sounds/s.wav", "group": "Music"})", Tone(0.1),
       {"AudioSource.group", "\"music\" or \"SFX\""}},
      {"volume", R"({"type": "AudioSource", "clip": "sounds/s.wav", "volume": "loud"})", Tone(0.1),
       {"AudioSource.volume"}},
  };
  for (const Case& c : cases) {
    // Every case writes the same valid scene around one component, so the only defect is the
    // case's own clip name, WAV bytes or field value.
    fs::path dir = WriteFiles(std::string("bad_") + c.name, {
        {"sounds/s.wav", c.wav},
        {"scenes/s.json", std::string(R"({"objects": [{"name": "Coin", "components": [)") + c.component + "]}]}"},
    });
    Engine e(test::HeadlessOptions(dir.string()));
    std::string msg = test::LoadError(e, "s");
    // Each message has to name the object as well as the case's own field or file, so that a data
    // author can find the entry.
    test::ExpectMentions(msg, {"'Coin'"}, c.name);
    test::ExpectMentions(msg, c.mentions, c.name);
  }
}

// With a device (SDL's dummy driver stands in for a sound card), sources
// play through SDL_mixer at volume x group gain, and keep the same state as
// a silent run.
TEST(AudioDevice, SourcesPlayThroughTheMixerAtTheirGroupLevel) {
  // Sets an environment variable for the test and puts the old state back at the end, unsetting it
  // if it was not there. Members initialise in the order declared, so `had` must stay before
  // `old`, and the old value is copied before setenv can invalidate the pointer from getenv. Both
  // objects are declared before the engine, so SDL sees the dummy drivers until the engine is
  // gone.
  struct Env {
    std::string name;
    bool had;
    std::string old;
    Env(const char* n, const char* v) : name(n), had(std::getenv(n) != nullptr), old(had ? std::getenv(n) : "") {
      setenv(n, v, 1);
    }
    ~Env() {
      if (had) setenv(name.c_str(), old.c_str(), 1);
      else unsetenv(name.c_str());
    }
  } audio("SDL_AUDIODRIVER", "dummy"), video("SDL_VIDEODRIVER", "dummy");
  fs::path dir = WriteFiles("device", {{"sounds/a.wav", Tone(0.3)}, {"sounds/m.wav", Tone(0.2)}});
  EngineOptions o = test::HeadlessOptions(dir.string());
  o.headless = false;
  Engine e(o);
  AudioSystem* sys = AudioSystem::Current();
  if (!sys->hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver is not available";

  AudioSource* sfx = Source("Gun", "sounds/a.wav");
  AudioSource* music = Source("music", "sounds/m.wav", true);
  music->group = "music";
  sfx->volume = 0.5f;
  AudioMixer::SetLevel("music", AudioMixer::GainToDecibels(0.25f));
  sfx->Play();
  music->Play();
  // SDL_mixer's full volume is 128: 0.5 x gain 1 x 128 = 64 here, and 1 x 0.25 x 128 = 32 for the
  // music.
  EXPECT_EQ(sys->audibleVolume(*sfx), 64);
  EXPECT_EQ(sys->audibleVolume(*music), 32);
  AudioMixer::SetLevel("SFX", -80);  // followed after the late ticks of the next frame
  e.RunFrame(0.01f);
  EXPECT_EQ(sys->audibleVolume(*sfx), 0);
  sfx->Play();  // restart while playing keeps one channel per source
  EXPECT_EQ(sfx->playCount(), 2);
  // 0 still means a playing source, merely silent at this group level; -1, as below, means that it
  // no longer sounds at all.
  EXPECT_GE(sys->audibleVolume(*sfx), 0);
  sfx->Stop();
  EXPECT_EQ(sys->audibleVolume(*sfx), -1);
  music->gameObject().SetActive(false);
  EXPECT_EQ(sys->audibleVolume(*music), -1);
}

TEST(AudioSource, WavDurationReadsTheFormat) {
  // 8-bit stereo at 11025 Hz, with an extra block before the data.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // WAV numbers are little-endian, the low byte first.
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // In order: block size, PCM tag 1, 2 channels, sample rate, 22050 bytes per second, 2 bytes per
  // frame, 8 bits per sample.
  std::string fmt = "fmt " + u32(16) + u16(1) + u16(2) + u32(11025) + u32(22050) + u16(2) + u16(8);
  // The padding byte is not part of the stated size of 3; a reader that does not skip it would
  // look for the next block one byte early and miss the data.
  std::string list = "LIST" + u32(3) + "abc" + std::string(1, '\0');  // odd size: padded
  // 22050 bytes at 22050 bytes per second make the expected 1 s; 0x80 is the zero level of
  // unsigned 8-bit samples.
  std::string data = "data" + u32(22050) + std::string(22050, '\x80');
  std::string wav = "RIFF" + u32(uint32_t(4 + fmt.size() + list.size() + data.size())) + "WAVE" + fmt + list + data;
  EXPECT_FLOAT_EQ(WavDuration(wav, "x.wav"), 1.0f);
  EXPECT_NEAR(WavDuration(Tone(0.25), "t.wav"), 0.25f, 1e-4f);
  EXPECT_THROW(WavDuration("RIFF", "short.wav"), DataError);
  EXPECT_THROW(WavDuration("RIFF" + u32(4) + "WAVE" + data, "nofmt.wav"), DataError);
  // IMA ADPCM, as the web build packs the music: the fact block's length
  // counts, not the padded blocks.
  std::string ima = "fmt " + u32(20) + u16(0x11) + u16(1) + u32(22050) + u32(11100) + u16(512) + u16(4) + u16(2) + u16(1017);
  // 44 blocks of 1017 samples hold 44748, about 2.03 s at 22050 Hz, whereas the fact block's 33075
  // samples give 1.5 s, so the two ways of measuring cannot be confused.
  std::string blocks = "data" + u32(512 * 44) + std::string(512 * 44, '\0');
  auto riff = [&](const std::string& body) { return "RIFF" + u32(uint32_t(4 + body.size())) + "WAVE" + body; };
  EXPECT_FLOAT_EQ(WavDuration(riff(ima + "fact" + u32(4) + u32(33075) + blocks), "m.wav"), 1.5f);
  // Without the fact block the padded length is not used as a substitute: the clip is rejected.
  EXPECT_THROW(WavDuration(riff(ima + blocks), "nofact.wav"), DataError);
}

}  // namespace
}  // namespace fh
