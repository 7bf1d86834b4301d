/*
 * Renders each melodic instrument as one mono buffer, sampled at kRate with t = frame / kRate.
 * Most voices size the buffer a little beyond the held duration so the ADSR release fits. They
 * then compute, per frame, an envelope level and a source: band-limited saws or pulses, sums of
 * decaying sines, or a plucked delay line. The source is shaped by an Svf or by in-place biquads.
 * Voices whose filter cutoff moves retune it only every 16 or 32 frames. bowed and struckBar hold
 * the shared code behind violin/erhu and musicBox/marimba.
 */
#include "assets/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "assets/synth_oscillators.h"

namespace assets::synth {

using namespace detail;

// ---------------------------------------------------------------------------------------------------------
// Melodic instruments

Mono brass(double hz, double duration, double brightness) {
    // The extra 0.25 s leaves room for the 0.2 s release that adsr starts at the end of the held
    // time.
    Mono out = make(duration + 0.25);
    Saw a, b;
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.04, 0.15, 0.8, 0.2, duration);
        // The bell of a brass instrument opens as the player blows harder: brightness follows loudness.
        if (i % 32 == 0) {
            // The cutoff goes from 1.2·hz at silence to 8.2·hz at full level when brightness is 1.
            // At 220 Hz that is 264 Hz rising to 1804 Hz. Retuning every 32 frames is about every
            // 0.73 ms.
            f.set(hz * (1.2 + 7.0 * brightness * std::pow(env, 1.5)), 0.9);
        }
        const double v = vibrato(t, 5.2, 0.004, 0.25);
        // The second saw runs 0.3% sharp, so the two beat slowly against each other. Both saws
        // share the same vibrato factor.
        f.process(0.6 * a.next(hz * v) + 0.4 * b.next(hz * v * 1.003));
        out[i] = static_cast<float>(f.lp * env);
    }
    return out;
}

Mono strings(double hz, double duration, double attack) {
    Mono out = make(duration + 0.5);
    std::array<Saw, 3> saws;
    const std::array<double, 3> detune{1.0, 1.0035, 0.9968};
    // Staggered start phases keep the three saw ramps from lining up, which avoids one large spike
    // at the onset.
    saws[1].phase = 0.33;
    saws[2].phase = 0.71;
    Svf f;
    // The cutoff is six times the pitch, at most 7000 Hz. Svf::set also clamps it to 20 Hz up to
    // 0.45·kRate.
    f.set(std::min(hz * 6.0, 7000.0), 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, attack, 0.2, 0.85, 0.45, duration);
        const double v = vibrato(t, 5.6, 0.005, 0.15);
        double s = 0;
        for (size_t k = 0; k < saws.size(); ++k) {
            s += saws[k].next(hz * v * detune[k]);
        }
        // Dividing by the number of saws keeps the summed signal near the range of a single saw.
        f.process(s / 3.0);
        out[i] = static_cast<float>(f.lp * env);
    }
    return out;
}

namespace {

// A bowed string: a gliding, vibrating saw wave shaped by the body's resonances.
struct BowedBody {
    // The envelope fields feed adsr and the glide and vibrato fields feed the pitch. The two peak
    // triples become Peak biquads, and lowPassHz and highPassHz bound the band at Q 0.7.
    double tail, attack, decay, sustain, release;
    double glideTime, vibratoRate, vibratoDepth, vibratoDelay;
    double peak1Hz, peak1Q, peak1Db, peak2Hz, peak2Q, peak2Db, lowPassHz, highPassHz;
};

Mono bowed(double hz, double duration, double glideFromHz, const BowedBody& b) {
    // The raw note is rendered in full first. Each filter then runs once over the whole buffer, in
    // the order peak, peak, low pass, high pass.
    Mono out = make(duration + b.tail);
    Saw saw;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, b.attack, b.decay, b.sustain, b.release, duration);
        const double f0 =
            glide(t, glideFromHz, hz, b.glideTime) * vibrato(t, b.vibratoRate, b.vibratoDepth, b.vibratoDelay);
        out[i] = static_cast<float>(saw.next(f0) * env);
    }
    biquad(out, FilterKind::Peak, b.peak1Hz, b.peak1Q, b.peak1Db);
    biquad(out, FilterKind::Peak, b.peak2Hz, b.peak2Q, b.peak2Db);
    biquad(out, FilterKind::LowPass, b.lowPassHz, 0.7);
    biquad(out, FilterKind::HighPass, b.highPassHz, 0.7);
    return out;
}

}  // namespace

