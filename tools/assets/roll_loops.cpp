/*
 * Builds the catalog's roll loops. Each function picks a tempo and a cycle length, then hands
 * renderLoop a lambda that places hits, notes and drones on a Grid starting at the given frame
 * offset. renderLoop calls the lambda once per rendered cycle with a freshly seeded Rng, so the
 * random jitter is identical in every cycle. Anything that rings past a cycle's end lands in the
 * next cycle, and that is how tails cross the seam of the kept cycle. Each loop has its own seed,
 * room size and reverb amount.
 */
#include "assets/sound_pieces.h"

#include <array>
#include <cmath>

#include "assets/sound_score.h"

// Roll sounds: loops that play while the candidates change.
namespace assets::score {

using namespace synth;

Track snareRollLoop() {
    // At 120 bpm one beat is half a second of frames, and the cycle is four beats, one bar.
    const long long beat = beatFramesAt(120);
    return renderLoop(static_cast<size_t>(beat * 4), 11, 0.45, 0.22, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        // 48 strokes over four beats puts one stroke every 1/12 beat, so i = 12 falls on beat 1.
        const int strokes = 48;
        for (int i = 0; i < strokes; ++i) {
            // Even strokes get +0.08 and the first stroke of each beat (i = 0, 12, 24, 36) a
            // further +0.3. So i = 12 sounds at about 0.88, plus up to ±0.05 of jitter.
            const double vel = 0.5 + (i % 2 == 0 ? 0.08 : 0) + (i % 12 == 0 ? 0.3 : 0) + rng.range(-0.05, 0.05);
            // The rng.range(-40, 40) offset shifts each stroke off the grid by a few frames, and
            // the pan alternates between left and right hands.
            t.mixAt(snare(rng, 0.45), g.at(i * 4.0 / strokes) + static_cast<long long>(rng.range(-40, 40)), vel,
                    i % 2 == 0 ? -0.12 : 0.12);
        }
        // One kick under each beat, with the downbeat louder.
        for (int b = 0; b < 4; ++b) {
            t.mixAt(kick(0.8), g.at(b), b == 0 ? 0.55 : 0.3, 0);
        }
    });
}

Track bigDrumLoop() {
    const long long beat = beatFramesAt(120);
    return renderLoop(static_cast<size_t>(beat * 4), 12, 0.6, 0.25, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        // 20 strokes give five per beat, one every 0.2 beat.
        const int strokes = 20;
        for (int i = 0; i < strokes; ++i) {
            double vel = 0.45 + rng.range(-0.05, 0.05);
            // i = 0 and 10 land on beats 0 and 2 at full force, i = 5 and 15 land on beats 1 and 3
            // at 0.75, and the rest stay near 0.45.
            if (i % 10 == 0) {
                vel = 1.0;
            } else if (i % 5 == 0) {
                vel = 0.75;
            }
            // Even and odd strokes alternate the second bigDrum argument and the side of the
            // stereo field.
            t.mixAt(bigDrum(rng, i % 2 == 0 ? 76 : 81), g.at(i * 4.0 / strokes), vel, i % 2 == 0 ? -0.2 : 0.2);
        }
        // Cymbal accents fall on beats 0 and 2, panned to opposite sides.
        t.mixAt(chineseCymbal(rng, 0.9), g.at(0), 0.22, 0.3);
        t.mixAt(chineseCymbal(rng, 0.6), g.at(2), 0.14, -0.3);
    });
}

