// Sections, each opening with a "// ---- " line:
//   Building blocks  table sine, noise, filter, wavetable voices, fades, bells
//   The music        chords, the melody's walk, pad, bass, melody, percussion
//   The effects      tap, whoosh, sand, win, lose, slot lid, praise
//   The bank         the music's mix and every clip by its use, made when first heard

#include "app/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace gf {
namespace {

constexpr float kRate = static_cast<float>(SoundSynth::kSampleRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;
// The effects' lengths.
constexpr float kTapSeconds = 0.14f;
constexpr float kWhooshSeconds = 0.42f;
constexpr float kSandSeconds = 0.5f;
constexpr float kWinSeconds = 1.7f;
constexpr float kLoseSeconds = 1.4f;
constexpr float kSlotTopSeconds = 0.2f;
constexpr float kPriseSeconds = 0.9f;

// ---- Building blocks ------------------------------------------------------

// A sine by table look-up: the music needs tens of millions of samples, and
// std::sin for each would make start-up noticeably slower.
float FastSin(float cycles) {
  static constexpr int kSize = 4096;
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> t{};
    for (int i = 0; i <= kSize; ++i) t[static_cast<size_t>(i)] = std::sin(kTwoPi * i / kSize);
    return t;
  }();
  const float wrapped = cycles - std::floor(cycles);
  const float at = wrapped * kSize;
  const int i = std::min(static_cast<int>(at), kSize - 1);
  const float frac = at - static_cast<float>(i);
  return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * frac;
}

float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

int Samples(float seconds, float rate = kRate) { return static_cast<int>(std::lround(seconds * rate)); }

// The synth's own noise and choices: a small fixed-seed generator.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float Unit() { return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24); }  // [0, 1)
  float Signed() { return Unit() * 2 - 1; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

// A two-pole state-variable filter: enough to shape noise into whooshes and
// rustles.
class Filter {
 public:
  explicit Filter(float damping = 1.0f) : damping_(damping) {}
  void Step(float in, float cutoffHz) {
    const float f = 2 * std::sin(kPi * std::min(cutoffHz, kRate / 6) / kRate);
    low_ += f * band_;
    high_ = in - low_ - damping_ * band_;
    band_ += f * high_;
  }
  float Low() const { return low_; }
  float Band() const { return band_; }
  float High() const { return high_; }

 private:
  float damping_;
  float low_ = 0, band_ = 0, high_ = 0;
};

// Adds `length` samples of `voice()`, called once per sample in order, from
// `start` on, wrapping round the buffer's end: a tail that runs past the end
// of a loop sounds at its beginning, so the loop has no seam.
template <class Voice>
void AddWrapped(std::vector<float>& buffer, int start, int length, Voice&& voice) {
  const size_t size = buffer.size();
  size_t at = static_cast<size_t>(start) % size;
  for (int k = 0; k < length; ++k) {
    buffer[at] += voice();
    if (++at == size) at = 0;
  }
}

// One cycle of a tone made of harmonics, read by phase (in cycles).
class Wavetable {
 public:
  explicit Wavetable(std::initializer_list<float> harmonics) {
    for (int i = 0; i <= kSize; ++i) {
      float v = 0;
      int n = 1;
      for (float level : harmonics) v += level * std::sin(kTwoPi * static_cast<float>(n++ * i) / kSize);
      table_[static_cast<size_t>(i)] = v;
    }
  }
  float At(float phase) const {
    const float at = phase * kSize;
    const int i = std::min(static_cast<int>(at), kSize - 1);
    const float frac = at - static_cast<float>(i);
    const float a = table_[static_cast<size_t>(i)];
    return a + (table_[static_cast<size_t>(i) + 1] - a) * frac;
  }

 private:
  static constexpr int kSize = 2048;
  std::array<float, kSize + 1> table_{};
};

// A running oscillator over a wavetable: the music's voices step through
// millions of samples, so they keep a phase rather than recompute one.
class Oscillator {
 public:
  Oscillator(const Wavetable& table, float hz, float rate = kRate) : table_(&table), step_(hz / rate) {}
  float Next() {
    const float v = table_->At(phase_);
    phase_ += step_;
    if (phase_ >= 1) phase_ -= 1;
    return v;
  }

 private:
  const Wavetable* table_;
  float step_;
  float phase_ = 0;
};

// An exponential fall with this time constant, one sample at a time.
class Decay {
 public:
  explicit Decay(float seconds, float rate = kRate) : factor_(std::exp(-1.0f / (seconds * rate))) {}
  float Next() {
    const float v = level_;
    level_ *= factor_;
    return v;
  }

 private:
  float factor_;
  float level_ = 1;
};

const Wavetable& Sine() {
  static const Wavetable table{1.0f};
  return table;
}

// A short fade in and out so that no clip starts or stops with a click.
void FadeEdges(std::vector<float>& samples, float fadeIn, float fadeOut) {
  const int in = std::min(Samples(fadeIn), static_cast<int>(samples.size()));
  const int out = std::min(Samples(fadeOut), static_cast<int>(samples.size()));
  for (int i = 0; i < in; ++i) samples[static_cast<size_t>(i)] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) samples[samples.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / out;
}

void Normalise(std::vector<float>& samples, float peak) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  if (loudest <= 0) return;
  const float gain = peak / loudest;
  for (float& s : samples) s *= gain;
}

std::vector<float> Finish(std::vector<float> samples, float peak) {
  FadeEdges(samples, 0.002f, 0.02f);
  Normalise(samples, peak);
  return samples;
}

// A struck, bell-like tone: a sine with a quickly fading overtone, the
// game's signature timbre (the melody, the win and the praise use it).
float Bell(float hz, float t, float decay, float overtone = 2.0f, float overtoneLevel = 0.25f) {
  const float attack = std::min(1.0f, t / 0.004f);
  return attack * (FastSin(hz * t) * std::exp(-t / decay) +
                   overtoneLevel * FastSin(hz * overtone * t) * std::exp(-t / (decay * 0.3f)));
}

// A cheap, smooth stand-in for tanh over the range the mix uses.
float SoftClip(float x) { return x * (27 + x * x) / (27 + 9 * x * x); }

// ---- The music ------------------------------------------------------------

struct Chord {
  int bass;                // MIDI note of the bass's root
  std::array<int, 4> pad;  // the pad's close voicing, moving little from chord to chord
};

// MIDI note numbers: 60 is middle C.
constexpr Chord kCmaj7{48, {60, 64, 67, 71}};
constexpr Chord kAm7{45, {60, 64, 67, 69}};
constexpr Chord kFmaj7{41, {60, 64, 65, 69}};
constexpr Chord kG6{43, {59, 62, 64, 67}};
constexpr Chord kEm7{40, {62, 64, 67, 71}};
constexpr Chord kDm7{50, {60, 62, 65, 69}};
constexpr Chord kGsus4{43, {60, 62, 65, 67}};

// One chord a bar; bar 16 leads back to bar 1.
constexpr std::array<Chord, SoundSynth::kMusicBars> kProgression{
    kCmaj7, kAm7, kFmaj7, kG6, kCmaj7, kEm7, kFmaj7, kGsus4,
    kAm7,   kFmaj7, kCmaj7, kG6, kAm7, kDm7, kFmaj7, kG6};

// The melody's notes: the C major pentatonic from G4 to C6.
constexpr std::array<int, 9> kPentatonic{67, 69, 72, 74, 76, 79, 81, 84, 86};

struct MelodyNote {
  int onset;   // in eighths from the phrase's start
  int length;  // in eighths
};
using Rhythm = std::vector<MelodyNote>;

// Two-bar rhythms (16 eighths each), each with room to breathe.
const std::array<Rhythm, 4>& Rhythms() {
  static const std::array<Rhythm, 4> rhythms{
      Rhythm{{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 4}, {10, 2}, {12, 4}},
      Rhythm{{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
      Rhythm{{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
      Rhythm{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 8}},  // the closing phrase
  };
  return rhythms;
}

bool IsChordTone(int note, const Chord& chord) {
  for (int p : chord.pad)
    if ((note - p) % 12 == 0) return true;
  return (note - chord.bass) % 12 == 0;
}

// A gentle random walk over the pentatonic scale that lands on chord tones
// on the beat; phrase shapes repeat so the ear finds its way.
std::vector<std::pair<MelodyNote, int>> ComposeMelody() {
  static constexpr std::array<int, 8> kPhraseRhythm{0, 1, 0, 2, 1, 0, 2, 3};
  Noise choices(0x5eed1234u);
  std::vector<std::pair<MelodyNote, int>> notes;  // note in whole-loop eighths, MIDI pitch
  int degree = 4;  // E5
  for (int phrase = 0; phrase < 8; ++phrase) {
    const Rhythm& rhythm = Rhythms()[static_cast<size_t>(kPhraseRhythm[static_cast<size_t>(phrase)])];
    for (const MelodyNote& n : rhythm) {
      const int onset = phrase * 16 + n.onset;
      const Chord& chord = kProgression[static_cast<size_t>(onset / 8)];
      const int step = choices.Below(5) - 2;  // -2..2 degrees
      degree = std::clamp(degree + step, 1, static_cast<int>(kPentatonic.size()) - 2);
      const bool onBeat = onset % 2 == 0;
      if (onBeat) {
        // Nudge to the nearest chord tone.
        for (int d = 0; d < 3 && !IsChordTone(kPentatonic[static_cast<size_t>(degree)], chord); ++d)
          degree += degree > 4 ? -1 : 1;
      }
      notes.push_back({{onset, n.length}, kPentatonic[static_cast<size_t>(degree)]});
    }
  }
  // The loop's last note rests on D, which leans back into the first chord.
  notes.back().second = 74;
  return notes;
}

// A linear rise over `attack` samples, a hold until `hold`, then a linear
// fall over `release` samples, squared for a softer ending.
float Swell(int k, int attack, int hold, int release) {
  if (k < attack) return static_cast<float>(k) / static_cast<float>(attack);
  if (k < hold) return 1;
  const float left = std::max(0.0f, 1 - static_cast<float>(k - hold) / static_cast<float>(release));
  return left * left;
}

// The pad, the bass and the melody hold no high partials, so they are drawn
// at a quarter of the rate and blended up: the music is ready much sooner.
// Only the shaker needs the full rate.
constexpr int kLowRateDivisor = 4;
constexpr float kLowRate = kRate / kLowRateDivisor;

void AddPad(std::vector<float>& low) {
  static const Wavetable warm{1.0f, 0.15f, 0.04f};
  const int bar = SoundSynth::kSamplesPerBeat * SoundSynth::kBeatsPerBar / kLowRateDivisor;
  const int attack = Samples(0.45f, kLowRate), release = Samples(0.9f, kLowRate);
  constexpr float kLevel = 0.07f;
  for (int b = 0; b < SoundSynth::kMusicBars; ++b) {
    for (int note : kProgression[static_cast<size_t>(b)].pad) {
      const float hz = MidiToHz(static_cast<float>(note));
      // Two voices a few cents apart give the pad its slow shimmer.
      Oscillator flat(warm, hz * 0.9977f, kLowRate), sharp(warm, hz * 1.0023f, kLowRate);
      int k = 0;
      AddWrapped(low, b * bar, bar + release, [&] {
        return kLevel * Swell(k++, attack, bar, release) * (flat.Next() + sharp.Next());
      });
    }
  }
}

void AddBass(std::vector<float>& low) {
  static const Wavetable round{1.0f, 0.35f, 0.1f};
  const int beat = SoundSynth::kSamplesPerBeat / kLowRateDivisor;
  struct Hit {
    float beat, beats;
    int interval;  // semitones above the root
  };
  // The root, the fifth, and the octave leading into the next bar.
  static constexpr std::array<Hit, 3> kPattern{{{0, 2, 0}, {2, 1.5f, 7}, {3.5f, 0.5f, 12}}};
  const int attack = Samples(0.012f, kLowRate), release = Samples(0.08f, kLowRate);
  for (int b = 0; b < SoundSynth::kMusicBars; ++b) {
    const int root = kProgression[static_cast<size_t>(b)].bass;
    for (const Hit& hit : kPattern) {
      const int length = static_cast<int>(hit.beats * static_cast<float>(beat));
      const int start = b * 4 * beat + static_cast<int>(hit.beat * static_cast<float>(beat));
      Oscillator tone(round, MidiToHz(static_cast<float>(root + hit.interval)), kLowRate);
      Decay fall(0.9f, kLowRate);
      int k = 0;
      AddWrapped(low, start, length + release, [&] {
        return 0.2f * Swell(k++, attack, length, release) * fall.Next() * tone.Next();
      });
    }
  }
}

// Adds a low-rate loop into the full-rate mix, blending between its samples
// (and from its last sample back to its first).
void AddUpsampled(std::vector<float>& mix, const std::vector<float>& low) {
  const size_t n = low.size();
  for (size_t i = 0; i < mix.size(); ++i) {
    const size_t at = i / kLowRateDivisor;
    const float frac = static_cast<float>(i % kLowRateDivisor) / kLowRateDivisor;
    mix[i] += low[at] + (low[(at + 1) % n] - low[at]) * frac;
  }
}

void AddMelody(std::vector<float>& low) {
  const int eighth = SoundSynth::kSamplesPerBeat / 2 / kLowRateDivisor;
  std::vector<float> melody(low.size(), 0.0f);
  const int tail = Samples(0.5f, kLowRate);
  const float attackSamples = 0.004f * kLowRate;
  for (const auto& [note, pitch] : ComposeMelody()) {
    const float hz = MidiToHz(static_cast<float>(pitch));
    const int held = note.length * eighth;
    // The bell's voice, as Bell() makes it, kept running.
    Oscillator body(Sine(), hz, kLowRate), shine(Sine(), 2 * hz, kLowRate);
    Decay bodyFall(0.55f, kLowRate), shineFall(0.55f * 0.3f, kLowRate);
    int k = 0;
    AddWrapped(melody, note.onset * eighth, held + tail, [&] {
      const float attack = std::min(1.0f, static_cast<float>(k) / attackSamples);
      const float release = k < held ? 1.0f : 1 - static_cast<float>(k - held) / static_cast<float>(tail);
      ++k;
      return 0.16f * attack * release *
             (body.Next() * bodyFall.Next() + 0.25f * shine.Next() * shineFall.Next());
    });
  }
  // An echo three eighths late (a dotted quarter), twice, softer each time:
  // it fills the rests without crowding the pad.
  const size_t size = low.size();
  const size_t delay = static_cast<size_t>(3 * eighth);
  size_t once = size - delay, twice = size - 2 * delay;  // where each echo reads, wrapping
  for (size_t i = 0; i < size; ++i) {
    low[i] += melody[i] + 0.3f * melody[once] + 0.1f * melody[twice];
    if (++once == size) once = 0;
    if (++twice == size) twice = 0;
  }
}

void AddPercussion(std::vector<float>& mix) {
  const int beat = SoundSynth::kSamplesPerBeat;
  const int beats = SoundSynth::kMusicBars * SoundSynth::kBeatsPerBar;
  Noise noise(0xbadc0ffeu);
  for (int b = 0; b < beats; ++b) {
    // A soft, round kick on beats one and three.
    if (b % 2 == 0)
    {
      int k = 0;
      AddWrapped(mix, b * beat, Samples(0.25f), [&k] {
        const float t = static_cast<float>(k++) / kRate;
        const float cycles = 50 * t + 60 * 0.03f * (1 - std::exp(-t / 0.03f));  // 110 Hz falling to 50
        return 0.16f * std::exp(-t / 0.09f) * FastSin(cycles);
      });
    }
    // A brushed shaker on the off-beat.
    Filter air(0.7f);
    const float accent = b % 2 == 1 ? 1.0f : 0.6f;
    int k = 0;
    AddWrapped(mix, b * beat + beat / 2, Samples(0.06f), [&] {
      const float t = static_cast<float>(k++) / kRate;
      air.Step(noise.Signed(), 7000);
      return 0.05f * accent * std::min(1.0f, t / 0.004f) * std::exp(-t / 0.018f) * air.High();
    });
  }
}

// ---- The effects ----------------------------------------------------------

// A bright, short pluck that drops a little in pitch as it starts.
std::vector<float> Tap(float hz, uint32_t seed) {
  Noise noise(seed);
  std::vector<float> s(static_cast<size_t>(Samples(kTapSeconds)), 0.0f);
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    phase += hz * (1 + 0.5f * std::exp(-t / 0.012f)) / kRate;
    const float body = FastSin(phase) + 0.2f * FastSin(2 * phase);
    const float click = 0.25f * noise.Signed() * std::exp(-t / 0.0015f);
    s[i] = (1 - std::exp(-t / 0.002f)) * std::exp(-t / 0.045f) * body + click;
  }
  return Finish(std::move(s), 0.7f);
}

// A breath of air rising and falling, and a faint glide under it.
std::vector<float> Whoosh() {
  Noise noise(0x0dd5eedu);
  const float length = kWhooshSeconds;
  std::vector<float> s(static_cast<size_t>(Samples(length)), 0.0f);
  Filter band(0.6f);
  float glide = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float shape = std::sin(kPi * t / length);
    band.Step(noise.Signed(), 450 + 2200 * shape * shape);
    glide += (220 + 140 * t / length) / kRate;
    s[i] = shape * shape * (band.Band() + 0.12f * FastSin(glide));
  }
  return Finish(std::move(s), 0.45f);
}

// Grains of sand: hundreds of tiny bursts of filtered noise, thinning out.
std::vector<float> Sand() {
  Noise noise(0x5a4d5a4du);
  const float length = kSandSeconds;
  std::vector<float> s(static_cast<size_t>(Samples(length)), 0.0f);
  for (int g = 0; g < 260; ++g) {
    const float when = length * 0.9f * std::pow(noise.Unit(), 1.7f);
    const int start = Samples(when);
    const int size = Samples(0.0015f + 0.003f * noise.Unit());
    const float level = (0.3f + 0.7f * noise.Unit()) * (1 - when / length);
    for (int k = 0; k < size && start + k < static_cast<int>(s.size()); ++k) {
      const float window = std::sin(kPi * static_cast<float>(k) / static_cast<float>(size));
      s[static_cast<size_t>(start + k)] += level * window * noise.Signed();
    }
  }
  Filter bright(0.9f);
  for (float& v : s) {
    bright.Step(v, 2800);
    v = bright.High() + 0.4f * bright.Band();
  }
  return Finish(std::move(s), 0.4f);
}

std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<size_t>(Samples(seconds)), 0.0f); }

