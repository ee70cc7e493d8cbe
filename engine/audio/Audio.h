#pragma once
// Sound sources and the mixer with its two exposed levels, "music" and "SFX",
// in decibels. Without an audio device (a server, CI, --headless) the game
// plays silent: every source keeps the same state (started, playing, play
// count) as with a device, so runs are identical either way.
//
// Sound files are WAV (PCM, 8 or 16 bit, mono or stereo) under assets/sounds/.
// Scene data of a source:
//   {"type": "AudioSource", "clip": "sounds/coin.wav", "volume": 0.8,
//    "group": "SFX", "loop": false, "playOnStart": false}
// A source plays at volume x the gain of its group's level. Sources play in
// unscaled (real) time: a time scale of 0 does not hold them. A source on an
// inactive object does not start; deactivating or removing the object stops
// it, and activating it again restarts a playOnStart source.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

class AudioSource : public Component {
 public:
  std::string clip;            // "sounds/hit.wav"
  float volume = 1;            // 0..1
  bool loop = false;
  bool playOnStart = false;
  std::string group = "SFX";   // mixer group: "music" or "SFX"

  void Play();                 // restarts when already playing
  void Stop();
  bool isPlaying() const;
  // Playing where the player hears it (with a device): started outside a
  // fast-forward, or given its sound back after one.
  bool heard() const { return heard_ && isPlaying(); }
  int playCount() const { return playCount_; }
  float clipLength() const;    // seconds; 0 without a readable clip

  static void Describe(TypeBuilder<AudioSource>& t);
  void OnAttach() override;
  void OnDetach() override;
  void OnActiveChanged(bool active) override;

 protected:
  int playCount_ = 0;

 private:
  friend class AudioSystem;
  bool playing_ = false;
  bool heard_ = false;
  double startedAt_ = 0;       // unscaled time of the last start
  float length_ = 0;           // seconds of the clip of the last start
  int channel_ = -1;           // mixer channel while audible (device only)
};

// The mixer's exposed levels, in decibels (0 dB full, -80 dB and below
// silent). The levels belong to the running engine and last across scenes.
struct AudioMixer {
  static void SetLevel(const std::string& parameter, float decibels);  // "music", "SFX"
  static float GetLevel(const std::string& parameter);                  // 0 for unknown names
  // 10^(dB/20); 0 at -80 dB and below (and for -infinity or NaN).
  static float DecibelsToGain(float db);
  // 20 log10(gain), -infinity for 0.
  static float GainToDecibels(float gain);
};

// A mixer field in scene data ("myMixer": "main"): there is one mixer.
template <>
struct FieldTraits<AudioMixer> {
  static void load(AudioMixer&, const json& j, LoadContext& ctx) {
    if (!j.is_null() && !(j.is_string() && (j.get<std::string>() == "main" || j.get<std::string>().empty())))
      ctx.fail("expected \"main\" (the game's one audio mixer)");
  }
  static json dump(const AudioMixer&) { return "main"; }
};

// Plays the sources through SDL2_mixer when there is a device, and keeps
// the mixer levels. Frames run fast-forward (a run continued from its
// journal) start no sound; the music they started plays once they end.
// Adds the "mixer" section to the state dump.
class AudioSystem : public System {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  void AfterLateTicks() override;

  bool hasDevice() const { return device_; }
  // Every channel is paused while the game is away from the player.
  bool held() const { return held_; }
  void SetLevel(const std::string& parameter, float db);
  float GetLevel(const std::string& parameter) const;

  struct ClipInfo {
    float seconds = 0;
    void* chunk = nullptr;     // Mix_Chunk when there is a device
  };
  // Reads (once) the WAV file of an asset path; DataError when missing or bad.
  const ClipInfo& Clip(const std::string& path);

  static AudioSystem* Current();
  // The device volume (0..128) a source plays at now; -1 when it is not
  // audible (no device, not started, ended or stopped).
  int audibleVolume(const AudioSource& s) const;

  // Used by AudioSource.
  void Start(AudioSource& s);
  void Halt(AudioSource& s);

 private:
  int Volume(const AudioSource& s) const;  // 0..128
  // Looping sources (the music) started while frames ran fast-forward,
  // silent then; once the fast-forward ends they are started for real, as
  // they would have been playing.
  std::vector<AudioSource*> unheard_;

  bool device_ = false;
  bool held_ = false;
  float music_ = 0, sfx_ = 0;
  std::map<std::string, ClipInfo> clips_;
  std::vector<AudioSource*> channels_;  // owner of each mixer channel
  std::vector<std::string> warned_;
};

// Parses a RIFF WAV header; returns the duration in seconds or throws
// DataError naming `name`.
float WavDuration(const std::string& bytes, const std::string& name);

}  // namespace fh
