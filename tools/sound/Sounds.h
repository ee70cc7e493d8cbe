/*
 * Computes each effect and the music loop as a buffer of samples and turns an entry of the sound
 * list into WAV data. A sound function creates its own noise, filters and oscillators, and Render
 * then calls its lambda once per sample, so the state of these parts carries from one sample to
 * the next but not from one sound to another. Levels inside a sound only set the balance of its
 * layers, since MakeWav scales the result to the peak in the list. The music is built from many
 * small renders mixed into one long buffer.
 */
#pragma once
// The game's sounds, made from code: every effect a sound source plays and
// the music loop. Each sound has a fixed noise seed, so the files come out
// the same on every run. tools/sound/make_sounds.sh writes them to
// assets/sounds/.
#include <functional>
#include <string>
#include <vector>

#include "tools/sound/Synth.h"

namespace fh::synth {

// Calls f exactly once per sample, in rising time. The lambdas advance noise, filters and
// oscillators on each call, so skipping, repeating or reordering calls would change the sound.
template <class F>
Buffer Render(double seconds, F f) {
  Buffer b(Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) b[i] = f(TimeOf(i));
  return b;
}

// A short metallic tone: inharmonic partials with a fast decay.
inline double Tink(double t, double baseHz, double tau) {
  // Silence before zero lets a caller delay the tone by shifting t: Tink(t - 0.1, ...) starts at
  // 0.1 s.
  if (t < 0) return 0;
  // For a base of 1000 Hz the partials lie at 1000, 1483 and 1932 Hz. None is a whole multiple of
  // the base, which is what makes the tone metallic.
  return (Sine(t * baseHz) + 0.6 * Sine(t * baseHz * 1.483) + 0.35 * Sine(t * baseHz * 1.932)) * Decay(t, tau);
}

// ---- weapons ----

inline Buffer SwordSwing() {
  Noise n(101);
  Svf f;
  const double len = 0.28;
  return Render(len, [&](double t) {
    // Cutoff and loudness both follow a bell over the same length, so the noise brightens as it
    // swells: 500 Hz where the bell is 0, 3100 Hz where it is 1.
    double cutoff = 500 + 2600 * Bell(t, len, 0.4);
    return f.bandpass(n.next(), cutoff, 2.2) * Bell(t, len, 0.35);
  });
}

inline Buffer SpearThrust() {
  Noise n(102);
  Svf f;
  const double len = 0.24;
  return Render(len, [&](double t) {
    double whoosh = f.bandpass(n.next(), Glide(t, 0.12, 900, 2800), 2.5) * Pluck(t, 0.025, 0.06);
    return whoosh + 0.25 * Tink(t - 0.1, 2300, 0.025);
  });
}

inline Buffer WandCast() {
  Noise n(103);
  Svf sparkle;
  Osc a, b;
  const double len = 0.6;
  const double notes[] = {NoteHz(88), NoteHz(92), NoteHz(95), NoteHz(100)};  // E6 G#6 B6 E7
  return Render(len, [&](double t) {
    double vib = 1 + 0.012 * Sine(t * 7);
    double hz = Glide(t, 0.35, 620, 1240) * vib;
    // The pitch glides, so each oscillator adds up its phase sample by sample. Sine(t * hz) with a
    // changing hz would jump in phase, worse as t grows. The second voice runs at 1.5 times the
    // first, a fifth above it, and needs its own phase.
    double body = (Sine(a.step(hz)) + 0.4 * Triangle(b.step(hz * 1.5))) * Pluck(t, 0.02, 0.22);
    double chimes = 0;
    // The chimes enter 0.05 s apart and ring over each other. Their pitches are fixed, so time
    // multiplied by frequency is enough for the phase.
    for (int k = 0; k < 4; ++k) {
      double tk = t - 0.05 * k;
      if (tk >= 0) chimes += Sine(tk * notes[k]) * Decay(tk, 0.09);
    }
    double air = sparkle.bandpass(n.next(), 6500, 3) * Decay(t, 0.2) * 0.5;
    return (0.6 * body + 0.35 * chimes + air) * FadeOut(t, len, 0.1);
  });
}

inline Buffer GunShot() {
  Noise n(104);
  Svf f;
  Osc thump;
  const double len = 0.32;
  return Render(len, [&](double t) {
    double crack = f.lowpass(n.next(), Glide(t, 0.2, 5000, 500), 0.9) * Decay(t, 0.045);
    double low = Sine(thump.step(Glide(t, 0.12, 170, 45))) * Decay(t, 0.07);
    // A constant step during the first 2 ms, which gives the shot a hard edge ahead of the
    // filtered noise.
    double click = t < 0.002 ? 1 : 0;
    return 0.9 * crack + 0.8 * low + 0.3 * click;
  });
}

inline Buffer CasingDrop() {
  const double len = 0.36;
  // Four bounces of the casing: the gaps shrink from 0.11 to 0.08 to 0.05 s, the gains fall, and
  // the pitch drops by 62 Hz each time, from 3100 to 2914.
  const double at[] = {0.0, 0.11, 0.19, 0.24};
  const double gain[] = {1.0, 0.55, 0.3, 0.15};
  return Render(len, [&](double t) {
    double v = 0;
    for (int k = 0; k < 4; ++k) v += gain[k] * Tink(t - at[k], 3100 * (1 - 0.02 * k), 0.022);
    return v;
  });
}

inline Buffer GunThrow() {
  Noise n(106);
  Svf f;
  const double len = 0.42;
  return Render(len, [&](double t) {
    // Swings the loudness between 0.1 and 1.0 eighteen times a second, heard as the gun turning
    // over.
    double spin = 0.55 + 0.45 * Sine(t * 18);
    return f.bandpass(n.next(), 650 + 500 * Bell(t, len, 0.5), 3) * Bell(t, len, 0.5) * spin;
  });
}

inline Buffer GunReload() {
  Noise n(107);
  HighPass hp;
  Svf slide;
  const double len = 0.42;
  return Render(len, [&](double t) {
    // Drawn once and shared by both filters; a second next() call would use up the noise twice as
    // fast and change the result.
    double x = n.next();
    double clicks = hp.run(x, 2000) * (Decay(t, 0.008) + 1.3 * Decay(t - 0.27, 0.012)) +
                    0.5 * Tink(t, 1800, 0.012) + 0.6 * Tink(t - 0.27, 1150, 0.018) +
                    0.5 * Sine((t - 0.27) * 300) * Decay(t - 0.27, 0.03);
    // The slide noise sounds only from 0.06 to 0.24 s, between the clicks at 0 and 0.27 s. The
    // bell is shifted to start at 0.06 and lasts just those 0.18 s.
    double slideGate = (t > 0.06 && t < 0.24) ? Bell(t - 0.06, 0.18) : 0;
    return clicks + 0.35 * slide.bandpass(x, 1500, 2) * slideGate;
  });
}

inline Buffer Explosion() {
  Noise n(108);
  Svf rumble;
  Osc thump;
  const double len = 1.2;
  return Render(len, [&](double t) {
    double x = n.next();
    double body = rumble.lowpass(x, Glide(t, 1.0, 2600, 110), 0.8) * Attack(t, 0.004) * Decay(t, 0.32);
    double boom = Sine(thump.step(Glide(t, 0.45, 95, 28))) * Decay(t, 0.28);
    // Only noise samples above 0.985 count, each as a full spike, so this adds scattered specks
    // instead of a steady hiss.
    double crackle = (x > 0.985 ? 1.0 : 0.0) * Decay(t, 0.18);
    return (1.1 * body + 0.9 * boom + 0.4 * crackle) * FadeOut(t, len, 0.25);
  });
}

// ---- enemies ----

inline Buffer EnemyHit() {
  Noise n(109);
  LowPass lp;
  Osc o;
  const double len = 0.16;
  return Render(len, [&](double t) {
    double tone = Square(o.step(Glide(t, 0.12, 260, 110))) * Decay(t, 0.05);
    return lp.run(0.6 * tone + 0.6 * n.next() * Decay(t, 0.015), 3000);
  });
}

inline Buffer EnemyDeath() {
  Noise n(110);
  // One filter for each signal: a filter remembers its past input, so running tone and dust
  // through the same one in turn would mix them.
  LowPass lpTone, lpNoise;
  Osc o;
  const double len = 0.58;
  return Render(len, [&](double t) {
    double trem = 0.7 + 0.3 * Square(t * 28);
    double tone = Square(o.step(Glide(t, 0.5, 520, 70)), 0.25) * Decay(t, 0.22) * trem;
    double dust = lpNoise.run(n.next(), 1200) * Decay(t, 0.12);
    return lpTone.run(0.55 * tone, 3500) + 0.7 * dust;
  });
}

inline Buffer EnemyShoot() {
  LowPass lp;
  Osc o;
  const double len = 0.2;
  return Render(len, [&](double t) {
    return lp.run(Square(o.step(Glide(t, 0.18, 1100, 280))) * Pluck(t, 0.003, 0.07), 4000);
  });
}

// ---- hero and pickups ----

inline Buffer HeroHurt() {
  Noise n(112);
  LowPass lp;
  Osc o;
  const double len = 0.34;
  return Render(len, [&](double t) {
    double hz = Glide(t, 0.3, 330, 150) * (1 + 0.03 * Sine(t * 24));
    double voice = lp.run(Saw(o.step(hz)), 1400) * Pluck(t, 0.006, 0.11);
    // Added after the low-pass, so the short burst at the start keeps the high frequencies that
    // the voice loses.
    return voice + 0.35 * n.next() * Decay(t, 0.01);
  });
}

// Health pickup and purchases: a rising three-note chime.
inline Buffer Pickup() {
  const double len = 0.5;
  const double notes[] = {NoteHz(84), NoteHz(91), NoteHz(96)};  // C6 G6 C7
  return Render(len, [&](double t) {
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      double tk = t - 0.08 * k;
      if (tk >= 0) v += (0.7 * Triangle(tk * notes[k]) + 0.3 * Sine(tk * notes[k] * 2)) * Pluck(tk, 0.003, 0.12);
    }
    return v * FadeOut(t, len, 0.08);
  });
}