Track timpaniRollLoop() {
    const long long beat = beatFramesAt(120);
    const size_t cycle = static_cast<size_t>(beat * 4);
    return renderLoop(cycle, 13, 0.75, 0.3, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        // 28 strokes give seven per beat.
        const int strokes = 28;
        for (int i = 0; i < strokes; ++i) {
            // A slow swell inside the cycle keeps the roll alive without a jump at the seam.
            const double swell = 0.6 + 0.15 * std::sin(2 * M_PI * i / strokes);
            // The swell peaks at 0.75 on stroke 7 and dips to 0.45 on stroke 21. A whole sine
            // period per cycle brings the next cycle's stroke 0 back to the same value.
            t.mixAt(timpani(rng, hz(D2), 1.6), g.at(i * 4.0 / strokes), swell + rng.range(-0.05, 0.05),
                    i % 2 == 0 ? -0.15 : 0.15);
            // A faint crash 0.07 beat after each stroke adds wash to every hit.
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
        // 32 ticks give one every eighth of a beat.
        for (int i = 0; i < ticks; ++i) {
            // Odd ticks are pushed late by beat/40 frames, and the integer division drops any
            // remainder.
            const long long swing = (i % 2 == 1) ? beat / 40 : 0;
            // Ticks with i divisible by 4 fall every half beat and are accented to 0.95.
            t.mixAt(tick(rng), g.at(i * 4.0 / ticks) + swing, 0.7 + (i % 4 == 0 ? 0.25 : 0), 0.1);
            t.mixAt(woodblock(i % 2 == 0 ? 1250 : 1180), g.at(i * 4.0 / ticks) + swing, 0.12, -0.1);
        }
        // The level follows 0.7 + 0.3·sin with eight periods per cycle, so the low-passed hum
        // pulses twice a beat between 0.4 and 1.0. It lines up at the seam.
        loopNoise(t, off, cycle, rng, 0.25, FilterKind::LowPass, 380,
                  [](double x) { return 0.7 + 0.3 * std::sin(2 * M_PI * 8 * x); });
        // The drone is rendered one cycle long and mixed at the cycle's start at unit gain.
        t.mixAt(loopDrone(cycle, {98, 147}, {0.05, 0.03}), off, 1.0, 0);
    });
}

Track suspenseLoop() {
    const double bpm = 120;
    const long long beat = beatFramesAt(bpm);
    const double beatSec = static_cast<double>(beat) / kRate;
    // Sixteen beats make four bars, with one chord per bar.
    return renderLoop(static_cast<size_t>(beat * 16), 15, 0.7, 0.3, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        // Three roots sit an octave under their named notes, and D2 is used as named.
        const std::array<int, 4> roots{A2 - 12, F2 - 12, D2, E2 - 12};
        const std::array<std::array<int, 3>, 4> chords{{{A3, C4, E4}, {F3, A3, C4}, {D3, F3, A3}, {E3, Gs3, B3}}};
        for (int bar = 0; bar < 4; ++bar) {
            for (int i = 0; i < 8; ++i) {
                // Eight eighth notes per bar, with the fourth and the eighth jumping an octave up.
                const int note = roots[static_cast<size_t>(bar)] + (i == 3 || i == 7 ? 12 : 0);
                t.mixAt(synthBass(hz(note), beatSec * 0.4), g.at(bar * 4 + i * 0.5), i % 2 == 0 ? 0.5 : 0.38, 0);
            }
            for (int n : chords[static_cast<size_t>(bar)]) {
                // The chord sustains 3.8 beats, almost the whole bar. Its pan comes from each note
                // number mod 3, so A3 (57) gets -0.4 and E4 (64) sits in the centre.
                t.mixAt(strings(hz(n), beatSec * 3.8, 0.3), g.at(bar * 4), 0.12, (n % 3 - 1) * 0.4);
            }
            // A timpani hit on the root an octave up marks each bar.
            t.mixAt(timpani(rng, hz(roots[static_cast<size_t>(bar)] + 12), 1.5), g.at(bar * 4), 0.35, 0);
            // A high plucked motif on the chord tones.
            const auto& c = chords[static_cast<size_t>(bar)];
            const std::array<double, 3> at{0.0, 1.5, 2.5};
            for (size_t k = 0; k < 3; ++k) {
                // The motif plays the chord tones two octaves up, at beats 0, 1.5 and 2.5 of the
                // bar.
                t.mixAt(pluck(hz(c[k] + 24), 1.2, rng, 0.6, 0.995), g.at(bar * 4 + at[k]), 0.16, 0.35);
            }
        }
        // Sixteenth hi-hats run across all sixteen beats, with on-beats twice as loud.
        for (int i = 0; i < 64; ++i) {
            t.mixAt(hihat(rng), g.at(i * 0.25), i % 2 == 0 ? 0.14 : 0.07, -0.3);
        }
    });
}