void AddBell(std::vector<float>& s, float at, float midi, float level, float decay, float overtone = 2.0f) {
  const float hz = MidiToHz(midi);
  const int start = Samples(at);
  for (size_t i = static_cast<size_t>(start); i < s.size(); ++i) {
    const float t = static_cast<float>(i - static_cast<size_t>(start)) / kRate;
    s[i] += level * Bell(hz, t, decay, overtone);
  }
}

// A rising arpeggio that opens into a bright chord.
std::vector<float> Win() {
  std::vector<float> s = Silence(kWinSeconds);
  constexpr std::array<int, 4> kRun{72, 76, 79, 84};
  for (size_t i = 0; i < kRun.size(); ++i) AddBell(s, 0.09f * static_cast<float>(i), static_cast<float>(kRun[i]), 0.5f, 0.35f);
  for (int note : {76, 79, 84, 88}) AddBell(s, 0.45f, static_cast<float>(note), 0.3f, 0.8f);
  return Finish(std::move(s), 0.7f);
}

// Three soft steps down, the last one wavering: a sigh, not a buzzer.
std::vector<float> Lose() {
  std::vector<float> s = Silence(kLoseSeconds);
  struct Step {
    float at, length;
    int midi;
    bool waver;
  };
  constexpr std::array<Step, 3> kSteps{{{0, 0.25f, 67, false}, {0.25f, 0.25f, 66, false}, {0.5f, 0.85f, 64, true}}};
  for (const Step& step : kSteps) {
    const float hz = MidiToHz(static_cast<float>(step.midi));
    const int start = Samples(step.at);
    float phase = 0;
    for (size_t i = static_cast<size_t>(start); i < s.size(); ++i) {
      const float t = static_cast<float>(i - static_cast<size_t>(start)) / kRate;
      const float vibrato = step.waver ? 1 + 0.012f * std::sin(kTwoPi * 5.5f * t) : 1.0f;
      phase += hz * vibrato / kRate;
      const float env = std::min(1.0f, t / 0.015f) * std::exp(-t / (step.length * 0.8f)) *
                        (t < step.length ? 1.0f : std::max(0.0f, 1 - (t - step.length) / 0.08f));
      s[i] += env * (FastSin(phase) + 0.4f * FastSin(2 * phase) + 0.15f * FastSin(3 * phase));
    }
  }
  return Finish(std::move(s), 0.6f);
}