inline Buffer Coin() {
  LowPass lp;
  const double len = 0.32;
  return Render(len, [&](double t) {
    // The second note counts its time from 0.07 s, so both its wave and its decay begin there. The
    // shared filter below also rounds off the jump between the notes.
    double v = t < 0.07 ? Square(t * NoteHz(83)) : Square((t - 0.07) * NoteHz(88)) * Decay(t - 0.07, 0.1);
    return lp.run(v, 5000) * FadeOut(t, len, 0.04);
  });
}

inline Buffer ChestBreak() {
  Noise n(115);
  Svf crack[4];
  Svf debris;
  Osc thud;
  const double len = 0.52;
  const double at[] = {0.0, 0.03, 0.075, 0.13};
  const double hz[] = {900, 1350, 700, 1100};
  return Render(len, [&](double t) {
    double x = n.next();
    double v = 0;
    // The comparison acts as a factor of 0 or 1 and mutes a crack until its start time. The four
    // filters still run on every sample from the beginning, so each is already settled when its
    // crack is let through.
    for (int k = 0; k < 4; ++k) v += crack[k].bandpass(x, hz[k], 4) * Decay(t - at[k], 0.02) * (t >= at[k]);
    v += 0.8 * Sine(thud.step(Glide(t, 0.15, 150, 60))) * Decay(t, 0.08);
    v += 0.3 * debris.bandpass(x, 2500, 2) * Decay(t - 0.05, 0.15) * (t >= 0.05);
    return v;
  });
}

