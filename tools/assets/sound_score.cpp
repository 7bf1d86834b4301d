/*
 * Shared tools for the compositions: a player that renders beat-timed notes through an instrument,
 * a diatonic transposer, the closing signal chain, and noise that joins seamlessly across loop
 * cycles.
 */
#include "assets/sound_score.h"

#include <algorithm>
#include <cmath>

namespace assets::score {

using namespace synth;

void play(Track& t, double bpm, const std::vector<Note>& notes, const Instrument& instrument, double gain, double pan,
          double startSeconds) {
    // At 120 bpm a beat is 0.5 s, so a one-beat note at beat 2 starts 1.0 s after startSeconds and
    // lasts 0.5 s. Its gain is scaled by its velocity.
    const double beat = 60.0 / bpm;
    for (const Note& n : notes) {
        t.mix(instrument(hz(n.midi), n.length * beat), startSeconds + n.beat * beat, gain * n.velocity, pan);
    }
}

std::vector<Note> thirdBelow(const std::vector<Note>& notes, const std::vector<int>& scale) {
    std::vector<Note> out;
    for (Note n : notes) {
        int steps = 0;
        int m = n.midi;
        // Walks down by semitones until two scale tones have been passed, and the double modulo
        // keeps negative pitch classes in 0..11. For E4 (64) in kMajorC, 62 and 60 count, which
        // gives C4.
        while (steps < 2) {
            --m;
            if (std::find(scale.begin(), scale.end(), ((m % 12) + 12) % 12) != scale.end()) {
                ++steps;
            }
        }
        n.midi = m;
        out.push_back(n);
    }
    return out;
}

void finish(Track& t, double roomSize, double wet) {
    if (wet > 0) {
        reverb(t, roomSize, wet);
    }
    // Reverb comes first, then a 28 Hz high-pass, so that the final peak set by normalize is what
    // is kept.
    biquad(t, FilterKind::HighPass, 28, 0.7);
    normalize(t, kPeakDb);
}

void fadeTail(Track& t, double seconds) {
    fadeOut(t.left, seconds);
    fadeOut(t.right, seconds);
}

void loopNoise(Track& t, long long offset, size_t cycle, Rng& rng, double gain, FilterKind kind, double hzCut,
               const std::function<double(double)>& level) {
    // Each piece is 0.05 s longer than the cycle, with sine-shaped ends. It starts half the
    // overlap early, so it crossfades with the neighbouring cycles' pieces.
    const size_t overlap = static_cast<size_t>(kRate * 0.05);
    Mono n(cycle + overlap);
    for (size_t i = 0; i < n.size(); ++i) {
        n[i] = static_cast<float>(rng.range(-1, 1));
    }
    biquad(n, kind, hzCut, 0.7);
    for (size_t i = 0; i < overlap; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(overlap);
        n[i] *= static_cast<float>(std::sin(x * M_PI / 2));
        n[n.size() - 1 - i] *= static_cast<float>(std::sin(x * M_PI / 2));
    }
    if (level) {
        for (size_t i = 0; i < n.size(); ++i) {
            n[i] *= static_cast<float>(level(static_cast<double>(i % cycle) / static_cast<double>(cycle)));
        }
    }
    t.mixAt(n, offset - static_cast<long long>(overlap / 2), gain, 0);
}

}  // namespace assets::score