Mono violin(double hz, double duration, double glideFromHz) {
    // The body: resonances of wood and air, and the bridge's presence.
    return bowed(hz, duration, glideFromHz,
                 {0.35, 0.09, 0.2, 0.9, 0.3, 0.09, 5.8, 0.007, 0.2, 480, 1.4, 6, 2600, 1.2, 5, 6500, 190});
}

Mono erhu(double hz, double duration, double glideFromHz) {
    // The snakeskin gives the erhu its nasal voice.
    return bowed(hz, duration, glideFromHz,
                 {0.3, 0.06, 0.25, 0.85, 0.25, 0.16, 6.2, 0.011, 0.18, 1050, 2.5, 9, 2900, 2.0, 5, 5000, 300});
}

Mono pluck(double hz, double duration, Rng& rng, double brightness, double decay) {
    Mono out = make(duration);
    // The delay line holds one period, rounded to whole frames. For example, 440 Hz gives 100
    // frames and so sounds at 441 Hz. The line is never shorter than 2 frames.
    const int n = std::max(2, static_cast<int>(std::lround(kRate / hz)));
    std::vector<double> line(static_cast<size_t>(n));
    double last = 0;
    for (double& v : line) {
        // A brighter pluck keeps more of the initial noise's high end.
        last = brightness * noise(rng) + (1.0 - brightness) * last;
        v = last;
    }
    size_t at = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t next = (at + 1) % line.size();
        const double y = line[at];
        // Each pass replaces a sample with the scaled mean of itself and its neighbour. High
        // frequencies therefore fade faster than the fundamental, and with decay below 1 the whole
        // string dies away.
        line[at] = decay * 0.5 * (line[at] + line[next]);
        at = next;
        out[i] = static_cast<float>(y);
    }
    // The average of a short noise burst is rarely zero; the 60 Hz high pass removes that offset.
    biquad(out, FilterKind::HighPass, 60, 0.7);
    // The fade lasts 80 ms, or a third of the note if the note is shorter, so the buffer's hard
    // end does not click.
    fadeOut(out, std::min(0.08, duration / 3));
    return out;
}

Mono bell(double hz, double duration) {
    // Inharmonic partials of a struck bell, the high ones dying first.
    const std::array<double, 9> ratio{0.56, 0.92, 1.19, 1.71, 2.0, 2.74, 3.0, 3.76, 4.07};
    const std::array<double, 9> amp{1.0, 0.67, 1.0, 1.8, 2.67, 1.67, 1.46, 1.33, 1.33};
    const std::array<double, 9> life{1.0, 0.9, 0.65, 0.55, 0.325, 0.35, 0.25, 0.2, 0.15};
    Mono out = make(duration);
    for (size_t k = 0; k < ratio.size(); ++k) {
        const double f = hz * ratio[k];
        // Partials above 0.45·kRate would alias, so they are left out. At 6000 Hz, for example,
        // the 4.07 partial would be 24420 Hz and is skipped.
        if (f > kRate * 0.45) {
            continue;
        }
        // Decay times scale with the duration. With duration 2 they run from 0.7 s for the lowest
        // partial down to 0.105 s for the highest.
        const double tau = life[k] * duration * 0.35;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            out[i] += static_cast<float>(amp[k] * 0.08 * std::exp(-t / tau) * std::sin(kTwoPi * f * t));
        }
    }
    fadeIn(out, 0.002);
    return out;
}