inline Buffer XpOrb() {
  Osc a, b;
  const double len = 0.2;
  return Render(len, [&](double t) {
    double hz = Glide(t, 0.12, 900, 1800);
    return (Sine(a.step(hz)) + 0.3 * Sine(b.step(hz * 2))) * Pluck(t, 0.002, 0.05);
  });
}

inline Buffer LevelUp() {
  LowPass lp;
  const double len = 1.0;
  const double notes[] = {NoteHz(72), NoteHz(76), NoteHz(79), NoteHz(84)};  // C5 E5 G5 C6
  return Render(len, [&](double t) {
    double v = 0;
    for (int k = 0; k < 4; ++k) {
      double tk = t - 0.08 * k;
      if (tk < 0) continue;
      // The last note rings longer, 0.35 against 0.09, and its vibrato grows in over 0.2 s so that
      // it starts in tune.
      bool last = k == 3;
      double hz = notes[k] * (last ? 1 + 0.006 * Sine(tk * 6) * Attack(tk, 0.2) : 1);
      double env = last ? Pluck(tk, 0.004, 0.35) : Pluck(tk, 0.003, 0.09);
      v += (Square(tk * hz, 0.25) + 0.4 * Sine(tk * hz * 2)) * env;
    }
    return lp.run(v, 6000) * FadeOut(t, len, 0.15);
  });
}

