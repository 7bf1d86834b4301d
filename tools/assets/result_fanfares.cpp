/*
 * Builds fanfare-style result sounds by mixing synth voices into a Track: brass chords, a drum
 * roll, gongs, an organ riff with claps and a crowd, a chip tune, a bugle call, a military fanfare
 * and a drum pattern. Each function that needs randomness seeds its own Rng with a fixed number,
 * so output repeats from call to call. Beat positions become seconds as beats × 60 / bpm. Melodic
 * lines are Note lists of beat, length and pitch handed to play with a voice lambda, and harmony
 * lines come from thirdBelow on the same list.
 */
#include "assets/sound_pieces.h"

#include <array>
#include <cmath>

#include "assets/sound_score.h"

// Result sounds: fanfares, drums and gongs for the moment the winners appear.
namespace assets::score {

using namespace synth;

Track taDa() {
    Track t(3.4);
    Rng rng(31);
    // A short pickup note at 0 leads into the chord, low brass, timpani and crash, which all land
    // together at 0.16 s.
    t.mix(brass(hz(G4), 0.1), 0.0, 0.5, 0);
    for (int n : {C4, E4, G4, C5}) {
        // Pan follows each note's distance from G4, so lower notes sit left and higher ones right:
        // C4 gets -0.35 and C5 gets +0.25.
        t.mix(brass(hz(n), 1.4, 1.2), 0.16, 0.35, (n - G4) * 0.05);
    }
    t.mix(brass(hz(C3), 1.4), 0.16, 0.35, 0);
    t.mix(timpani(rng, hz(C2 + 12), 2.0), 0.16, 0.6, 0);
    t.mix(crash(rng, 2.5), 0.16, 0.3, 0.2);
    const std::array<int, 5> sparkle{C6, E6, G6, C7, G6};
    for (size_t i = 0; i < sparkle.size(); ++i) {
        // The five sparkle notes fall 70 ms apart from 0.32 s and sweep from +0.4 to -0.4.
        t.mix(musicBox(hz(sparkle[i])), 0.32 + 0.07 * static_cast<double>(i), 0.22, 0.4 - 0.2 * static_cast<double>(i));
    }
    finish(t, 0.7, 0.3);
    return t;
}

Track bigGong() {
    Track t(7.5);
    Rng rng(35);
    // Two gong layers start together. The second is quieter and panned to the other side.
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
    // Strokes come thirty per second for 1.6 s. Each is nudged by up to 2 ms and panned slightly
    // at random, so the roll does not sound mechanical.
    for (double at = 0; at < rollEnd; at += 1.0 / 30) {
        // The level follows a 1.6 power curve from 0.15 at the start toward 0.9 at the end;
        // halfway through it is about 0.40.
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
    // Claps and kicks fall on beats 4.5 to 7.5, after the riff's last note starts on beat 3. Each
    // clap is tripled with 12 ms and 20 ms delays, placed centre, left and right.
    const double beat = 60 / bpm;
    for (double b : {4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.25, 7.5}) {
        t.mix(clap(rng), b * beat, 0.45, 0);
        t.mix(clap(rng), b * beat + 0.012, 0.3, -0.4);
        t.mix(clap(rng), b * beat + 0.02, 0.3, 0.4);
        t.mix(kick(), b * beat, 0.4, 0);
    }
    Track crowd = applause();
    // The crowd from applause enters at beat 4.4, just ahead of the first clap.
    t.mixStereo(crowd, 4.4 * beat, 0.35);
    finish(t, 0.8, 0.3);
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
        // Eight hi-hats, one on each half beat, cover the first four beats.
        t.mix(hihat(rng), i * 0.5 * 60 / bpm, 0.2, 0);
    }
    t.mix(snare(rng), 2.75 * 60 / bpm, 0.4, 0);
    finish(t, 0.3, 0.12);
    fadeTail(t, 0.3);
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
    // The length is the lead's 6.5 beats plus 2 s for the ringing tails.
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
    // The at value counts beats here. It steps by 1/24 across the first 0.95 beat, giving a quick
    // roll that grows from 0.22 toward 0.41 before the downbeat hits.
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
    // 48 quarter-beat steps make 12 beats. Drums rotate every step through three pitches,
    // independent of the 4-step accent grid, and the drum index also sets pan to -0.4, 0 or 0.4.
    for (int step = 0; step < 48; ++step) {
        const double at = step * 0.25 * beat;
        const bool accent = step % 4 == 0 || step % 16 == 14;
        const size_t drum = static_cast<size_t>(step % 3);
        // Accented hits get a fixed 0.75. The others get 0.35 plus up to 0.1 at random, and only
        // those draw from rng.
        t.mix(bigDrum(rng, drumHz[drum]), at, accent ? 0.75 : 0.35 + rng.range(0, 0.1),
              -0.4 + 0.4 * static_cast<double>(drum));
        if (step % 8 == 0 || step % 16 == 14) {
            // Cymbals sound on every 8th step and on step 14 of each 16. Steps 0, 16 and 32 pan
            // right; all other cymbal steps pan left.
            t.mix(chineseCymbal(rng, 1.0), at, 0.35, step % 16 == 0 ? 0.4 : -0.4);
        }
    }
    // The closing hits land on beat 12, one step after the last pattern step at 11.75.
    t.mix(bigDrum(rng, 66), 12 * beat, 1.0, 0);
    t.mix(chineseCymbal(rng, 2.0), 12 * beat, 0.5, 0.3);
    t.mix(gong(rng, 110, 2.9, -0.04), 12 * beat, 0.6, -0.2);
    finish(t, 0.7, 0.28);
    fadeTail(t, 0.5);
    return t;
}

}  // namespace assets::score
