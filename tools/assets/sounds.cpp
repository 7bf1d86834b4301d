#include "assets/sounds.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "assets/sound_synth.h"
#include "store/catalogs.h"

namespace assets {

namespace {

using namespace synth;

// Every sound peaks at -1.5 dBFS: headroom for the MP3 encoder, and never a clipped sample. The roll
// sounds play on and on under the speaker's voice, so they stay a little lower.
constexpr double kPeakDb = -1.5;
constexpr double kLoopPeakDb = -3.0;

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

using Instrument = std::function<Mono(double hz, double seconds)>;

double hz(int midi) {
    return midiToHz(midi);
}

// Plays notes given in beats at a tempo, from a start time in seconds.
void play(Track& t, double bpm, const std::vector<Note>& notes, const Instrument& instrument, double gain,
          double pan = 0, double startSeconds = 0) {
    const double beat = 60.0 / bpm;
    for (const Note& n : notes) {
        t.mix(instrument(hz(n.midi), n.length * beat), startSeconds + n.beat * beat, gain * n.velocity, pan);
    }
}

// The same rhythm a diatonic third lower: the second voice of a brass section.
std::vector<Note> thirdBelow(const std::vector<Note>& notes, const std::vector<int>& scale) {
    std::vector<Note> out;
    for (Note n : notes) {
        int steps = 0;
        int m = n.midi;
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

const std::vector<int> kMajorC{0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMajorF{0, 2, 4, 5, 7, 9, 10};

// Positions inside one loop cycle, in frames from the cycle's start.
struct Grid {
    long long offset;
    long long beatFrames;
    long long at(double beat) const { return offset + std::llround(beat * static_cast<double>(beatFrames)); }
};

long long beatFramesAt(double bpm) {
    return std::llround(60.0 / bpm * kRate);
}

void finish(Track& t, double roomSize, double wet) {
    if (wet > 0) {
        reverb(t, roomSize, wet);
    }
    biquad(t, FilterKind::HighPass, 28, 0.7);
    normalize(t, kPeakDb);
}

void fadeTail(Track& t, double seconds) {
    fadeOut(t.left, seconds);
    fadeOut(t.right, seconds);
}

// Noise that runs on across the loop: each cycle's piece overlaps the next with an equal-power crossfade.
void loopNoise(Track& t, long long offset, size_t cycle, Rng& rng, double gain, FilterKind kind, double hzCut,
               const std::function<double(double)>& level = {}) {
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

// ---------------------------------------------------------------------------------------------------------
// Roll sounds: loops that play while the candidates change.

Track snareRollLoop() {
    const long long beat = beatFramesAt(120);
    return renderLoop(static_cast<size_t>(beat * 4), 11, 0.45, 0.22, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        const int strokes = 48;
        for (int i = 0; i < strokes; ++i) {
            const double vel = 0.5 + (i % 2 == 0 ? 0.08 : 0) + (i % 12 == 0 ? 0.3 : 0) + rng.range(-0.05, 0.05);
            t.mixAt(snare(rng, 0.45), g.at(i * 4.0 / strokes) + static_cast<long long>(rng.range(-40, 40)), vel,
                    i % 2 == 0 ? -0.12 : 0.12);
        }
        for (int b = 0; b < 4; ++b) {
            t.mixAt(kick(0.8), g.at(b), b == 0 ? 0.55 : 0.3, 0);
        }
    });
}

Track bigDrumLoop() {
    const long long beat = beatFramesAt(120);
    return renderLoop(static_cast<size_t>(beat * 4), 12, 0.6, 0.25, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        const int strokes = 20;
        for (int i = 0; i < strokes; ++i) {
            double vel = 0.45 + rng.range(-0.05, 0.05);
            if (i % 10 == 0) {
                vel = 1.0;
            } else if (i % 5 == 0) {
                vel = 0.75;
            }
            t.mixAt(bigDrum(rng, i % 2 == 0 ? 76 : 81), g.at(i * 4.0 / strokes), vel, i % 2 == 0 ? -0.2 : 0.2);
        }
        t.mixAt(chineseCymbal(rng, 0.9), g.at(0), 0.22, 0.3);
        t.mixAt(chineseCymbal(rng, 0.6), g.at(2), 0.14, -0.3);
    });
}

Track timpaniRollLoop() {
    const long long beat = beatFramesAt(120);
    const size_t cycle = static_cast<size_t>(beat * 4);
    return renderLoop(cycle, 13, 0.75, 0.3, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        const int strokes = 28;
        for (int i = 0; i < strokes; ++i) {
            // A slow swell inside the cycle keeps the roll alive without a jump at the seam.
            const double swell = 0.6 + 0.15 * std::sin(2 * M_PI * i / strokes);
            t.mixAt(timpani(rng, hz(D2), 1.6), g.at(i * 4.0 / strokes), swell + rng.range(-0.05, 0.05),
                    i % 2 == 0 ? -0.15 : 0.15);
            t.mixAt(crash(rng, 0.8), g.at(i * 4.0 / strokes + 0.07), 0.035, 0.4);
        }
    });
}

Track rollingLoop() {
    const long long beat = beatFramesAt(120);
    const size_t cycle = static_cast<size_t>(beat * 4);
    return renderLoop(cycle, 14, 0.3, 0.15, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        // A prize wheel's ratchet: quick ticks with a little unevenness, over the hum of the spinning wheel.
        const int ticks = 32;
        for (int i = 0; i < ticks; ++i) {
            const long long swing = (i % 2 == 1) ? beat / 40 : 0;
            t.mixAt(tick(rng), g.at(i * 4.0 / ticks) + swing, 0.7 + (i % 4 == 0 ? 0.25 : 0), 0.1);
            t.mixAt(woodblock(i % 2 == 0 ? 1250 : 1180), g.at(i * 4.0 / ticks) + swing, 0.12, -0.1);
        }
        loopNoise(t, off, cycle, rng, 0.25, FilterKind::LowPass, 380,
                  [](double x) { return 0.7 + 0.3 * std::sin(2 * M_PI * 8 * x); });
        t.mixAt(loopDrone(cycle, {98, 147}, {0.05, 0.03}), off, 1.0, 0);
    });
}

Track suspenseLoop() {
    const double bpm = 120;
    const long long beat = beatFramesAt(bpm);
    const double beatSec = static_cast<double>(beat) / kRate;
    return renderLoop(static_cast<size_t>(beat * 16), 15, 0.7, 0.3, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        const std::array<int, 4> roots{A2 - 12, F2 - 12, D2, E2 - 12};
        const std::array<std::array<int, 3>, 4> chords{{{A3, C4, E4}, {F3, A3, C4}, {D3, F3, A3}, {E3, Gs3, B3}}};
        for (int bar = 0; bar < 4; ++bar) {
            for (int i = 0; i < 8; ++i) {
                const int note = roots[static_cast<size_t>(bar)] + (i == 3 || i == 7 ? 12 : 0);
                t.mixAt(synthBass(hz(note), beatSec * 0.4), g.at(bar * 4 + i * 0.5), i % 2 == 0 ? 0.5 : 0.38, 0);
            }
            for (int n : chords[static_cast<size_t>(bar)]) {
                t.mixAt(strings(hz(n), beatSec * 3.8, 0.3), g.at(bar * 4), 0.12, (n % 3 - 1) * 0.4);
            }
            t.mixAt(timpani(rng, hz(roots[static_cast<size_t>(bar)] + 12), 1.5), g.at(bar * 4), 0.35, 0);
            // A high plucked motif on the chord tones.
            const auto& c = chords[static_cast<size_t>(bar)];
            const std::array<double, 3> at{0.0, 1.5, 2.5};
            for (size_t k = 0; k < 3; ++k) {
                t.mixAt(pluck(hz(c[k] + 24), 1.2, rng, 0.6, 0.995), g.at(bar * 4 + at[k]), 0.16, 0.35);
            }
        }
        for (int i = 0; i < 64; ++i) {
            t.mixAt(hihat(rng), g.at(i * 0.25), i % 2 == 0 ? 0.14 : 0.07, -0.3);
        }
    });
}

Track festiveLoop() {
    const double bpm = 126;
    const long long beat = beatFramesAt(bpm);
    const double beatSec = static_cast<double>(beat) / kRate;
    const std::vector<Note> melody{
        {0, .5, D5},   {.5, .5, E5},   {1, .5, G5},    {1.5, .5, E5},  {2, 1, D5},      {3, .5, B4},
        {3.5, .5, D5}, {4, .5, E5},    {4.5, .5, D5},  {5, .5, B4},    {5.5, .5, A4},   {6, 1, G4},
        {7, .5, A4},   {7.5, .5, B4},  {8, .5, D5},    {8.5, .25, D5}, {8.75, .25, E5}, {9, .5, G5},
        {9.5, .5, A5}, {10, .5, G5},   {10.5, .5, E5}, {11, 1, D5},    {12, .5, E5},    {12.5, .5, G5},
        {13, .5, E5},  {13.5, .5, D5}, {14, .5, B4},   {14.5, .5, A4}, {15, 1, G4},
    };
    return renderLoop(static_cast<size_t>(beat * 16), 16, 0.5, 0.22, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        for (const Note& n : melody) {
            t.mixAt(pluck(hz(n.midi), std::max(0.6, n.length * beatSec * 1.6), rng, 0.75, 0.997), g.at(n.beat), 0.55,
                    0.15);
            if (n.length >= 1) {
                // Pipa tremolo on the long notes.
                for (int k = 1; k < 8; ++k) {
                    t.mixAt(pluck(hz(n.midi), 0.3, rng, 0.6, 0.995), g.at(n.beat + k * 0.125), 0.22, 0.15);
                }
            }
        }
        const std::array<int, 4> bass{G2, E2, G2, D2};
        for (int bar = 0; bar < 4; ++bar) {
            t.mixAt(pluck(hz(bass[static_cast<size_t>(bar)]), 1.2, rng, 0.35, 0.998), g.at(bar * 4), 0.5, -0.2);
            t.mixAt(pluck(hz(bass[static_cast<size_t>(bar)] + 7), 1.0, rng, 0.35, 0.998), g.at(bar * 4 + 2), 0.4, -0.2);
            t.mixAt(chineseCymbal(rng, 0.5), g.at(bar * 4), 0.12, 0.4);
        }
        for (int i = 0; i < 32; ++i) {
            t.mixAt(woodblock(i % 2 == 0 ? 1100 : 880), g.at(i * 0.5), i % 2 == 0 ? 0.25 : 0.15, -0.35);
            t.mixAt(tom(rng, 190), g.at(i * 0.5 + 0.25), i % 4 == 1 ? 0.2 : 0.1, 0.25);
        }
    });
}