// ---- menus ----

inline Buffer ButtonClick() {
  Noise n(118);
  HighPass hp;
  const double len = 0.07;
  return Render(len, [&](double t) {
    return Sine(t * 1400) * Decay(t, 0.012) + 0.3 * hp.run(n.next(), 3000) * Decay(t, 0.003);
  });
}

// ---- boss ----

inline Buffer BossRoar() {
  Noise n(119);
  Svf formant, breath;
  LowPass wobble;
  Osc a, b;
  const double len = 1.3;
  return Render(len, [&](double t) {
    double x = n.next();
    // Noise filtered at 30 Hz becomes a slow random wander on top of the regular sway. Both saws
    // are multiplied by the same drift, so the interval between them stays constant.
    double drift = 1 + 0.08 * Sine(t * 5.5) + 0.05 * wobble.run(x, 30);
    double voice = Saw(a.step(75 * drift)) + 0.7 * Saw(b.step(112 * drift));
    double shaped = formant.lowpass(voice, 300 + 900 * Bell(t, len, 0.3), 4);
    double air = breath.bandpass(x, 600, 1.5) * 0.5;
    // A power below 1 lifts the middle of the bell: 0.5 becomes about 0.62, so the roar stays loud
    // for longer. The bell must not be negative, or pow gives NaN.
    return (0.8 * shaped + air) * std::pow(Bell(t, len, 0.3), 0.7);
  });
}

inline Buffer BossAttack() {
  Noise n(120);
  Svf whoosh, impact;
  Osc thud;
  const double len = 0.52;
  return Render(len, [&](double t) {
    double x = n.next();
    double swing = whoosh.bandpass(x, Glide(t, 0.22, 400, 1500), 2) * Bell(t, 0.25, 0.6);
    // The hit starts at 0.22 s, where the pitch sweep of the swing ends. Before that neither thud
    // nor impact is stepped, so both start fresh with the hit.
    double ti = t - 0.22;
    double hit = ti < 0 ? 0
                        : Sine(thud.step(Glide(ti, 0.2, 120, 40))) * Decay(ti, 0.1) +
                              0.8 * impact.lowpass(x, 800, 0.8) * Decay(ti, 0.06);
    return 0.8 * swing + hit;
  });
}

inline Buffer BossDeath() {
  Noise n(121);
  Svf voiceFilter, rumble;
  Osc o;
  const double len = 1.8;
  return Render(len, [&](double t) {
    double x = n.next();
    double voice = voiceFilter.lowpass(Saw(o.step(Glide(t, 1.6, 110, 35) * (1 + 0.04 * Sine(t * 7)))),
                                       Glide(t, 1.6, 1200, 200), 3);
    double ground = rumble.lowpass(x, 220, 0.8) * Decay(t, 0.6) * 2.5;
    return (0.8 * voice + ground) * Attack(t, 0.05) * FadeOut(t, len, 0.6);
  });
}

// ---- music: 16 bars in A minor at 150 beats a minute, a seamless loop ----

