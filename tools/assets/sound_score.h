#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "assets/sound_synth.h"

// What the catalog's compositions are written with: note names, notes in beats, a player for a line of
// them, a beat grid for loops and the finishing touches every piece gets.
namespace assets::score {

// Every sound peaks at -1.5 dBFS: headroom for the MP3 encoder, and never a clipped sample. The roll
// sounds play on and on under the speaker's voice, so they stay a little lower.
inline constexpr double kPeakDb = -1.5;
inline constexpr double kLoopPeakDb = -3.0;

// Note numbers (MIDI): C4 is middle C.
enum : int {
    C2 = 36,
    D2 = 38,
    E2 = 40,
    F2 = 41,
    G2 = 43,
    A2 = 45,
    B2 = 47,
    C3 = 48,
    D3 = 50,
    E3 = 52,
    F3 = 53,
    Fs3 = 54,
    G3 = 55,
    Gs3 = 56,
    A3 = 57,
    Bb3 = 58,
    B3 = 59,
    C4 = 60,
    D4 = 62,
    E4 = 64,
    F4 = 65,
    Fs4 = 66,
    G4 = 67,
    A4 = 69,
    Bb4 = 70,
    B4 = 71,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    F5 = 77,
    Fs5 = 78,
    G5 = 79,
    A5 = 81,
    B5 = 83,
    C6 = 84,
    D6 = 86,
    E6 = 88,
    G6 = 91,
    C7 = 96,
};

struct Note {
    double beat;
    double length;
    int midi;
    double velocity = 1.0;
};

using Instrument = std::function<synth::Mono(double hz, double seconds)>;

inline double hz(int midi) {
    return synth::midiToHz(midi);
}

// Plays notes given in beats at a tempo, from a start time in seconds.
void play(synth::Track& t, double bpm, const std::vector<Note>& notes, const Instrument& instrument, double gain,
          double pan = 0, double startSeconds = 0);

// The same rhythm a diatonic third lower: the second voice of a brass section.
std::vector<Note> thirdBelow(const std::vector<Note>& notes, const std::vector<int>& scale);

inline const std::vector<int> kMajorC{0, 2, 4, 5, 7, 9, 11};
inline const std::vector<int> kMajorF{0, 2, 4, 5, 7, 9, 10};

// Positions inside one loop cycle, in frames from the cycle's start.
struct Grid {
    long long offset;
    long long beatFrames;
    long long at(double beat) const { return offset + std::llround(beat * static_cast<double>(beatFrames)); }
};

inline long long beatFramesAt(double bpm) {
    return std::llround(60.0 / bpm * synth::kRate);
}

// Reverb, a rumble filter and the common peak level.
void finish(synth::Track& t, double roomSize, double wet);
void fadeTail(synth::Track& t, double seconds);

// Noise that runs on across the loop: each cycle's piece overlaps the next with an equal-power crossfade.
void loopNoise(synth::Track& t, long long offset, size_t cycle, Rng& rng, double gain, synth::FilterKind kind,
               double hzCut, const std::function<double(double)>& level = {});

}  // namespace assets::score