Track gameShowLoop() {
    const double bpm = 128;
    const long long beat = beatFramesAt(bpm);
    const double beatSec = static_cast<double>(beat) / kRate;
    return renderLoop(static_cast<size_t>(beat * 16), 17, 0.4, 0.18, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        const std::array<std::array<int, 3>, 4> chords{{{A3, C4, E4}, {F3, A3, C4}, {C4, E4, G4}, {G3, B3, D4}}};
        const std::array<int, 8> shape{0, 1, 2, 3, 4, 5, 4, 2};
        for (int bar = 0; bar < 4; ++bar) {
            const auto& c = chords[static_cast<size_t>(bar)];
            const std::array<int, 6> tones{c[0], c[1], c[2], c[0] + 12, c[1] + 12, c[2] + 12};
            for (int i = 0; i < 16; ++i) {
                const int note = tones[static_cast<size_t>(shape[static_cast<size_t>(i % 8)])];
                t.mixAt(superSaw(hz(note), beatSec * 0.2, 2600 + 1200 * (i % 4 == 0)), g.at(bar * 4 + i * 0.25),
                        i % 4 == 0 ? 0.22 : 0.15, (i % 2 == 0) ? -0.25 : 0.25);
            }
            for (int i = 0; i < 8; ++i) {
                t.mixAt(synthBass(hz(c[0] - 12), beatSec * 0.4), g.at(bar * 4 + i * 0.5), 0.4, 0);
            }
        }
        for (int b = 0; b < 16; ++b) {
            t.mixAt(kick(), g.at(b), 0.7, 0);
            t.mixAt(hihat(rng), g.at(b + 0.5), 0.2, 0.3);
            if (b % 2 == 1) {
                t.mixAt(clap(rng), g.at(b), 0.3, -0.05);
            }
        }
    });
}

Track marimbaLoop() {
    const double bpm = 108;
    const long long beat = beatFramesAt(bpm);
    return renderLoop(static_cast<size_t>(beat * 16), 18, 0.55, 0.25, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        const std::array<std::array<int, 8>, 4> figures{{{C5, E5, G5, E5, A5, G5, E5, D5},
                                                         {A4, C5, E5, C5, G5, E5, D5, C5},
                                                         {F4, A4, C5, A4, D5, C5, A4, G4},
                                                         {G4, D5, G5, D5, A5, G5, D5, E5}}};
        const std::array<int, 4> bass{C3, A2, F2, G2};
        for (int bar = 0; bar < 4; ++bar) {
            for (int i = 0; i < 8; ++i) {
                t.mixAt(marimba(hz(figures[static_cast<size_t>(bar)][static_cast<size_t>(i)])), g.at(bar * 4 + i * 0.5),
                        i % 2 == 0 ? 0.5 : 0.38, (i % 4 - 1.5) * 0.2);
            }
            t.mixAt(marimba(hz(bass[static_cast<size_t>(bar)])), g.at(bar * 4), 0.6, -0.1);
            t.mixAt(marimba(hz(bass[static_cast<size_t>(bar)] + 7)), g.at(bar * 4 + 2), 0.45, -0.1);
        }
        for (int i = 0; i < 64; ++i) {
            t.mixAt(shaker(rng), g.at(i * 0.25), i % 2 == 0 ? 0.22 : 0.12, 0.4);
        }
        for (int b = 0; b < 16; b += 2) {
            t.mixAt(conga(rng, 210), g.at(b + 1.5), 0.3, -0.3);
            t.mixAt(conga(rng, 290), g.at(b + 1.75), 0.22, -0.3);
            t.mixAt(kick(0.6), g.at(b), 0.35, 0);
        }
    });
}