Track festiveLoop() {
    const double bpm = 126;
    const long long beat = beatFramesAt(bpm);
    const double beatSec = static_cast<double>(beat) / kRate;
    // The melody is timed in beats over the four-bar cycle, and its last note ends at beat 16,
    // exactly the cycle's end.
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
            // Each pluck rings 1.6 times its written length but never under 0.6 s. At 126 bpm a
            // half-beat note gives about 0.38 s, so it gets 0.6 s.
            t.mixAt(pluck(hz(n.midi), std::max(0.6, n.length * beatSec * 1.6), rng, 0.75, 0.997), g.at(n.beat), 0.55,
                    0.15);
            if (n.length >= 1) {
                // Pipa tremolo on the long notes.
                for (int k = 1; k < 8; ++k) {
                    // Seven repeats at eighth-beat steps fill the rest of a one-beat note after
                    // its first pluck.
                    t.mixAt(pluck(hz(n.midi), 0.3, rng, 0.6, 0.995), g.at(n.beat + k * 0.125), 0.22, 0.15);
                }
            }
        }
        const std::array<int, 4> bass{G2, E2, G2, D2};
        for (int bar = 0; bar < 4; ++bar) {
            // The root plays on beat 0 and seven semitones higher on beat 2 of each bar.
            t.mixAt(pluck(hz(bass[static_cast<size_t>(bar)]), 1.2, rng, 0.35, 0.998), g.at(bar * 4), 0.5, -0.2);
            t.mixAt(pluck(hz(bass[static_cast<size_t>(bar)] + 7), 1.0, rng, 0.35, 0.998), g.at(bar * 4 + 2), 0.4, -0.2);
            t.mixAt(chineseCymbal(rng, 0.5), g.at(bar * 4), 0.12, 0.4);
        }
        // 32 eighth-note woodblocks alternate two pitches. The toms sit on the sixteenth in
        // between and are louder when i % 4 == 1.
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
        // These are indexes into the six tones below: up through the triad and its octave, then
        // back down. The shape plays twice per bar.
        const std::array<int, 8> shape{0, 1, 2, 3, 4, 5, 4, 2};
        for (int bar = 0; bar < 4; ++bar) {
            const auto& c = chords[static_cast<size_t>(bar)];
            // Bar 0 gives A3, C4, E4 and the same three an octave up, so shape step 5 plays E4 +
            // 12.
            const std::array<int, 6> tones{c[0], c[1], c[2], c[0] + 12, c[1] + 12, c[2] + 12};
            for (int i = 0; i < 16; ++i) {
                const int note = tones[static_cast<size_t>(shape[static_cast<size_t>(i % 8)])];
                // The bool adds 1200 only on the first sixteenth of each beat, so those notes get
                // 3800 instead of 2600 and a louder gain.
                t.mixAt(superSaw(hz(note), beatSec * 0.2, 2600 + 1200 * (i % 4 == 0)), g.at(bar * 4 + i * 0.25),
                        i % 4 == 0 ? 0.22 : 0.15, (i % 2 == 0) ? -0.25 : 0.25);
            }
            for (int i = 0; i < 8; ++i) {
                t.mixAt(synthBass(hz(c[0] - 12), beatSec * 0.4), g.at(bar * 4 + i * 0.5), 0.4, 0);
            }
        }
        // A kick on each beat, a hi-hat on each off-beat, and a clap on the odd beats, which are
        // the second and fourth of each bar.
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
                // The pan (i % 4 - 1.5) * 0.2 sweeps -0.3, -0.1, 0.1, 0.3 across each half bar.
                t.mixAt(marimba(hz(figures[static_cast<size_t>(bar)][static_cast<size_t>(i)])), g.at(bar * 4 + i * 0.5),
                        i % 2 == 0 ? 0.5 : 0.38, (i % 4 - 1.5) * 0.2);
            }
            // The bass plays the root on the downbeat and seven semitones up on beat 2.
            t.mixAt(marimba(hz(bass[static_cast<size_t>(bar)])), g.at(bar * 4), 0.6, -0.1);
            t.mixAt(marimba(hz(bass[static_cast<size_t>(bar)] + 7)), g.at(bar * 4 + 2), 0.45, -0.1);
        }
        for (int i = 0; i < 64; ++i) {
            t.mixAt(shaker(rng), g.at(i * 0.25), i % 2 == 0 ? 0.22 : 0.12, 0.4);
        }
        // Every two beats there is a kick on the first, then two congas 1.5 and 1.75 beats after
        // it.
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
    // Eight beats are split into sixteen half-beat steps.
    return renderLoop(static_cast<size_t>(beat * 8), 19, 0.55, 0.22, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        // The rhythm of a lion-dance band: drum, cymbals and the small gong answering each other.
        enum Hit { Drum = 1, Cymbal = 2, SmallGong = 4 };
        // Each step is a bit set of instruments. Steps 0 and 8 carry all three and open each half
        // of the pattern.
        const std::array<int, 16> steps{
            Drum | Cymbal | SmallGong, 0, SmallGong, SmallGong, Cymbal, Drum,      SmallGong, Drum,
            Drum | Cymbal | SmallGong, 0, SmallGong, Drum,      Cymbal, SmallGong, Cymbal,    SmallGong};
        for (int i = 0; i < 16; ++i) {
            const int s = steps[static_cast<size_t>(i)];
            const double at = i * 0.5;
            if (s & Drum) {
                // Only a full step (all three bits, value 7) gets the 0.9 accent, and other drum
                // steps get 0.6.
                t.mixAt(bigDrum(rng, 84), g.at(at), s == (Drum | Cymbal | SmallGong) ? 0.9 : 0.6, -0.1);
            }
            if (s & Cymbal) {
                t.mixAt(chineseCymbal(rng, 0.9), g.at(at), 0.32, 0.3);
            }
            if (s & SmallGong) {
                t.mixAt(gong(rng, 620, 0.9, 0.12), g.at(at), 0.22, -0.35);
            }
            // A quiet extra bigDrum stroke a quarter beat after every step keeps the pulse running
            // between steps.
            t.mixAt(bigDrum(rng, 150), g.at(at + 0.25), 0.12, 0.1);
        }
    });
}

