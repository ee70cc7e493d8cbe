#pragma once
// Sound sources and the mixer with its two exposed levels, "music" and "SFX",
// in decibels. Without an audio device (a server, CI) the game plays silent.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

class AudioSource : public Component {
 public:
  std::string clip;            // "sounds/hit.wav"
  float volume = 1;
  bool loop = false;
  bool playOnStart = false;
  std::string group = "SFX";   // mixer group: "music" or "SFX"

  void Play();                 // restarts when already playing
  void Stop();
  bool isPlaying() const;
  int playCount() const { return playCount_; }

  static void Describe(TypeBuilder<AudioSource>& t);
 protected:
  int playCount_ = 0;
};

// The mixer's exposed levels, in decibels (0 dB full, -80 dB silent).
struct AudioMixer {
  static void SetLevel(const std::string& parameter, float decibels);  // "music", "SFX"
  static float GetLevel(const std::string& parameter);
  static float DecibelsToGain(float db);
};

}  // namespace fh
