#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "assets/paint_kit.h"

// A small synthesiser for the catalog sounds: instruments as functions that render one note (mono, with its
// own decay), a stereo track to mix them into, filters, a reverb and a loop maker whose result repeats
// without a click.
namespace assets::synth {

inline constexpr int kRate = 44100;

using Mono = std::vector<float>;

struct Track {
    explicit Track(double seconds = 0) : left(static_cast<size_t>(seconds * kRate) + 1, 0.f), right(left) {}
    explicit Track(size_t frames) : left(frames, 0.f), right(frames, 0.f) {}
    size_t frames() const { return left.size(); }
    // Mixes a note in at a time in seconds (or frames) with a gain and a pan from -1 (left) to 1 (right).
    void mix(const Mono& note, double atSeconds, double gain, double pan = 0);
    void mixAt(const Mono& note, long long atFrame, double gain, double pan = 0);
    void mixStereo(const Track& other, double atSeconds, double gain);
    // Gain and pan that change over the note's own time (seconds), as for something passing by.
    void mixMoving(const Mono& note, double atSeconds, const std::function<double(double)>& gain,
                   const std::function<double(double)>& pan);
    std::vector<float> left;
    std::vector<float> right;
};

double midiToHz(double midi);
int frames(double seconds);

// Envelopes and shaping.
double adsr(double t, double attack, double decay, double sustain, double release, double duration);
void fadeIn(Mono& m, double seconds);
void fadeOut(Mono& m, double seconds);

// Filters (RBJ biquads) applied in place.
enum class FilterKind { LowPass, HighPass, BandPass, Peak };
void biquad(Mono& m, FilterKind kind, double hz, double q, double gainDb = 0);
void biquad(Track& t, FilterKind kind, double hz, double q, double gainDb = 0);

// Melodic instruments. Duration is how long the note is held; the result includes the release.
Mono brass(double hz, double duration, double brightness = 1.0);
Mono strings(double hz, double duration, double attack = 0.25);
Mono violin(double hz, double duration, double glideFromHz = 0);
Mono erhu(double hz, double duration, double glideFromHz = 0);
Mono pluck(double hz, double duration, Rng& rng, double brightness = 0.5, double decay = 0.996);
Mono bell(double hz, double duration);
Mono musicBox(double hz);
Mono marimba(double hz);
Mono piano(double hz, double duration);
Mono organ(double hz, double duration);
Mono accordion(double hz, double duration);
Mono flute(double hz, double duration, Rng& rng);
Mono suona(double hz, double duration, double glideFromHz = 0);
Mono chip(double hz, double duration, double duty = 0.5);
Mono superSaw(double hz, double duration, double cutoff = 4000);
Mono synthBass(double hz, double duration);
Mono voice(double hz, double duration, const QString& vowel, double glideFromHz = 0);
Mono pad(double hz, double duration);

// Percussion.
Mono kick(double punch = 1.0);
Mono snare(Rng& rng, double tone = 1.0);
Mono rimshot(Rng& rng);
Mono hihat(Rng& rng, bool open = false);
Mono clap(Rng& rng);
Mono crash(Rng& rng, double seconds = 2.5);
Mono chineseCymbal(Rng& rng, double seconds = 1.2);
Mono bigDrum(Rng& rng, double hz = 80);
Mono tom(Rng& rng, double hz);
Mono timpani(Rng& rng, double hz, double seconds = 2.0);
Mono woodblock(double hz);
Mono conga(Rng& rng, double hz);
Mono shaker(Rng& rng);
Mono cowbell();
Mono gong(Rng& rng, double hz, double seconds, double bend);  // bend: pitch change over the note, in ratio
Mono tick(Rng& rng);
Mono noiseSweep(Rng& rng, double seconds, double fromHz, double toHz);

// Machines.
Mono engineRoar(Rng& rng, const std::function<double(double)>& firingHz, double seconds);
Mono helicopter(Rng& rng, const std::function<double(double)>& bladeRate, double seconds);
// Sines on frequencies that fit the cycle exactly, so a drone repeats without a seam.
Mono loopDrone(size_t cycleFrames, const std::vector<double>& approximateHz, const std::vector<double>& gains);

// Effects.
void reverb(Track& t, double roomSize, double wet, double damping = 0.4);
void normalize(Track& t, double peakDb);
double peak(const Track& t);

// Renders a pattern for a sample-exact loop: the pattern is played several times in a row (with the same
// random seed each time) through the reverb, and one cycle from the steady middle is kept, so the end
// flows into the start.
Track renderLoop(size_t cycleFrames, std::uint64_t seed, double roomSize, double wet,
                 const std::function<void(Track&, long long offset, Rng& rng)>& pattern);

// 16-bit PCM stereo WAV.
bool writeWav(const Track& t, const QString& path);

}  // namespace assets::synth