// A cap clacking shut: a low knock with a woody click on top.
std::vector<float> SlotTop(float hz, float clickHz) {
  std::vector<float> s = Silence(kSlotTopSeconds);
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    phase += hz * (1 + 1.2f * std::exp(-t / 0.01f)) / kRate;
    s[i] = std::exp(-t / 0.05f) * FastSin(phase) + 0.35f * std::exp(-t / 0.008f) * FastSin(clickHz * t);
  }
  return Finish(std::move(s), 0.65f);
}

// A quick glittering run of three chimes.
std::vector<float> Prise(std::array<int, 3> notes) {
  std::vector<float> s = Silence(kPriseSeconds);
  for (size_t i = 0; i < notes.size(); ++i)
    AddBell(s, 0.07f * static_cast<float>(i), static_cast<float>(notes[i]), 0.45f, 0.3f, 2.76f);
  return Finish(std::move(s), 0.5f);
}

// ---- The bank -------------------------------------------------------

std::vector<float> Music() {
  std::vector<float> mix(static_cast<size_t>(SoundSynth::kMusicSamples), 0.0f);
  std::vector<float> low(static_cast<size_t>(SoundSynth::kMusicSamples / kLowRateDivisor), 0.0f);
  AddPad(low);
  AddBass(low);
  AddMelody(low);
  AddUpsampled(mix, low);
  AddPercussion(mix);
  // A gentle saturation rounds off the loudest moments instead of clipping.
  Normalise(mix, 1.0f);
  const float top = SoftClip(1.2f);
  for (float& v : mix) v = 0.55f * SoftClip(1.2f * v) / top;
  return mix;
}