Track heartbeatLoop() {
    const double bpm = 60;
    const long long beat = beatFramesAt(bpm);
    // At 60 bpm one beat is one second, and the cycle is four beats.
    const size_t cycle = static_cast<size_t>(beat * 4);
    return renderLoop(cycle, 20, 0.5, 0.2, [&](Track& t, long long off, Rng& rng) {
        const Grid g{off, beat};
        for (int b = 0; b < 4; ++b) {
            t.mixAt(kick(0.7), g.at(b), 0.75, 0);
            // A softer second kick 0.28 beat after each beat makes a double beat.
            t.mixAt(kick(0.5), g.at(b + 0.28), 0.45, 0);
            t.mixAt(woodblock(2100), g.at(b), 0.12, -0.5);
            t.mixAt(woodblock(1650), g.at(b + 0.5), 0.1, 0.5);
        }
        Mono drone = loopDrone(cycle, {55, 82.5, 110, 164.8}, {0.22, 0.12, 0.08, 0.04});
        for (size_t i = 0; i < drone.size(); ++i) {
            // One sine period across the cycle swings the drone between 0.4 and 1.0 of its level
            // and returns to the start value at the seam.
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
        // One bar's riff in sixteenth-length notes, repeated each bar.
        const std::vector<Note> riff{{0, .25, E2},   {.75, .25, E2}, {1.5, .25, G2}, {2, .25, A2},
                                     {2.5, .25, B2}, {3, .25, D3},   {3.5, .25, B2}};
        for (int bar = 0; bar < 4; ++bar) {
            const int shift = bar == 2 ? 5 : 0;  // up a fourth in the third bar
            for (const Note& n : riff) {
                t.mixAt(synthBass(hz(n.midi + shift), beatSec * 0.3), g.at(bar * 4 + n.beat), 0.55, 0);
            }
            // The third bar changes the piano chord to follow the riff's shift.
            const std::array<int, 4> chord =
                bar == 2 ? std::array<int, 4>{A3, C4, E4, G4} : std::array<int, 4>{E3, G3, B3, D4};
            // Chord stabs fall on the off-beats 1.5 and 3.5 of each bar.
            for (double at : {1.5, 3.5}) {
                for (int n : chord) {
                    t.mixAt(piano(hz(n), beatSec * 0.3), g.at(bar * 4 + at), 0.12, 0.2);
                }
            }
        }
        for (int b = 0; b < 16; ++b) {
            // This is the position within the bar: kicks on 0 and 2, snares on 1 and 3, and an
            // extra kick on 2.75.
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
                // Only the third sixteenth of the bar's last beat opens the hi-hat.
                const bool open = inBar == 3 && k == 2;
                t.mixAt(hihat(rng, open), g.at(b + k * 0.25), k % 2 == 0 ? 0.2 : 0.11, 0.3);
            }
        }
    });
}

}  // namespace assets::score
