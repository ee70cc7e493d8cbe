#pragma once
// A tiny deterministic synthesizer for the game's sound effects and music:
// oscillators, noise with a fixed seed, envelopes, simple filters, and a
// 16-bit mono WAV writer. Everything is computed in double precision with
// plain arithmetic and the C math library, so the same source gives the
// same samples on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fh::synth {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;  // samples per second of every generated file

using Buffer = std::vector<double>;

inline size_t Samples(double seconds) { return size_t(std::llround(seconds * kRate)); }
inline double TimeOf(size_t i) { return double(i) / kRate; }

// xorshift32: white noise in -1..1 from a fixed seed.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return double(state) / 2147483648.0 - 1.0;
  }
};

// Oscillators take a phase in cycles (0..1 is one period).
inline double Frac(double x) { return x - std::floor(x); }
inline double Sine(double phase) { return std::sin(2 * kPi * phase); }
inline double Square(double phase, double duty = 0.5) { return Frac(phase) < duty ? 1.0 : -1.0; }
inline double Triangle(double phase) {
  double p = Frac(phase);
  return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}
inline double Saw(double phase) { return 2 * Frac(phase) - 1; }

// A 4-bit-style triangle, as old sound chips made it.
inline double SteppedTriangle(double phase) { return std::round(Triangle(phase) * 7.5) / 7.5; }

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Phase accumulator for swept frequencies.
struct Osc {
  double phase = 0;
  double step(double hz) {
    double p = phase;
    phase += hz / kRate;
    if (phase > 1e6) phase = Frac(phase);
    return p;
  }
};

// Envelopes (t in seconds).
inline double Decay(double t, double tau) { return t < 0 ? 0 : std::exp(-t / tau); }
inline double Attack(double t, double attack) { return t < 0 ? 0 : (t >= attack ? 1 : t / attack); }
// Attack, then exponential decay.
inline double Pluck(double t, double attack, double tau) { return Attack(t, attack) * Decay(t - attack, tau); }
// Linear fade out over the last `fade` seconds of `length`.
inline double FadeOut(double t, double length, double fade) {
  if (t >= length) return 0;
  double left = length - t;
  return left >= fade ? 1 : left / fade;
}
// Raised-cosine bump over 0..length, peaking at `peakAt` (0..1 of length).
inline double Bell(double t, double length, double peakAt = 0.5) {
  if (t <= 0 || t >= length) return 0;
  double u = t / length;
  double v = u < peakAt ? u / peakAt : (1 - u) / (1 - peakAt);
  return 0.5 - 0.5 * std::cos(kPi * v);
}
// Exponential glide from a to b over `length` seconds.
inline double Glide(double t, double length, double a, double b) {
  double u = t <= 0 ? 0 : (t >= length ? 1 : t / length);
  return a * std::pow(b / a, u);
}

// One-pole low-pass and high-pass filters.
struct LowPass {
  double y = 0;
  double run(double x, double cutoffHz) {
    double a = 1 - std::exp(-2 * kPi * cutoffHz / kRate);
    y += a * (x - y);
    return y;
  }
};
struct HighPass {
  LowPass lp;
  double run(double x, double cutoffHz) { return x - lp.run(x, cutoffHz); }
};

// State-variable filter (Chamberlin): band-pass and low-pass with resonance.
struct Svf {
  double low = 0, band = 0;
  double bandpass(double x, double cutoffHz, double q) {
    step(x, cutoffHz, q);
    return band;
  }
  double lowpass(double x, double cutoffHz, double q) {
    step(x, cutoffHz, q);
    return low;
  }
  void step(double x, double cutoffHz, double q) {
    double f = 2 * std::sin(kPi * std::fmin(cutoffHz, kRate / 6.0) / kRate);
    double damp = 1 / q;
    low += f * band;
    double high = x - low - damp * band;
    band += f * high;
  }
};

// Adds src into dst at a start sample; with wrap, what runs past the end
// continues at the start (seamless loops).
inline void Mix(Buffer& dst, const Buffer& src, size_t at, double gain = 1, bool wrap = false) {
  for (size_t i = 0; i < src.size(); ++i) {
    size_t k = at + i;
    if (k >= dst.size()) {
      if (!wrap) break;
      k %= dst.size();
    }
    dst[k] += src[i] * gain;
  }
}

// Scales to the given peak (0..1).
inline void Normalize(Buffer& b, double peak) {
  double m = 0;
  for (double v : b) m = std::fmax(m, std::fabs(v));
  if (m <= 0) return;
  for (double& v : b) v *= peak / m;
}

// Short linear fades at both ends so no file starts or stops with a click.
inline void Declick(Buffer& b, double inSeconds = 0.002, double outSeconds = 0.01) {
  size_t in = std::min(b.size(), Samples(inSeconds)), out = std::min(b.size(), Samples(outSeconds));
  for (size_t i = 0; i < in; ++i) b[i] *= double(i) / double(in);
  for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= double(i) / double(out);
}

inline int16_t ToPcm(double v) {
  if (v > 1) v = 1;
  if (v < -1) v = -1;
  return int16_t(std::lround(v * 32767.0));
}

// A 16-bit mono PCM WAV file.
inline std::string EncodeWav(const Buffer& b) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int k = 0; k < 4; ++k) s.push_back(char((v >> (8 * k)) & 0xFF));
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
  };
  uint32_t dataBytes = uint32_t(b.size() * 2);
  std::string s = "RIFF";
  u32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  u32(s, 16);
  u16(s, 1);  // PCM
  u16(s, 1);  // mono
  u32(s, kRate);
  u32(s, kRate * 2);
  u16(s, 2);
  u16(s, 16);
  s += "data";
  u32(s, dataBytes);
  for (double v : b) u16(s, uint16_t(ToPcm(v)));
  return s;
}

}  // namespace fh::synth