inline Buffer MusicLoop() {
  const double step = 0.1;  // a sixteenth note
  const int bars = 16;
  // A bar is 1.6 s and the loop 25.6 s. Bar starts are multiples of this whole sample count, so
  // they cannot drift away from the length of the buffer.
  const size_t barSamples = Samples(16 * step);
  Buffer out(barSamples * bars, 0.0);

  // Chords: arpeggio tones and bass root, one per bar.
  struct Chord { int tones[3]; int root; };
  const Chord Am{{69, 72, 76}, 45}, F{{65, 69, 72}, 41}, C{{67, 72, 76}, 48}, G{{67, 71, 74}, 43},
      E{{68, 71, 76}, 40}, Em{{67, 71, 76}, 40};
  const Chord chords[bars] = {Am, F, C, G, Am, F, G, E, F, G, Em, Am, F, G, E, E};

  // Melody in eighth notes: a MIDI note, -1 holds the one before, 0 rests.
  const int melody[bars][8] = {
      {76, -1, 69, 72, 76, 74, 72, 71}, {69, -1, 72, -1, 77, 76, 74, 72}, {76, -1, 79, -1, 76, 74, 72, -1},
      {74, -1, 71, -1, 67, 69, 71, 74}, {76, -1, 81, -1, 79, 76, 72, 76}, {77, -1, 76, 74, 72, -1, 69, 72},
      {74, -1, 79, -1, 77, 76, 74, 71}, {68, -1, 71, -1, 76, -1, -1, 0},  {81, -1, 79, 77, 76, -1, 72, -1},
      {71, -1, 74, 79, 77, 76, 74, -1}, {76, 79, 83, -1, 81, 79, 76, -1}, {81, -1, 76, -1, 72, -1, 69, -1},
      {77, -1, 81, -1, 79, 77, 76, 74}, {74, -1, 71, 74, 79, -1, 77, 76}, {76, -1, 80, -1, 83, -1, 80, -1},
      {76, -1, 74, -1, 72, -1, 71, -1}};

  // Sample position of a sixteenth within a bar: at(2, 4) is 3.2 s plus 0.4 s, so 3.6 s.
  auto at = [&](int bar, int sixteenth) { return size_t(bar) * barSamples + Samples(sixteenth * step); };

  // Lead: square wave, vibrato on long notes, with an echo three sixteenths later.
  Buffer lead(out.size(), 0.0);
  for (int bar = 0; bar < bars; ++bar)
    for (int k = 0; k < 8; ++k) {
      int note = melody[bar][k];
      if (note <= 0) continue;
      // Counts the -1 entries that follow: 76, -1 in the first bar is held for 2 eighths, 0.4 s.
      // The count stops at the bar line, so a -1 at the start of a bar would be silent; every row
      // therefore begins with a note.
      int held = 1;
      for (int j = k + 1; j < 8 && melody[bar][j] == -1; ++j) ++held;
      double dur = held * 2 * step;
      double hz = NoteHz(note);
      Buffer tone = Render(dur, [&](double t) {
        double vib = 1 + 0.005 * Sine(t * 5.5) * Attack(t - 0.15, 0.1);
        // The level settles from full to 0.6 while the note is held, and the fade over the last
        // 0.03 s brings it to silence without a click.
        double env = Attack(t, 0.005) * (0.6 + 0.4 * Decay(t, 0.08)) * FadeOut(t, dur, 0.03);
        return Square(t * hz * vib, 0.25) * env;
      });
      Mix(lead, tone, at(bar, 2 * k), 1, true);
    }
  // The lead has its own buffer so that it can be mixed twice, the second time 0.3 s later and
  // quieter. The shifted copy runs 0.3 s past the end, and in a seamless loop that tail has to
  // sound over the start.
  Mix(out, lead, 0, 0.2, true);
  Mix(out, lead, Samples(3 * step), 0.06, true);

  // Arpeggio: quiet, an octave up, every sixteenth.
  const int arpOrder[4] = {0, 1, 2, 1};
  for (int bar = 0; bar < bars; ++bar)
    for (int s = 0; s < 16; ++s) {
      // Goes up and back through the chord: in A minor the notes are 81, 84, 88, 84, four times a
      // bar.
      double hz = NoteHz(chords[bar].tones[arpOrder[s % 4]] + 12);
      Buffer blip = Render(step, [&](double t) { return Square(t * hz, 0.125) * Pluck(t, 0.002, 0.04); });
      Mix(out, blip, at(bar, s), 0.045, true);
    }

  // Bass: stepped triangle, root-root-octave-root-fifth-root-octave-fifth in eighths.
  const int bassPattern[8] = {0, 0, 12, 0, 7, 0, 12, 7};
  for (int bar = 0; bar < bars; ++bar)
    for (int k = 0; k < 8; ++k) {
      // Over the root 45 the pattern gives 45, 45, 57, 45, 52, 45, 57, 52.
      double hz = NoteHz(chords[bar].root + bassPattern[k]);
      // Nine tenths of an eighth, 0.18 of 0.2 s, which leaves a short gap so repeated notes are
      // heard apart.
      double dur = 2 * step * 0.9;
      Buffer note = Render(dur, [&](double t) {
        return SteppedTriangle(t * hz) * Attack(t, 0.004) * (0.5 + 0.5 * Decay(t, 0.1)) * FadeOut(t, dur, 0.02);
      });
      Mix(out, note, at(bar, 2 * k), 0.34, true);
    }

  // Drums: kick, snare, hats; a snare fill in the last bar leads back to the start.
  Noise n(200);
  // The lambda is called on the spot, so kick holds one finished buffer that is reused at each
  // beat; snare works the same way, while hat stays a function because it is needed with two decay
  // times.
  auto kick = [&] {
    Osc o;
    return Render(0.25, [&](double t) { return Sine(o.step(Glide(t, 0.08, 150, 45))) * Decay(t, 0.1); });
  }();
  auto snare = [&] {
    HighPass hp;
    return Render(0.2, [&](double t) {
      return 0.6 * hp.run(n.next(), 1000) * Decay(t, 0.06) + 0.4 * Triangle(t * 190) * Decay(t, 0.045);
    });
  }();
  auto hat = [&](double tau) {
    HighPass hp;
    return Render(0.12, [&](double t) { return hp.run(n.next(), 6000) * Decay(t, tau); });
  };
  // Snare, closed hat and open hat draw in this order from the one noise source, so changing the
  // order gives each of them different noise.
  Buffer closedHat = hat(0.014), openHat = hat(0.05);
  for (int bar = 0; bar < bars; ++bar) {
    for (int s : {0, 6, 8}) Mix(out, kick, at(bar, s), 0.5, true);
    if (bar % 4 == 3) Mix(out, kick, at(bar, 11), 0.35, true);
    for (int s : {4, 12}) Mix(out, snare, at(bar, s), 0.32, true);
    // The fill follows the snare on sixteenth 12 and grows through gains of 0.2, 0.24 and 0.28.
    if (bar == bars - 1)
      for (int s : {13, 14, 15}) Mix(out, snare, at(bar, s), 0.2 + 0.04 * (s - 13), true);
    for (int s = 0; s < 16; s += 2) Mix(out, s == 14 ? openHat : closedHat, at(bar, s), 0.12, true);
  }

  // Soften the square edges; run the filter over the loop twice so the seam
  // starts from the state at the end of the loop.
  LowPass lp;
  for (double v : out) lp.run(v, 4500);
  for (double& v : out) v = lp.run(v, 4500);
  return out;
}