Track gongDrumLoop() {
    const double bpm = 120;
    const long long beat = beatFramesAt(bpm);
    return renderLoop(static_cast<size_t>(beat * 8), 19, 0.55, 0.22, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        // The rhythm of a lion-dance band: drum, cymbals and the small gong answering each other.
        enum Hit { Drum = 1, Cymbal = 2, SmallGong = 4 };
        const std::array<int, 16> steps{
            Drum | Cymbal | SmallGong, 0, SmallGong, SmallGong, Cymbal, Drum,      SmallGong, Drum,
            Drum | Cymbal | SmallGong, 0, SmallGong, Drum,      Cymbal, SmallGong, Cymbal,    SmallGong};
        for (int i = 0; i < 16; ++i) {
            const int s = steps[static_cast<size_t>(i)];
            const double at = i * 0.5;
            if (s & Drum) {
                t.mixAt(bigDrum(rng, 84), g.at(at), s == (Drum | Cymbal | SmallGong) ? 0.9 : 0.6, -0.1);
            }
            if (s & Cymbal) {
                t.mixAt(chineseCymbal(rng, 0.9), g.at(at), 0.32, 0.3);
            }
            if (s & SmallGong) {
                t.mixAt(gong(rng, 620, 0.9, 0.12), g.at(at), 0.22, -0.35);
            }
            t.mixAt(bigDrum(rng, 150), g.at(at + 0.25), 0.12, 0.1);
        }
    });
}

Track heartbeatLoop() {
    const double bpm = 60;
    const long long beat = beatFramesAt(bpm);
    const size_t cycle = static_cast<size_t>(beat * 4);
    return renderLoop(cycle, 20, 0.5, 0.2, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        for (int b = 0; b < 4; ++b) {
            t.mixAt(kick(0.7), g.at(b), 0.75, 0);
            t.mixAt(kick(0.5), g.at(b + 0.28), 0.45, 0);
            t.mixAt(woodblock(2100), g.at(b), 0.12, -0.5);
            t.mixAt(woodblock(1650), g.at(b + 0.5), 0.1, 0.5);
        }
        Mono drone = loopDrone(cycle, {55, 82.5, 110, 164.8}, {0.22, 0.12, 0.08, 0.04});
        for (size_t i = 0; i < drone.size(); ++i) {
            drone[i] *= static_cast<float>(
                0.7 + 0.3 * std::sin(2 * M_PI * static_cast<double>(i) / static_cast<double>(cycle)));
        }
        t.mixAt(drone, off, 1.0, 0);
        (void)rng;
    });
}

