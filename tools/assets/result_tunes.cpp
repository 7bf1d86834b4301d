/*
 * Builds short melodic result tunes in many styles by mixing synth voices into a Track: folk
 * flute, piano with strings, two waltzes, a brass party, violin, erhu, a pop hook, suona, a sung
 * line and a club drop. Each function sets a bpm and turns beat positions into seconds as beats ×
 * 60 / bpm. Most size their Track as the last beat plus a tail in seconds. Violin, erhu, suona and
 * voice also receive the previous note's frequency, which is 0 for the first note. Every function
 * ends with finish and then fadeTail.
 */
#include "assets/sound_pieces.h"

#include <array>
#include <cmath>

#include "assets/sound_score.h"

// Result sounds: short tunes for the moment the winners appear.
namespace assets::score {

using namespace synth;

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
        // The bass root is D for beats 0 to 3 and A for beats 4 and 5. A fifth above (root + 7)
        // sounds on each off-beat, and the woodblocks alternate between 1100 and 900.
        const int root = b < 4 ? D3 : A2;
        t.mix(pluck(hz(root), 1.0, rng, 0.4), b * 60 / bpm, 0.45, -0.2);
        t.mix(pluck(hz(root + 7), 0.6, rng, 0.5), (b + 0.5) * 60 / bpm, 0.3, -0.2);
        t.mix(woodblock(b % 2 == 0 ? 1100 : 900), b * 60 / bpm, 0.2, 0.3);
    }
    for (int n : {D3, A3, D4, Fs4}) {
        // A D major chord lands on beat 5, under the melody's long final note.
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
            // Each arpeggio note rings for three eighths, overlapping the next two, and pans 0.03
            // per semitone away from C4.
            t.mix(piano(hz(n), e * 3), at, 0.35, (n - C4) * 0.03);
            at += e;
        }
        // After the inner loop, at has advanced four eighths, so at - 4e is where this chord
        // began; its root an octave down is added there.
        t.mix(piano(hz(a[0] - 12), e * 4), at - 4 * e, 0.3, -0.2);
    }
    // The final chord starts where the arpeggios ended, 16 eighths in. Its string notes enter 0.3
    // s earlier so they swell into it.
    for (int n : {C3, G3, C4, E4, G4, C5}) {
        t.mix(piano(hz(n), 2.4), at, 0.3, (n - C4) * 0.02);
        t.mix(strings(hz(n), 2.6, 0.5), at - 0.3, 0.1, (n - C4) * 0.03);
    }
    finish(t, 0.75, 0.3);
    fadeTail(t, 0.8);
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
        // Each bar has three beats: the bass note on beat 1, then the three upper chord notes on
        // beats 2 and 3.
        t.mix(accordion(hz(c[0]), beat * 0.8), bar * 3 * beat, 0.35, -0.2);
        // The last bar plays the upper notes once, held for 2.5 beats, as the ending.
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
        // On each beat, cowbell and kick are stronger on even beats, shakers hit every half beat,
        // and two conga strokes fall at +0.5 and +0.75.
        t.mix(cowbell(), b * beat, b % 2 == 0 ? 0.3 : 0.2, 0.3);
        t.mix(kick(), b * beat, b % 2 == 0 ? 0.6 : 0.35, 0);
        for (int k = 0; k < 2; ++k) {
            t.mix(shaker(rng), (b + k * 0.5) * beat, 0.25, -0.4);
        }
        t.mix(conga(rng, 220), (b + 0.5) * beat, 0.35, -0.25);
        t.mix(conga(rng, 300), (b + 0.75) * beat, 0.28, -0.25);
    }
    for (int k = 0; k < 4; ++k) {
        // A four-stroke tom fill on beats 9 to 9.75 steps down 320, 280, 240, 200 and pans from
        // 0.2 to -0.1.
        t.mix(tom(rng, 320 - k * 40), (9 + k * 0.25) * beat, 0.45, 0.2 - k * 0.1);
    }
    for (int n : {F3, C4, F4, A4, C5}) {
        // The closing F chord, crash and kick land on beat 10.5, where the riff's final C6 ends.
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
        // Each note is cut to 98% of its length, leaving a tiny gap before the next one.
        t.mix(violin(f, n.length * beat * 0.98, previous), n.beat * beat, 0.45, 0.1);
        previous = f;
    }
    const std::array<std::array<int, 3>, 5> chords{
        {{A3, C4, E4}, {F3, A3, C4}, {D3, F3, A3}, {G3, B3, D4}, {C4, E4, G4}}};
    const std::array<double, 5> at{0, 4, 8, 10, 12};
    // The chords start on beats 0, 4, 8, 10 and 12, and their lengths sum to 15, so each chord
    // runs exactly until the next one and the last ends with the melody at beat 15.
    const std::array<double, 5> len{4, 4, 2, 2, 3};
    for (size_t c = 0; c < chords.size(); ++c) {
        for (int n : chords[c]) {
            t.mix(pad(hz(n), len[c] * beat), at[c] * beat, 0.09, 0);
        }
        for (int k = 0; k < static_cast<int>(len[c] * 2); ++k) {
            // The piano walks root, third and fifth in eighths, with the root dropped an octave.
            // For the four-beat A minor chord that gives A2 C4 E4 A2 C4 E4 A2 C4.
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
        // Music-box notes are given only a pitch and are placed straight from beats to seconds.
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
        // The root, an octave up, sounds on the downbeat and the two chord tones on beats 2 and 3.
        // A quiet pad holds the root for the whole bar.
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
    // The melody and rolls are offset by start. During that 0.55 s the 11-note glissando plays,
    // its notes placed 0.04 s apart from 0 to 0.4 s and panning from -0.4 to +0.3.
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
            // The bass repeats each chord's root in eighths two octaves down, or one octave down
            // when the root is below C4. This puts the G3 and A3 chords at G2 and A2 rather than
            // G1 and A1.
            t.mix(synthBass(hz(c[0] - 24 + (c[0] < C4 ? 12 : 0)), beat * 0.4), (bar * 4 + i * 0.5) * beat, 0.5, 0);
            // Chord stabs sound only on odd eighths, the off-beats.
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
        // Clap and snare double up on odd beats, which are the second and fourth beats of each
        // bar.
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
        // The melody sounds an octave below its written notes.
        const double f = hz(n.midi - 12);
        t.mix(suona(f, n.length * beat * 0.95, previous), n.beat * beat, 0.4, 0.1);
        previous = f;
    }
    for (int i = 0; i < 16; ++i) {
        // Toms on every half beat alternate strong and weak, and woodblocks fill the quarter-beat
        // gaps between them.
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
        // Notes longer than one beat get "o" and the rest get "a"; only the final C6 qualifies.
        t.mix(voice(f, n.length * beat * 0.9, n.length > 1 ? QStringLiteral("o") : QStringLiteral("a"), previous),
              n.beat * beat, 0.5, 0);
        previous = f;
    }
    const std::array<std::array<int, 3>, 4> chords{{{C4, E4, G4}, {A3, C4, E4}, {F3, A3, C4}, {C4, E4, G4}}};
    for (size_t c = 0; c < chords.size(); ++c) {
        for (int k = 0; k < 4; ++k) {
            for (int n : chords[c]) {
                // Each chord is struck on four eighths covering two beats, and a clap marks the
                // second of those beats.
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
        // The sweep and the chord swells are each given 8 beats, the full build-up, so they end at
        // the drop.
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
        // Each chord lasts two beats (b / 2). Its stabs sound only from even beats, at +0.5 and
        // +1.5, an octave up.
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

}  // namespace assets::score