// ---- the list of files ----

struct SoundFile {
  const char* file;  // under assets/sounds/
  std::function<Buffer()> make;
  double peak;       // loudness balance between the effects
  // On by default, so the effects leave it out. The music loop is the only entry to turn it off,
  // as its end must run straight on into its start.
  bool declick = true;
};

// Stores the sound functions without calling them, so nothing is rendered until make is called;
// each call builds a new list.
inline std::vector<SoundFile> SoundBank() {
  return {
      {"sword_swing.wav", SwordSwing, 0.8},   {"spear_thrust.wav", SpearThrust, 0.8},
      {"wand_cast.wav", WandCast, 0.7},       {"gun_shot.wav", GunShot, 0.85},
      {"casing_drop.wav", CasingDrop, 0.45},  {"gun_throw.wav", GunThrow, 0.7},
      {"gun_reload.wav", GunReload, 0.7},     {"explosion.wav", Explosion, 0.95},
      {"enemy_hit.wav", EnemyHit, 0.75},      {"enemy_death.wav", EnemyDeath, 0.8},
      {"enemy_shoot.wav", EnemyShoot, 0.6},   {"hero_hurt.wav", HeroHurt, 0.85},
      {"pickup.wav", Pickup, 0.7},            {"coin.wav", Coin, 0.55},
      {"chest_break.wav", ChestBreak, 0.85},  {"xp_orb.wav", XpOrb, 0.5},
      {"level_up.wav", LevelUp, 0.7},         {"button_click.wav", ButtonClick, 0.5},
      {"boss_roar.wav", BossRoar, 0.95},      {"boss_attack.wav", BossAttack, 0.9},
      {"boss_death.wav", BossDeath, 0.95},    {"music_loop.wav", MusicLoop, 0.8, false},
  };
}

// The finished file of one sound.
inline std::string MakeWav(const SoundFile& s) {
  Buffer b = s.make();
  Normalize(b, s.peak);
  if (s.declick) Declick(b);
  return EncodeWav(b);
}

}  // namespace fh::synth