Track grooveLoop() {
    const double bpm = 112;
    const long long beat = beatFramesAt(bpm);
    const double beatSec = static_cast<double>(beat) / kRate;
    return renderLoop(static_cast<size_t>(beat * 16), 21, 0.4, 0.18, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        const std::vector<Note> riff{{0, .25, E2},   {.75, .25, E2}, {1.5, .25, G2}, {2, .25, A2},
                                     {2.5, .25, B2}, {3, .25, D3},   {3.5, .25, B2}};
        for (int bar = 0; bar < 4; ++bar) {
            const int shift = bar == 2 ? 5 : 0;  // up a fourth in the third bar
            for (const Note& n : riff) {
                t.mixAt(synthBass(hz(n.midi + shift), beatSec * 0.3), g.at(bar * 4 + n.beat), 0.55, 0);
            }
            const std::array<int, 4> chord =
                bar == 2 ? std::array<int, 4>{A3, C4, E4, G4} : std::array<int, 4>{E3, G3, B3, D4};
            for (double at : {1.5, 3.5}) {
                for (int n : chord) {
                    t.mixAt(piano(hz(n), beatSec * 0.3), g.at(bar * 4 + at), 0.12, 0.2);
                }
            }
        }
        for (int b = 0; b < 16; ++b) {
            const double inBar = b % 4;
            if (inBar == 0 || inBar == 2) {
                t.mixAt(kick(), g.at(b), 0.7, 0);
            }
            if (inBar == 1 || inBar == 3) {
                t.mixAt(snare(rng), g.at(b), 0.45, 0.05);
            }
            if (inBar == 2) {
                t.mixAt(kick(0.7), g.at(b + 0.75), 0.4, 0);
            }
            for (int k = 0; k < 4; ++k) {
                const bool open = inBar == 3 && k == 2;
                t.mixAt(hihat(rng, open), g.at(b + k * 0.25), k % 2 == 0 ? 0.2 : 0.11, 0.3);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------------------
// Result sounds: short pieces for the moment the winners appear.

Track taDa() {
    Track t(3.4);
    Rng rng(31);
    t.mix(brass(hz(G4), 0.1), 0.0, 0.5, 0);
    for (int n : {C4, E4, G4, C5}) {
        t.mix(brass(hz(n), 1.4, 1.2), 0.16, 0.35, (n - G4) * 0.05);
    }
    t.mix(brass(hz(C3), 1.4), 0.16, 0.35, 0);
    t.mix(timpani(rng, hz(C2 + 12), 2.0), 0.16, 0.6, 0);
    t.mix(crash(rng, 2.5), 0.16, 0.3, 0.2);
    const std::array<int, 5> sparkle{C6, E6, G6, C7, G6};
    for (size_t i = 0; i < sparkle.size(); ++i) {
        t.mix(musicBox(hz(sparkle[i])), 0.32 + 0.07 * static_cast<double>(i), 0.22, 0.4 - 0.2 * static_cast<double>(i));
    }
    finish(t, 0.7, 0.3);
    return t;
}

Track fluteJingle() {
    Track t(4.2);
    Rng rng(32);
    const double bpm = 140;
    const std::vector<Note> melody{{0, .5, A5}, {.5, .5, B5},    {1, .5, D6},     {1.5, .5, B5},
                                   {2, .5, A5}, {2.5, .5, Fs5},  {3, .5, E5},     {3.5, .5, Fs5},
                                   {4, .5, A5}, {4.5, .25, Fs5}, {4.75, .25, E5}, {5, 2, D5}};
    for (const Note& n : melody) {
        t.mix(flute(hz(n.midi), n.length * 60 / bpm, rng), n.beat * 60 / bpm, 0.5, 0.1);
    }
    for (int b = 0; b < 6; ++b) {
        const int root = b < 4 ? D3 : A2;
        t.mix(pluck(hz(root), 1.0, rng, 0.4), b * 60 / bpm, 0.45, -0.2);
        t.mix(pluck(hz(root + 7), 0.6, rng, 0.5), (b + 0.5) * 60 / bpm, 0.3, -0.2);
        t.mix(woodblock(b % 2 == 0 ? 1100 : 900), b * 60 / bpm, 0.2, 0.3);
    }
    for (int n : {D3, A3, D4, Fs4}) {
        t.mix(pluck(hz(n), 2.0, rng, 0.5), 5 * 60 / bpm, 0.35, -0.1);
    }
    t.mix(chineseCymbal(rng, 1.4), 5 * 60 / bpm, 0.3, 0.3);
    finish(t, 0.6, 0.28);
    fadeTail(t, 0.4);
    return t;
}

Track pianoStrings() {
    Track t(7.6);
    const double bpm = 92;
    const double e = 30.0 / bpm;  // an eighth
    const std::array<std::array<int, 4>, 4> arps{
        {{C4, E4, G4, C5}, {A3, C4, E4, A4}, {F3, A3, C4, F4}, {G3, B3, D4, G4}}};
    double at = 0;
    for (const auto& a : arps) {
        for (int n : a) {
            t.mix(piano(hz(n), e * 3), at, 0.35, (n - C4) * 0.03);
            at += e;
        }
        t.mix(piano(hz(a[0] - 12), e * 4), at - 4 * e, 0.3, -0.2);
    }
    for (int n : {C3, G3, C4, E4, G4, C5}) {
        t.mix(piano(hz(n), 2.4), at, 0.3, (n - C4) * 0.02);
        t.mix(strings(hz(n), 2.6, 0.5), at - 0.3, 0.1, (n - C4) * 0.03);
    }
    finish(t, 0.75, 0.3);
    fadeTail(t, 0.8);
    return t;
}

Track applause() {
    Track t(5.2);
    Rng rng(34);
    for (int person = 0; person < 60; ++person) {
        const double rate = rng.range(3.6, 5.6);
        const double pan = rng.range(-0.9, 0.9);
        const double centre = rng.range(900, 2600);
        const double loud = rng.range(0.3, 1.0);
        double at = rng.range(0, 0.35);
        while (at < 4.7) {
            Mono c = clap(rng);
            biquad(c, FilterKind::Peak, centre, 1.2, 5);
            // Everyone claps a little less as the applause dies away.
            const double level = std::min(1.0, at / 0.3) * (at > 3.2 ? std::max(0.0, 1.0 - (at - 3.2) / 1.5) : 1.0);
            t.mix(c, at, 0.16 * loud * level, pan);
            at += 1.0 / rate * rng.range(0.9, 1.1);
        }
    }
    // Two whistles from the crowd.
    for (const auto& [start, pan] : {std::pair{0.8, -0.5}, std::pair{2.1, 0.6}}) {
        Mono w(static_cast<size_t>(kRate * 0.45));
        double phase = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(w.size());
            phase += (1700 + 1100 * std::sin(x * M_PI * 0.9)) / kRate;
            w[i] = static_cast<float>(std::sin(2 * M_PI * phase) * std::sin(x * M_PI));
        }
        t.mix(w, start, 0.18, pan);
    }
    finish(t, 0.7, 0.25);
    return t;
}

Track bigGong() {
    Track t(7.5);
    Rng rng(35);
    t.mix(gong(rng, 105, 7.4, -0.035), 0.02, 0.8, -0.1);
    t.mix(gong(rng, 211, 5.0, -0.02), 0.02, 0.25, 0.15);
    finish(t, 0.85, 0.3);
    fadeTail(t, 0.5);
    return t;
}

Track drumRollHit() {
    Track t(4.2);
    Rng rng(36);
    const double rollEnd = 1.6;
    for (double at = 0; at < rollEnd; at += 1.0 / 30) {
        const double crescendo = 0.15 + 0.75 * std::pow(at / rollEnd, 1.6);
        t.mix(snare(rng, 0.4), at + rng.range(-0.002, 0.002), crescendo, rng.range(-0.15, 0.15));
    }
    t.mix(kick(1.2), rollEnd, 0.9, 0);
    t.mix(bigDrum(rng, 70), rollEnd, 0.6, 0);
    t.mix(crash(rng, 2.6), rollEnd, 0.5, 0.25);
    t.mix(crash(rng, 2.2), rollEnd + 0.01, 0.35, -0.25);
    t.mix(snare(rng, 1.0), rollEnd, 0.6, 0);
    finish(t, 0.7, 0.28);
    return t;
}

Track arenaOrgan() {
    Track t(5.4);
    Rng rng(37);
    const double bpm = 132;
    const std::vector<Note> riff{{0, .25, G4},  {.5, .25, C5},  {1, .25, E5},
                                 {1.5, .8, G5}, {2.5, .25, E5}, {3, 1.3, G5}};
    play(
        t, bpm, riff, [](double f, double s) { return organ(f, s); }, 0.4, 0.1);
    play(
        t, bpm, thirdBelow(riff, kMajorC), [](double f, double s) { return organ(f, s); }, 0.25, -0.1);
    const double beat = 60 / bpm;
    for (double b : {4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.25, 7.5}) {
        t.mix(clap(rng), b * beat, 0.45, 0);
        t.mix(clap(rng), b * beat + 0.012, 0.3, -0.4);
        t.mix(clap(rng), b * beat + 0.02, 0.3, 0.4);
        t.mix(kick(), b * beat, 0.4, 0);
    }
    Track crowd = applause();
    t.mixStereo(crowd, 4.4 * beat, 0.35);
    finish(t, 0.8, 0.3);
    fadeTail(t, 0.6);
    return t;
}

Track parisWaltz() {
    const double bpm = 168;
    const double beat = 60 / bpm;
    Track t(24 * beat + 1.4);
    const std::vector<Note> melody{
        {0, 1, B4},    {1, 1, D5},  {2, 1, G5},  {3, 2, Fs5},  {5, 1, E5},     {6, 1, D5},  {7, .5, E5},
        {7.5, .5, D5}, {8, 1, C5},  {9, 3, B4},  {12, 1, C5},  {13, 1, E5},    {14, 1, A5}, {15, 2, G5},
        {17, 1, Fs5},  {18, 1, E5}, {19, 1, D5}, {20, .5, C5}, {20.5, .5, A4}, {21, 3, G4},
    };
    play(
        t, bpm, melody, [](double f, double s) { return accordion(f, s); }, 0.45, 0.15);
    const std::array<std::array<int, 4>, 8> bars{{{G2, G3, B3, D4},
                                                  {D2, Fs3, A3, C4},
                                                  {D2, Fs3, A3, C4},
                                                  {G2, G3, B3, D4},
                                                  {A2, A3, C4, E4},
                                                  {D2, Fs3, A3, D4},
                                                  {D2, Fs3, A3, C4},
                                                  {G2, G3, B3, D4}}};
    for (int bar = 0; bar < 8; ++bar) {
        const auto& c = bars[static_cast<size_t>(bar)];
        t.mix(accordion(hz(c[0]), beat * 0.8), bar * 3 * beat, 0.35, -0.2);
        const int beatsOfChord = bar == 7 ? 1 : 2;
        for (int k = 1; k <= beatsOfChord; ++k) {
            for (size_t n = 1; n < 4; ++n) {
                t.mix(accordion(hz(c[n]), bar == 7 ? beat * 2.5 : beat * 0.45), (bar * 3 + k) * beat, 0.14, -0.1);
            }
        }
    }
    finish(t, 0.6, 0.25);
    fadeTail(t, 0.8);
    return t;
}

Track raceCar() {
    Track t(5.6);
    Rng rng(39);
    // Three gears up, then the car passes the stand.
    auto firing = [](double s) {
        if (s < 1.2) {
            return 110 + 220 * (s / 1.2);
        }
        if (s < 2.4) {
            return 200 + 190 * ((s - 1.2) / 1.2);
        }
        return 240 + 200 * std::min(1.0, (s - 2.4) / 1.6);
    };
    const double pass = 3.3;
    auto doppler = [pass](double s) { return 1.0 + 0.14 * std::tanh((pass - s) * 2.5); };
    Mono engine = engineRoar(
        rng, [&](double s) { return firing(s) * doppler(s); }, 5.5);
    t.mixMoving(
        engine, 0.05, [pass](double s) { return 0.25 + 0.75 / (1.0 + std::pow((s - pass) * 1.6, 2.0)); },
        [pass](double s) { return std::tanh((s - pass) * 1.5); });
    finish(t, 0.5, 0.15);
    fadeTail(t, 0.6);
    return t;
}

Track chipFanfare() {
    Track t(3.4);
    Rng rng(40);
    const double bpm = 150;
    const std::vector<Note> lead{{0, .25, G5},  {.25, .25, G5}, {.5, .5, C6},    {1, .25, B5},   {1.25, .25, A5},
                                 {1.5, .5, G5}, {2, .25, E5},   {2.25, .25, G5}, {2.5, .25, C6}, {2.75, 1.5, E6}};
    play(
        t, bpm, lead, [](double f, double s) { return chip(f, s, 0.25); }, 0.35, 0.1);
    const std::vector<Note> bass{{0, .5, C3},  {.5, .5, G3},    {1, .5, C3},    {1.5, .5, G3},
                                 {2, .25, C3}, {2.25, .25, E3}, {2.5, .25, G3}, {2.75, 1.5, C4}};
    play(
        t, bpm, bass, [](double f, double s) { return chip(f, s, 0.5); }, 0.3, -0.1);
    for (int i = 0; i < 8; ++i) {
        t.mix(hihat(rng), i * 0.5 * 60 / bpm, 0.2, 0);
    }
    t.mix(snare(rng), 2.75 * 60 / bpm, 0.4, 0);
    finish(t, 0.3, 0.12);
    fadeTail(t, 0.3);
    return t;
}

Track eruption() {
    Track t(5.0);
    Rng rng(41);
    const double hit = 1.6;
    t.mix(noiseSweep(rng, hit, 300, 9000), 0, 0.5, 0);
    // A rising chord under the sweep.
    for (int n : {A3, E4, A4}) {
        Mono riser = superSaw(hz(n), hit, 1500);
        for (size_t i = 0; i < riser.size(); ++i) {
            riser[i] *= static_cast<float>(std::pow(static_cast<double>(i) / static_cast<double>(riser.size()), 2.0));
        }
        t.mix(riser, 0, 0.15, 0);
    }
    Mono boom(static_cast<size_t>(kRate * 2.2));
    double phase = 0;
    for (size_t i = 0; i < boom.size(); ++i) {
        const double s = static_cast<double>(i) / kRate;
        phase += (38 + 60 * std::exp(-s / 0.12)) / kRate;
        boom[i] = static_cast<float>(std::sin(2 * M_PI * phase) * std::exp(-s / 0.6));
    }
    t.mix(boom, hit, 0.8, 0);
    t.mix(kick(1.3), hit, 0.7, 0);
    for (int n : {A2, A3, C4, E4, A4}) {
        t.mix(brass(hz(n), 0.5, 1.4), hit, 0.2, (n - A3) * 0.04);
    }
    t.mix(crash(rng, 3.0), hit, 0.45, -0.2);
    t.mix(crash(rng, 3.0), hit + 0.008, 0.45, 0.2);
    t.mix(timpani(rng, hz(A2), 2.5), hit, 0.5, 0);
    finish(t, 0.8, 0.3);
    fadeTail(t, 0.5);
    return t;
}

Track helicopterFlyBy() {
    Track t(7.0);
    Rng rng(42);
    const double pass = 3.6;
    auto doppler = [pass](double s) { return 1.0 + 0.09 * std::tanh((pass - s) * 1.8); };
    Mono rotor = helicopter(
        rng, [&](double s) { return 11.0 * doppler(s); }, 6.9);
    t.mixMoving(
        rotor, 0.05, [pass](double s) { return 0.15 + 0.85 / (1.0 + std::pow((s - pass) * 0.9, 2.0)); },
        [pass](double s) { return std::tanh((s - pass) * 0.8); });
    finish(t, 0.6, 0.2);
    fadeTail(t, 0.5);
    return t;
}

Track latinParty() {
    const double bpm = 124;
    const double beat = 60 / bpm;
    Track t(11 * beat + 2.0);
    Rng rng(43);
    const std::vector<Note> riff{{0, .5, F4},     {.5, .5, A4},  {1, .5, C5},   {1.5, .5, D5}, {2, .5, C5},
                                 {2.5, .5, A4},   {3, 1, C5},    {4, .5, D5},   {4.5, .5, F5}, {5, .5, A5},
                                 {5.5, .5, G5},   {6, .5, F5},   {6.5, .5, D5}, {7, 1, F5},    {8, .25, A5},
                                 {8.25, .25, G5}, {8.5, .5, F5}, {9, 1.5, C6}};
    play(
        t, bpm, riff, [](double f, double s) { return brass(f, s, 1.3); }, 0.35, 0.15);
    play(
        t, bpm, thirdBelow(riff, kMajorF), [](double f, double s) { return brass(f, s, 1.1); }, 0.25, -0.15);
    for (int b = 0; b < 10; ++b) {
        t.mix(cowbell(), b * beat, b % 2 == 0 ? 0.3 : 0.2, 0.3);
        t.mix(kick(), b * beat, b % 2 == 0 ? 0.6 : 0.35, 0);
        for (int k = 0; k < 2; ++k) {
            t.mix(shaker(rng), (b + k * 0.5) * beat, 0.25, -0.4);
        }
        t.mix(conga(rng, 220), (b + 0.5) * beat, 0.35, -0.25);
        t.mix(conga(rng, 300), (b + 0.75) * beat, 0.28, -0.25);
    }
    for (int k = 0; k < 4; ++k) {
        t.mix(tom(rng, 320 - k * 40), (9 + k * 0.25) * beat, 0.45, 0.2 - k * 0.1);
    }
    for (int n : {F3, C4, F4, A4, C5}) {
        t.mix(brass(hz(n), 1.2, 1.3), 10.5 * beat, 0.22, (n - C4) * 0.03);
    }
    t.mix(crash(rng, 2.5), 10.5 * beat, 0.4, 0);
    t.mix(kick(1.2), 10.5 * beat, 0.7, 0);
    finish(t, 0.6, 0.25);
    fadeTail(t, 0.6);
    return t;
}

Track tenderViolin() {
    const double bpm = 84;
    const double beat = 60 / bpm;
    Track t(14 * beat + 2.2);
    Rng rng(44);
    const std::vector<Note> melody{{0, 1.5, E5},  {1.5, .5, D5}, {2, 1, C5}, {3, 1, B4},   {4, 1.5, A4},
                                   {5.5, .5, B4}, {6, 1, C5},    {7, 1, E5}, {8, 1.5, F5}, {9.5, .5, E5},
                                   {10, 1, D5},   {11, 1, G5},   {12, 3, E5}};
    double previous = 0;
    for (const Note& n : melody) {
        const double f = hz(n.midi);
        t.mix(violin(f, n.length * beat * 0.98, previous), n.beat * beat, 0.45, 0.1);
        previous = f;
    }
    const std::array<std::array<int, 3>, 5> chords{
        {{A3, C4, E4}, {F3, A3, C4}, {D3, F3, A3}, {G3, B3, D4}, {C4, E4, G4}}};
    const std::array<double, 5> at{0, 4, 8, 10, 12};
    const std::array<double, 5> len{4, 4, 2, 2, 3};
    for (size_t c = 0; c < chords.size(); ++c) {
        for (int n : chords[c]) {
            t.mix(pad(hz(n), len[c] * beat), at[c] * beat, 0.09, 0);
        }
        for (int k = 0; k < static_cast<int>(len[c] * 2); ++k) {
            const int n = chords[c][static_cast<size_t>(k % 3)] - (k % 3 == 0 ? 12 : 0);
            t.mix(piano(hz(n), beat), (at[c] + k * 0.5) * beat, 0.16, -0.25);
        }
    }
    finish(t, 0.8, 0.32);
    fadeTail(t, 1.0);
    (void)rng;
    return t;
}

Track musicBoxWaltz() {
    const double bpm = 138;
    const double beat = 60 / bpm;
    Track t(24 * beat + 1.8);
    const std::vector<Note> melody{{0, 1, A5},  {1, 1, C6},  {2, 1, A5},  {3, 1.5, G5},  {4.5, .5, F5},
                                   {5, 1, G5},  {6, 1, A5},  {7, 1, F5},  {8, 1, D5},    {9, 3, C5},
                                   {12, 1, D5}, {13, 1, F5}, {14, 1, A5}, {15, 1.5, C6}, {16.5, .5, A5},
                                   {17, 1, G5}, {18, 1, F5}, {19, 1, G5}, {20, 1, E5},   {21, 3, F5}};
    for (const Note& n : melody) {
        t.mix(musicBox(hz(n.midi)), n.beat * beat, 0.4, 0.1);
    }
    const std::array<std::array<int, 3>, 8> bars{{{F3, A4, C5},
                                                  {C3, G4, E4},
                                                  {D3, F4, A4},
                                                  {C3, E4, G4},
                                                  {D3, F4, A4},
                                                  {F3, A4, C5},
                                                  {C3, E4, Bb4},
                                                  {F3, A4, C5}}};
    for (int bar = 0; bar < 8; ++bar) {
        const auto& c = bars[static_cast<size_t>(bar)];
        t.mix(musicBox(hz(c[0] + 12)), bar * 3 * beat, 0.3, -0.2);
        t.mix(musicBox(hz(c[1])), (bar * 3 + 1) * beat, 0.18, -0.1);
        t.mix(musicBox(hz(c[2])), (bar * 3 + 2) * beat, 0.18, -0.1);
        t.mix(pad(hz(c[0]), 3 * beat), bar * 3 * beat, 0.05, 0);
    }
    finish(t, 0.7, 0.3);
    fadeTail(t, 0.8);
    return t;
}

Track butterflyErhu() {
    const double bpm = 72;
    const double beat = 60 / bpm;
    const double start = 0.55;
    Track t(start + 10.5 * beat + 2.0);
    Rng rng(46);
    // A zither glissando opens the scene.
    const std::array<int, 11> gliss{G3, A3, B3, D4, E4, G4, A4, B4, D5, E5, G5};
    for (size_t i = 0; i < gliss.size(); ++i) {
        t.mix(pluck(hz(gliss[i]), 1.6, rng, 0.7, 0.997), 0.04 * static_cast<double>(i), 0.25,
              -0.4 + 0.07 * static_cast<double>(i));
    }
    const std::vector<Note> melody{{0, 1.5, D5}, {1.5, .5, E5}, {2, 1, G5}, {3, .5, E5}, {3.5, .5, D5}, {4, 1, B4},
                                   {5, .5, A4},  {5.5, .5, B4}, {6, 1, D5}, {7, .5, A4}, {7.5, .5, B4}, {8, 2.5, G4}};
    double previous = 0;
    for (const Note& n : melody) {
        const double f = hz(n.midi);
        t.mix(erhu(f, n.length * beat * 0.97, previous), start + n.beat * beat, 0.45, 0.1);
        previous = f;
    }
    const std::array<std::array<int, 4>, 3> rolls{{{G2, D3, G3, B3}, {E2, B2, E3, G3}, {G2, D3, G3, D4}}};
    for (size_t r = 0; r < rolls.size(); ++r) {
        for (int rep = 0; rep < 2; ++rep) {
            for (size_t k = 0; k < 4; ++k) {
                t.mix(pluck(hz(rolls[r][k]), 1.8, rng, 0.55, 0.998),
                      start + (static_cast<double>(r) * 4 + rep * 2 + static_cast<double>(k) * 0.25) * beat, 0.3, -0.3);
            }
        }
    }
    finish(t, 0.8, 0.32);
    fadeTail(t, 1.0);
    return t;
}

Track popHook() {
    const double bpm = 124;
    const double beat = 60 / bpm;
    Track t(13 * beat + 1.5);
    Rng rng(47);
    const std::array<std::array<int, 3>, 3> chords{{{C4, E4, G4}, {G3, B3, D4}, {A3, C4, E4}}};
    for (int bar = 0; bar < 3; ++bar) {
        const auto& c = chords[static_cast<size_t>(bar)];
        for (int i = 0; i < 8; ++i) {
            t.mix(synthBass(hz(c[0] - 24 + (c[0] < C4 ? 12 : 0)), beat * 0.4), (bar * 4 + i * 0.5) * beat, 0.5, 0);
            if (i % 2 == 1) {
                for (int n : c) {
                    t.mix(superSaw(hz(n), beat * 0.3, 3500), (bar * 4 + i * 0.5) * beat, 0.07, (n - E4) * 0.05);
                }
            }
        }
    }
    for (int b = 0; b < 12; ++b) {
        t.mix(kick(), b * beat, 0.65, 0);
        t.mix(hihat(rng, true), (b + 0.5) * beat, 0.12, 0.3);
        if (b % 2 == 1) {
            t.mix(clap(rng), b * beat, 0.35, 0);
            t.mix(snare(rng), b * beat, 0.25, 0);
        }
    }
    const std::vector<Note> hook{
        {0, .5, E5},   {.5, .5, G5}, {1, .5, A5},   {1.5, .25, G5}, {1.75, .25, E5}, {2, 1.5, D5}, {4, .5, C5},
        {4.5, .5, D5}, {5, .5, E5},  {5.5, .5, G5}, {6, .5, E5},    {6.5, .5, D5},   {7, 1, C5},   {8, .5, A5},
        {8.5, .5, G5}, {9, .5, E5},  {9.5, .5, C5}, {10, .5, D5},   {10.5, .5, E5},  {11, .5, G5}, {12, 1.5, C6}};
    play(
        t, bpm, hook, [](double f, double s) { return superSaw(f, s, 5000); }, 0.22, 0.1);
    for (int n : {C3, C4, E4, G4, C5}) {
        t.mix(superSaw(hz(n), 1.0, 4000), 12 * beat, 0.1, 0);
    }
    t.mix(crash(rng, 2.0), 12 * beat, 0.35, 0);
    t.mix(kick(1.2), 12 * beat, 0.7, 0);
    finish(t, 0.5, 0.2);
    fadeTail(t, 0.6);
    return t;
}

Track bugleCall() {
    Track t(4.6);
    const double bpm = 120;
    // Only the notes a valveless bugle can blow: the natural harmonics of B flat.
    const std::vector<Note> call{{0, .25, F4}, {.5, .25, Bb4},  {1, .5, D5},    {1.5, 1, F5}, {2.75, .25, D5},
                                 {3, .25, F5}, {3.25, .25, D5}, {3.5, .5, Bb4}, {4, .5, F4},  {4.5, 1.6, Bb4}};
    play(
        t, bpm, call, [](double f, double s) { return brass(f, s * 0.9, 1.3); }, 0.5, 0);
    finish(t, 0.9, 0.35);
    fadeTail(t, 0.4);
    return t;
}

Track militaryFanfare() {
    const double bpm = 112;
    const double beat = 60 / bpm;
    Track t(6.5 * beat + 2.0);
    Rng rng(49);
    const std::vector<Note> lead{{0, .33, C5},  {.33, .33, C5}, {.67, .33, C5}, {1, 1, G5},  {2, .5, E5},
                                 {2.5, .5, F5}, {3, .5, G5},    {3.5, .5, A5},  {4, 2.5, G5}};
    play(
        t, bpm, lead, [](double f, double s) { return brass(f, s, 1.3); }, 0.35, 0.1);
    play(
        t, bpm, thirdBelow(lead, kMajorC), [](double f, double s) { return brass(f, s, 1.1); }, 0.25, -0.1);
    const std::vector<Note> low{{0, 1, C3}, {1, 1, G3 - 12}, {2, 2, C3}, {4, 2.5, C3}};
    play(
        t, bpm, low, [](double f, double s) { return brass(f, s, 0.9); }, 0.35, 0);
    for (double at = 0; at < 0.95; at += 1.0 / 24) {
        t.mix(snare(rng, 0.4), at * beat, 0.22 + 0.2 * at, 0.1);
    }
    for (double b : {1.0, 2.0, 3.0, 4.0}) {
        t.mix(snare(rng), b * beat, 0.4, 0.1);
        t.mix(bigDrum(rng, 62), b * beat, 0.55, -0.1);
    }
    t.mix(crash(rng, 2.4), 4 * beat, 0.4, 0.2);
    finish(t, 0.75, 0.3);
    fadeTail(t, 0.6);
    return t;
}

Track mightyDrums() {
    const double bpm = 140;
    const double beat = 60 / bpm;
    Track t(12 * beat + 3.0);
    Rng rng(50);
    t.mix(gong(rng, 120, 3.0, -0.03), 0, 0.5, 0);
    const std::array<double, 3> drumHz{70, 95, 130};
    for (int step = 0; step < 48; ++step) {
        const double at = step * 0.25 * beat;
        const bool accent = step % 4 == 0 || step % 16 == 14;
        const size_t drum = static_cast<size_t>(step % 3);
        t.mix(bigDrum(rng, drumHz[drum]), at, accent ? 0.75 : 0.35 + rng.range(0, 0.1),
              -0.4 + 0.4 * static_cast<double>(drum));
        if (step % 8 == 0 || step % 16 == 14) {
            t.mix(chineseCymbal(rng, 1.0), at, 0.35, step % 16 == 0 ? 0.4 : -0.4);
        }
    }
    t.mix(bigDrum(rng, 66), 12 * beat, 1.0, 0);
    t.mix(chineseCymbal(rng, 2.0), 12 * beat, 0.5, 0.3);
    t.mix(gong(rng, 110, 2.9, -0.04), 12 * beat, 0.6, -0.2);
    finish(t, 0.7, 0.28);
    fadeTail(t, 0.5);
    return t;
}

Track congratulationsSuona() {
    const double bpm = 132;
    const double beat = 60 / bpm;
    Track t(8 * beat + 1.8);
    Rng rng(51);
    const std::vector<Note> melody{{0, .5, G5},  {.5, .5, A5},    {1, .25, G5},  {1.25, .25, E5}, {1.5, .5, D5},
                                   {2, .5, E5},  {2.5, .5, G5},   {3, 1, A5},    {4, .5, A5},     {4.5, .5, G5},
                                   {5, .25, E5}, {5.25, .25, D5}, {5.5, .5, B4}, {6, .5, D5},     {6.5, 1.5, G5}};
    double previous = 0;
    for (const Note& n : melody) {
        const double f = hz(n.midi - 12);
        t.mix(suona(f, n.length * beat * 0.95, previous), n.beat * beat, 0.4, 0.1);
        previous = f;
    }
    for (int i = 0; i < 16; ++i) {
        t.mix(tom(rng, 200), i * 0.5 * beat, i % 2 == 0 ? 0.35 : 0.2, -0.2);
        t.mix(woodblock(1000), (i * 0.5 + 0.25) * beat, 0.12, 0.3);
    }
    for (double b : {0.0, 4.0, 6.5}) {
        t.mix(chineseCymbal(rng, 1.2), b * beat, 0.3, 0.3);
        t.mix(bigDrum(rng, 80), b * beat, 0.6, 0);
    }
    finish(t, 0.6, 0.25);
    fadeTail(t, 0.5);
    return t;
}

Track happyVoice() {
    const double bpm = 140;
    const double beat = 60 / bpm;
    Track t(8 * beat + 1.6);
    Rng rng(52);
    const std::vector<Note> melody{{0, .5, C5},   {.5, .5, E5},  {1, .5, G5},   {1.5, .5, E5},
                                   {2, .5, A5},   {2.5, .5, G5}, {3, 1, E5},    {4, .5, F5},
                                   {4.5, .5, E5}, {5, .5, D5},   {5.5, .5, G5}, {6, 1.6, C6}};
    double previous = 0;
    for (const Note& n : melody) {
        const double f = hz(n.midi);
        t.mix(voice(f, n.length * beat * 0.9, n.length > 1 ? QStringLiteral("o") : QStringLiteral("a"), previous),
              n.beat * beat, 0.5, 0);
        previous = f;
    }
    const std::array<std::array<int, 3>, 4> chords{{{C4, E4, G4}, {A3, C4, E4}, {F3, A3, C4}, {C4, E4, G4}}};
    for (size_t c = 0; c < chords.size(); ++c) {
        for (int k = 0; k < 4; ++k) {
            for (int n : chords[c]) {
                t.mix(piano(hz(n), beat * 0.4), (static_cast<double>(c) * 2 + k * 0.5) * beat, 0.08, -0.2);
            }
        }
        t.mix(clap(rng), (static_cast<double>(c) * 2 + 1) * beat, 0.2, 0.3);
    }
    finish(t, 0.6, 0.25);
    fadeTail(t, 0.5);
    return t;
}

Track djDrop() {
    const double bpm = 128;
    const double beat = 60 / bpm;
    Track t(16 * beat + 2.0);
    Rng rng(53);
    // Build-up: snare hits getting denser, a sweep, a filter opening on the chord.
    for (double b = 0; b < 8; b += (b < 4 ? 0.5 : (b < 6 ? 0.25 : 0.125))) {
        t.mix(snare(rng, 0.6), b * beat, 0.15 + 0.05 * b, 0);
    }
    t.mix(noiseSweep(rng, 8 * beat, 400, 12000), 0, 0.35, 0);
    for (int n : {A3, C4, E4}) {
        Mono swell = superSaw(hz(n), 8 * beat, 600);
        t.mix(swell, 0, 0.06, 0);
    }
    // The drop.
    const double drop = 8 * beat;
    t.mix(crash(rng, 2.5), drop, 0.4, 0);
    const std::array<std::array<int, 3>, 4> chords{{{A3, C4, E4}, {F3, A3, C4}, {C4, E4, G4}, {G3, B3, D4}}};
    for (int b = 0; b < 8; ++b) {
        t.mix(kick(1.2), drop + b * beat, 0.7, 0);
        t.mix(hihat(rng, true), drop + (b + 0.5) * beat, 0.15, 0.3);
        if (b % 2 == 1) {
            t.mix(clap(rng), drop + b * beat, 0.35, 0);
        }
        const auto& c = chords[static_cast<size_t>(b / 2)];
        for (double off : {0.5, 1.5}) {
            if (b % 2 == 0) {
                for (int n : c) {
                    t.mix(superSaw(hz(n + 12), beat * 0.35, 6000), drop + (b + off) * beat, 0.07, (n - C4) * 0.06);
                }
            }
        }
        t.mix(synthBass(hz(c[0] - 24), beat * 0.8), drop + b * beat, 0.45, 0);
    }
    t.mix(crash(rng, 2.0), 16 * beat, 0.35, 0);
    t.mix(kick(1.2), 16 * beat, 0.7, 0);
    finish(t, 0.5, 0.18);
    fadeTail(t, 0.6);
    return t;
}

// In catalog order: the roll sounds, then the result sounds.
const std::vector<std::function<Track()>>& rollSounds() {
    static const std::vector<std::function<Track()>> list{
        snareRollLoop, bigDrumLoop, timpaniRollLoop, rollingLoop,   suspenseLoop, festiveLoop,
        gameShowLoop,  marimbaLoop, gongDrumLoop,    heartbeatLoop, grooveLoop,
    };
    return list;
}

const std::vector<std::function<Track()>>& resultSounds() {
    static const std::vector<std::function<Track()>> list{
        taDa,          fluteJingle,   pianoStrings, applause,  bigGong,         drumRollHit, arenaOrgan,
        parisWaltz,    raceCar,       chipFanfare,  eruption,  helicopterFlyBy, latinParty,  tenderViolin,
        musicBoxWaltz, butterflyErhu, popHook,      bugleCall, militaryFanfare, mightyDrums, congratulationsSuona,
        happyVoice,    djDrop,
    };
    return list;
}

bool encodeMp3(const QString& lame, const QString& wav, const QString& mp3) {
    QProcess process;
    process.start(lame, {QStringLiteral("--quiet"), QStringLiteral("--noreplaygain"), QStringLiteral("-q"),
                         QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("192"), wav, mp3});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "lumora-assets: lame failed for %s: %s\n", qPrintable(mp3),
                     qPrintable(QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString()));
        return false;
    }
    return true;
}

}  // namespace