namespace {

// Three decaying sine partials of a struck bar or tine.
Mono struckBar(double hz, double seconds, const std::array<double, 3>& ratio, const std::array<double, 3>& amp,
               const std::array<double, 3>& tau, double attack) {
    Mono out = make(seconds);
    for (size_t k = 0; k < ratio.size(); ++k) {
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The amplitudes are not normalized, so the onset can reach the sum of amp (1.45 for
            // musicBox).
            out[i] += static_cast<float>(amp[k] * std::exp(-t / tau[k]) * std::sin(kTwoPi * hz * ratio[k] * t));
        }
    }
    fadeIn(out, attack);
    return out;
}

}  // namespace

Mono musicBox(double hz) {
    // Partials sit at 1, 3 and 5.6 times the pitch and die in 0.55, 0.18 and 0.06 s, over a 1.6 s
    // buffer.
    return struckBar(hz, 1.6, {1.0, 3.0, 5.6}, {1.0, 0.3, 0.15}, {0.55, 0.18, 0.06}, 0.001);
}

Mono marimba(double hz) {
    // The overtones sit higher (3.93 and 9.2) and die much faster than musicBox's, over a 1.0 s
    // buffer.
    return struckBar(hz, 1.0, {1.0, 3.93, 9.2}, {1.0, 0.25, 0.08}, {0.28, 0.07, 0.025}, 0.002);
}

Mono piano(double hz, double duration) {
    Mono out = make(duration + 0.3);
    const double inharmonicity = 0.0003;
    for (int n = 1; n <= 12; ++n) {
        // Each partial is stretched sharp by sqrt(1 + 0.0003·n²). The 12th partial comes out about
        // 2.1% above 12·hz.
        const double f = n * hz * std::sqrt(1.0 + inharmonicity * n * n);
        if (f > kRate * 0.45) {
            // The stretched frequency rises with n, so once one partial is too high every later
            // one is too; that is why the loop stops here instead of skipping.
            break;
        }
        const double amp = 1.0 / std::pow(n, 1.25);
        // The decay time shrinks with n and scales with 440/hz, clamped to 0.5–2.5. At 220 Hz the
        // fundamental lasts about 2.29 s; at 880 Hz it lasts about 0.57 s.
        const double tau = 1.6 / (1.0 + 0.4 * n) * std::clamp(440.0 / hz, 0.5, 2.5);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Two strings a hair apart: the slow beating of a real piano.
            const double s = std::sin(kTwoPi * f * t) + std::sin(kTwoPi * f * 1.0007 * t);
            double env = std::exp(-t / tau);
            if (t > duration) {
                // After the key is let go, an extra 60 ms decay damps the string.
                env *= std::exp(-(t - duration) / 0.06);
            }
            // The two 0.5 factors scale the pair of sines together.
            out[i] += static_cast<float>(0.5 * amp * env * s * 0.5);
        }
    }
    fadeIn(out, 0.002);
    return out;
}

Mono organ(double hz, double duration) {
    Mono out = make(duration + 0.12);
    // The partials follow drawbar ratios, with 0.5 giving a sub-octave. Any partial at or above
    // 0.45·kRate is skipped per sample.
    const std::array<double, 7> ratio{0.5, 1, 2, 3, 4, 6, 8};
    const std::array<double, 7> amp{0.5, 1, 0.7, 0.45, 0.4, 0.2, 0.15};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.01, 0.05, 0.95, 0.08, duration);
        // A 6.5 Hz wobble moves the level by 12%. The same rate also slightly modulates each
        // partial's phase.
        const double rotor = 1.0 + 0.12 * std::sin(kTwoPi * 6.5 * t);
        double s = 0;
        for (size_t k = 0; k < ratio.size(); ++k) {
            const double f = hz * ratio[k];
            if (f < kRate * 0.45) {
                s += amp[k] * std::sin(kTwoPi * f * t * (1.0 + 0.0008 * std::sin(kTwoPi * 6.5 * t)));
            }
        }
        out[i] = static_cast<float>(s * env * rotor * 0.3);
    }
    return out;
}