// Each clip is made the first time it is heard; its length is known before.
AudioClipRef Deferred(const char* name, float seconds, AudioClip::Synth synth) {
  return MakeDeferredAudioClip(name, Samples(seconds), std::move(synth));
}

}  // namespace

AudioClipRef SoundSynth::GameplayMusic() { return MakeDeferredAudioClip("gameplay", kMusicSamples, Music); }

std::vector<AudioClipRef> SoundSynth::TapSounds() {
  // Notes of the music's pentatonic scale, so taps sit in its key.
  std::vector<AudioClipRef> taps;
  const std::array<std::pair<int, uint32_t>, 4> notes{{{72, 11}, {74, 12}, {76, 13}, {79, 14}}};
  for (auto [note, seed] : notes)
    taps.push_back(Deferred("tap", kTapSeconds, [hz = MidiToHz(static_cast<float>(note)), seed = seed] { return Tap(hz, seed); }));
  return taps;
}

AudioClipRef SoundSynth::MoveSound() { return Deferred("move", kWhooshSeconds, Whoosh); }
AudioClipRef SoundSynth::SandSound() { return Deferred("sand", kSandSeconds, Sand); }
AudioClipRef SoundSynth::WinSound() { return Deferred("win", kWinSeconds, Win); }
AudioClipRef SoundSynth::LoseSound() { return Deferred("lose", kLoseSeconds, Lose); }

std::vector<AudioClipRef> SoundSynth::SlotTopSounds() {
  return {Deferred("slotTop", kSlotTopSeconds, [] { return SlotTop(150, 1100); }),
          Deferred("slotTop", kSlotTopSeconds, [] { return SlotTop(185, 1350); })};
}

std::vector<AudioClipRef> SoundSynth::PriseSounds() {
  std::vector<AudioClipRef> prises;
  for (std::array<int, 3> notes : {std::array{88, 91, 96}, std::array{86, 91, 95}, std::array{84, 88, 93}})
    prises.push_back(Deferred("prise", kPriseSeconds, [notes] { return Prise(notes); }));
  return prises;
}

const SoundBank& SoundSynth::SharedBank() {
  static const SoundBank bank = Bank();
  return bank;
}

SoundBank SoundSynth::Bank() {
  return {GameplayMusic(), TapSounds(), MoveSound(), SandSound(), WinSound(), LoseSound(),
          SlotTopSounds(), PriseSounds()};
}

}  // namespace gf