bool makeSounds(const QDir& out, const QString& lame) {
    if (!out.mkpath(QStringLiteral("sound"))) {
        std::fprintf(stderr, "lumora-assets: cannot create the sound folder\n");
        return false;
    }
    const QDir folder(out.filePath(QStringLiteral("sound")));
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "lumora-assets: no temporary folder for the MP3 encoder\n");
        return false;
    }
    struct Job {
        QString file;
        std::function<Track()> make;
        bool loop;
    };
    QList<Job> jobs;
    auto collect = [&](const QList<store::CatalogEntry>& catalog, const std::vector<std::function<Track()>>& makers,
                       bool loop) {
        qsizetype made = 0;
        for (const store::CatalogEntry& entry : catalog) {
            if (entry.file.isEmpty()) {
                continue;
            }
            if (made >= static_cast<qsizetype>(makers.size())) {
                return false;
            }
            jobs.append({entry.file, makers.at(static_cast<size_t>(made++)), loop});
        }
        return made == static_cast<qsizetype>(makers.size());
    };
    if (!collect(store::rollSoundCatalog(), rollSounds(), true) ||
        !collect(store::resultSoundCatalog(), resultSounds(), false)) {
        std::fprintf(stderr, "lumora-assets: the sound catalogs and the compositions differ in number\n");
        return false;
    }
    std::atomic<bool> ok = true;
    std::atomic<int> counter = 0;
    QtConcurrent::blockingMap(jobs, [&](const Job& job) {
        Track track = job.make();
        if (job.loop) {
            normalize(track, kLoopPeakDb);
        }
        if (job.file.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive)) {
            const QString wav = scratch.filePath(QString::number(counter++) + QStringLiteral(".wav"));
            if (!writeWav(track, wav) || !encodeMp3(lame, wav, folder.filePath(job.file))) {
                ok = false;
            }
            QFile::remove(wav);
        } else if (!writeWav(track, folder.filePath(job.file))) {
            std::fprintf(stderr, "lumora-assets: cannot write %s\n", qPrintable(folder.filePath(job.file)));
            ok = false;
        }
    });
    return ok;
}

}  // namespace assets