Mono accordion(double hz, double duration) {
    Mono out = make(duration + 0.15);
    Pulse a, b;
    // Offsetting the second reed's phase keeps the two pulse edges from landing on the same
    // frames.
    b.phase = 0.4;
    Svf f;
    f.set(std::min(hz * 8, 4200.0), 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.03, 0.1, 0.9, 0.1, duration);
        // Two reeds tuned apart: the musette shimmer.
        f.process(0.5 * a.next(hz * 0.997, 0.42) + 0.5 * b.next(hz * 1.004, 0.42));
        out[i] = static_cast<float>(f.lp * env);
    }
    return out;
}

Mono flute(double hz, double duration, Rng& rng) {
    Mono out = make(duration + 0.2);
    Svf breath;
    // Noise band-passed at twice the pitch with Q 2 becomes the breath hiss mixed in under the
    // tone.
    breath.set(hz * 2, 2.0);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.06, 0.1, 0.85, 0.15, duration);
        const double f0 = hz * vibrato(t, 5.0, 0.006, 0.2);
        // The phase is accumulated rather than computed as hz·t, so vibrato changes the speed
        // smoothly without jumps in phase.
        phase += f0 / kRate;
        const double s =
            std::sin(kTwoPi * phase) + 0.22 * std::sin(2 * kTwoPi * phase) + 0.08 * std::sin(3 * kTwoPi * phase);
        breath.process(noise(rng));
        out[i] = static_cast<float>((s * 0.8 + breath.bp * 0.35) * env);
    }
    return out;
}

Mono suona(double hz, double duration, double glideFromHz) {
    Mono out = make(duration + 0.2);
    Saw saw;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.025, 0.1, 0.9, 0.12, duration);
        const double f0 = glide(t, glideFromHz, hz, 0.07) * vibrato(t, 6.5, 0.009, 0.15);
        // tanh at a gain of 1.8 saturates the saw into a harder, squarer tone that stays within
        // ±1.
        out[i] = static_cast<float>(std::tanh(1.8 * saw.next(f0)) * env);
    }
    // The fixed peaks at 1300 and 2700 Hz do not follow the pitch, much like a body resonance.
    biquad(out, FilterKind::Peak, 1300, 1.5, 8);
    biquad(out, FilterKind::Peak, 2700, 1.5, 6);
    biquad(out, FilterKind::LowPass, 7000, 0.7);
    biquad(out, FilterKind::HighPass, 250, 0.7);
    return out;
}

Mono chip(double hz, double duration, double duty) {
    Mono out = make(duration + 0.02);
    Pulse pulse;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // During the held time the level sinks linearly from 1 to 0.7, over the duration or at
        // least 50 ms. After the held time it is 0, so the 0.02 s tail stays silent.
        const double env = t < duration ? 1.0 - 0.3 * std::min(1.0, t / std::max(0.05, duration)) : 0.0;
        out[i] = static_cast<float>(pulse.next(hz, duty) * env * 0.5);
    }
    fadeIn(out, 0.002);
    fadeOut(out, 0.02);
    return out;
}

Mono superSaw(double hz, double duration, double cutoff) {
    Mono out = make(duration + 0.3);
    std::array<Saw, 7> saws;
    // Seven saws are spread up to ±1.1% around the pitch, with phases staggered by 0.137. The sum
    // is divided by 4, not 7, so the mix runs hot.
    const std::array<double, 7> spread{-0.011, -0.0065, -0.003, 0.0, 0.003, 0.0065, 0.011};
    for (size_t k = 0; k < saws.size(); ++k) {
        saws[k].phase = 0.137 * static_cast<double>(k);
    }
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.005, 0.3, 0.6, 0.25, duration);
        if (i % 32 == 0) {
            // The cutoff follows the envelope from 0.4 to 1.0 times cutoff; the default 4000 gives
            // 1600–4000 Hz.
            f.set(cutoff * (0.4 + 0.6 * env), 0.8);
        }
        double s = 0;
        for (size_t k = 0; k < saws.size(); ++k) {
            s += saws[k].next(hz * (1.0 + spread[k]));
        }
        f.process(s / 4.0);
        out[i] = static_cast<float>(f.lp * env);
    }
    return out;
}

Mono synthBass(double hz, double duration) {
    Mono out = make(duration + 0.08);
    Saw saw;
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.004, 0.12, 0.7, 0.06, duration);
        if (i % 16 == 0) {
            // Every 16 frames the cutoff is reset. It starts at 1850 Hz and falls toward 250 Hz
            // with an 80 ms time constant, and the resonance of Q 1.6 gives the bass its attack.
            f.set(250 + 1600 * std::exp(-t / 0.08), 1.6);
        }
        f.process(saw.next(hz));
        // A pure sine at the fundamental restores the low end that the closing filter takes from
        // the saw.
        out[i] = static_cast<float>((f.lp * 0.8 + 0.5 * std::sin(kTwoPi * hz * t)) * env);
    }
    return out;
}

namespace {

struct Formants {
    std::array<double, 3> hz;
    std::array<double, 3> width;
    std::array<double, 3> gain;
};

Formants vowelFormants(const QString& vowel) {
    // A soprano's formants.
    if (vowel == QLatin1String("i")) {
        return {{310, 2790, 3310}, {60, 120, 150}, {1.0, 0.35, 0.25}};
    }
    if (vowel == QLatin1String("o")) {
        return {{450, 830, 2830}, {70, 90, 130}, {1.0, 0.55, 0.12}};
    }
    if (vowel == QLatin1String("u")) {
        return {{370, 950, 2670}, {60, 90, 130}, {1.0, 0.3, 0.08}};
    }
    if (vowel == QLatin1String("e")) {
        return {{610, 2330, 2990}, {70, 110, 140}, {1.0, 0.45, 0.3}};
    }
    return {{860, 1220, 2810}, {80, 90, 130}, {1.0, 0.6, 0.2}};
}

}  // namespace

Mono voice(double hz, double duration, const QString& vowel, double glideFromHz) {
    Mono out = make(duration + 0.2);
    const Formants target = vowelFormants(vowel);
    const Formants onset{{360, 1300, 2700}, {70, 100, 130}, {1.0, 0.4, 0.15}};  // the "l" of "la"
    Saw source;
    std::array<Svf, 3> tract;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.035, 0.1, 0.85, 0.15, duration);
        // Over the first 70 ms the formants move linearly from the onset set to the vowel's.
        const double move = std::clamp(t / 0.07, 0.0, 1.0);
        if (i % 32 == 0) {
            for (size_t k = 0; k < 3; ++k) {
                const double f = onset.hz[k] + (target.hz[k] - onset.hz[k]) * move;
                const double w = onset.width[k] + (target.width[k] - onset.width[k]) * move;
                // The Q is the centre frequency over the width in Hz. For example, 310 Hz with a
                // width of 60 gives Q ≈ 5.2.
                tract[k].set(f, f / w);
            }
        }
        const double f0 = glide(t, glideFromHz, hz, 0.08) * vibrato(t, 5.5, 0.012, 0.2);
        const double excitation = source.next(f0);
        double s = 0;
        for (size_t k = 0; k < 3; ++k) {
            tract[k].process(excitation);
            // Only the target vowel's gains weight the formants, even while the frequencies are
            // still moving from the onset.
            s += tract[k].bp * target.gain[k];
        }
        out[i] = static_cast<float>(s * env);
    }
    // The high pass at 150 Hz removes what the parallel band passes leave below the voice.
    biquad(out, FilterKind::HighPass, 150, 0.7);
    return out;
}

Mono pad(double hz, double duration) {
    // The extra second covers the 0.9 s release, and the 0.7 s attack makes the pad swell in.
    Mono out = make(duration + 1.0);
    std::array<Saw, 4> saws;
    const std::array<double, 4> detune{0.994, 0.998, 1.002, 1.006};
    for (size_t k = 0; k < saws.size(); ++k) {
        saws[k].phase = 0.23 * static_cast<double>(k);
    }
    Svf f;
    f.set(std::min(1600.0, hz * 5), 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.7, 0.5, 0.8, 0.9, duration);
        double s = 0;
        for (size_t k = 0; k < saws.size(); ++k) {
            s += saws[k].next(hz * detune[k]);
        }
        f.process(s / 4.0);
        out[i] = static_cast<float>(f.lp * env);
    }
    return out;
}

}  // namespace assets::synth
