#include "assets/sound_synth.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assets::synth {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double noise(Rng& rng) {
    return rng.uniform() * 2.0 - 1.0;
}

// PolyBLEP correction: removes the aliasing of the saw and square jumps.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Saw {
    double phase = 0;
    double next(double hz) {
        const double dt = hz / kRate;
        double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
        }
        return v;
    }
};

struct Pulse {
    double phase = 0;
    double next(double hz, double duty) {
        const double dt = hz / kRate;
        double v = phase < duty ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        v -= polyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
        }
        return v;
    }
};

// Topology-preserving state variable filter: stays stable while its cutoff moves.
struct Svf {
    double g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    double ic1 = 0, ic2 = 0;
    double lp = 0, bp = 0, hp = 0;
    void set(double hz, double q) {
        hz = std::clamp(hz, 20.0, kRate * 0.45);
        g = std::tan(kPi * hz / kRate);
        k = 1.0 / std::max(0.05, q);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void process(double x) {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

Mono make(double seconds) {
    return Mono(static_cast<size_t>(std::max(0.0, seconds) * kRate) + 1, 0.f);
}

double vibrato(double t, double rate, double depth, double delay) {
    const double fadeIn = std::clamp((t - delay) / 0.3, 0.0, 1.0);
    return 1.0 + depth * fadeIn * std::sin(kTwoPi * rate * t);
}

double glide(double t, double from, double to, double seconds) {
    if (from <= 0 || t >= seconds) {
        return to;
    }
    const double x = t / seconds;
    const double s = x * x * (3 - 2 * x);
    return from * std::pow(to / from, s);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Track

void Track::mix(const Mono& note, double atSeconds, double gain, double pan) {
    mixAt(note, static_cast<long long>(std::llround(atSeconds * kRate)), gain, pan);
}

void Track::mixAt(const Mono& note, long long atFrame, double gain, double pan) {
    // Equal-power pan.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    const float gl = static_cast<float>(gain * std::cos(angle) * std::sqrt(2.0));
    const float gr = static_cast<float>(gain * std::sin(angle) * std::sqrt(2.0));
    const long long n = static_cast<long long>(note.size());
    const long long total = static_cast<long long>(frames());
    for (long long i = std::max(0LL, -atFrame); i < n; ++i) {
        const long long at = atFrame + i;
        if (at >= total) {
            break;
        }
        left[static_cast<size_t>(at)] += note[static_cast<size_t>(i)] * gl;
        right[static_cast<size_t>(at)] += note[static_cast<size_t>(i)] * gr;
    }
}

void Track::mixStereo(const Track& other, double atSeconds, double gain) {
    const long long start = std::llround(atSeconds * kRate);
    for (size_t i = 0; i < other.frames(); ++i) {
        const long long at = start + static_cast<long long>(i);
        if (at < 0) {
            continue;
        }
        if (at >= static_cast<long long>(frames())) {
            break;
        }
        left[static_cast<size_t>(at)] += static_cast<float>(other.left[i] * gain);
        right[static_cast<size_t>(at)] += static_cast<float>(other.right[i] * gain);
    }
}

void Track::mixMoving(const Mono& note, double atSeconds, const std::function<double(double)>& gain,
                      const std::function<double(double)>& pan) {
    const long long start = std::llround(atSeconds * kRate);
    for (size_t i = 0; i < note.size(); ++i) {
        const long long at = start + static_cast<long long>(i);
        if (at < 0) {
            continue;
        }
        if (at >= static_cast<long long>(frames())) {
            break;
        }
        const double t = static_cast<double>(i) / kRate;
        const double angle = (std::clamp(pan(t), -1.0, 1.0) + 1.0) * kPi / 4.0;
        const double g = gain(t) * std::sqrt(2.0);
        left[static_cast<size_t>(at)] += static_cast<float>(note[i] * g * std::cos(angle));
        right[static_cast<size_t>(at)] += static_cast<float>(note[i] * g * std::sin(angle));
    }
}

double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

int frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

double adsr(double t, double attack, double decay, double sustain, double release, double duration) {
    double level;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    } else {
        level = sustain;
    }
    if (t > duration) {
        const double r = (t - duration) / release;
        level *= r >= 1.0 ? 0.0 : std::pow(1.0 - r, 2.0);
    }
    return std::max(0.0, level);
}

void fadeIn(Mono& m, double seconds) {
    const size_t n = std::min(m.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        m[i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    }
}

void fadeOut(Mono& m, double seconds) {
    const size_t n = std::min(m.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        m[m.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Filters

namespace {

struct BiquadCoefficients {
    double b0, b1, b2, a1, a2;
};

BiquadCoefficients design(FilterKind kind, double hz, double q, double gainDb) {
    const double w = kTwoPi * std::clamp(hz, 10.0, kRate * 0.49) / kRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
        case FilterKind::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case FilterKind::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case FilterKind::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case FilterKind::Peak:
            b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a, a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
            break;
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

void run(std::vector<float>& x, const BiquadCoefficients& c) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& s : x) {
        const double in = s;
        const double y = c.b0 * in + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        s = static_cast<float>(y);
    }
}

}  // namespace

void biquad(Mono& m, FilterKind kind, double hz, double q, double gainDb) {
    run(m, design(kind, hz, q, gainDb));
}

void biquad(Track& t, FilterKind kind, double hz, double q, double gainDb) {
    const BiquadCoefficients c = design(kind, hz, q, gainDb);
    run(t.left, c);
    run(t.right, c);
}

// ---------------------------------------------------------------------------------------------------------
// Melodic instruments

Mono brass(double hz, double duration, double brightness) {
    Mono out = make(duration + 0.25);
    Saw a, b;
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.04, 0.15, 0.8, 0.2, duration);
        // The bell of a brass instrument opens as the player blows harder: brightness follows loudness.
        if (i % 32 == 0) {
            f.set(hz * (1.2 + 7.0 * brightness * std::pow(env, 1.5)), 0.9);
        }
        const double v = vibrato(t, 5.2, 0.004, 0.25);
        f.process(0.6 * a.next(hz * v) + 0.4 * b.next(hz * v * 1.003));
        out[i] = static_cast<float>(f.lp * env);
    }
    return out;
}

Mono strings(double hz, double duration, double attack) {
    Mono out = make(duration + 0.5);
    std::array<Saw, 3> saws;
    const std::array<double, 3> detune{1.0, 1.0035, 0.9968};
    saws[1].phase = 0.33;
    saws[2].phase = 0.71;
    Svf f;
    f.set(std::min(hz * 6.0, 7000.0), 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, attack, 0.2, 0.85, 0.45, duration);
        const double v = vibrato(t, 5.6, 0.005, 0.15);
        double s = 0;
        for (size_t k = 0; k < saws.size(); ++k) {
            s += saws[k].next(hz * v * detune[k]);
        }
        f.process(s / 3.0);
        out[i] = static_cast<float>(f.lp * env);
    }
    return out;
}

namespace {

// A bowed string: a gliding, vibrating saw wave shaped by the body's resonances.
struct BowedBody {
    double tail, attack, decay, sustain, release;
    double glideTime, vibratoRate, vibratoDepth, vibratoDelay;
    double peak1Hz, peak1Q, peak1Db, peak2Hz, peak2Q, peak2Db, lowPassHz, highPassHz;
};

Mono bowed(double hz, double duration, double glideFromHz, const BowedBody& b) {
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
        line[at] = decay * 0.5 * (line[at] + line[next]);
        at = next;
        out[i] = static_cast<float>(y);
    }
    biquad(out, FilterKind::HighPass, 60, 0.7);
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
        if (f > kRate * 0.45) {
            continue;
        }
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
            out[i] += static_cast<float>(amp[k] * std::exp(-t / tau[k]) * std::sin(kTwoPi * hz * ratio[k] * t));
        }
    }
    fadeIn(out, attack);
    return out;
}

}  // namespace

Mono musicBox(double hz) {
    return struckBar(hz, 1.6, {1.0, 3.0, 5.6}, {1.0, 0.3, 0.15}, {0.55, 0.18, 0.06}, 0.001);
}

Mono marimba(double hz) {
    return struckBar(hz, 1.0, {1.0, 3.93, 9.2}, {1.0, 0.25, 0.08}, {0.28, 0.07, 0.025}, 0.002);
}

Mono piano(double hz, double duration) {
    Mono out = make(duration + 0.3);
    const double inharmonicity = 0.0003;
    for (int n = 1; n <= 12; ++n) {
        const double f = n * hz * std::sqrt(1.0 + inharmonicity * n * n);
        if (f > kRate * 0.45) {
            break;
        }
        const double amp = 1.0 / std::pow(n, 1.25);
        const double tau = 1.6 / (1.0 + 0.4 * n) * std::clamp(440.0 / hz, 0.5, 2.5);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Two strings a hair apart: the slow beating of a real piano.
            const double s = std::sin(kTwoPi * f * t) + std::sin(kTwoPi * f * 1.0007 * t);
            double env = std::exp(-t / tau);
            if (t > duration) {
                env *= std::exp(-(t - duration) / 0.06);
            }
            out[i] += static_cast<float>(0.5 * amp * env * s * 0.5);
        }
    }
    fadeIn(out, 0.002);
    return out;
}

Mono organ(double hz, double duration) {
    Mono out = make(duration + 0.12);
    const std::array<double, 7> ratio{0.5, 1, 2, 3, 4, 6, 8};
    const std::array<double, 7> amp{0.5, 1, 0.7, 0.45, 0.4, 0.2, 0.15};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.01, 0.05, 0.95, 0.08, duration);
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
    breath.set(hz * 2, 2.0);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.06, 0.1, 0.85, 0.15, duration);
        const double f0 = hz * vibrato(t, 5.0, 0.006, 0.2);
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
        out[i] = static_cast<float>(std::tanh(1.8 * saw.next(f0)) * env);
    }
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
    const std::array<double, 7> spread{-0.011, -0.0065, -0.003, 0.0, 0.003, 0.0065, 0.011};
    for (size_t k = 0; k < saws.size(); ++k) {
        saws[k].phase = 0.137 * static_cast<double>(k);
    }
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = adsr(t, 0.005, 0.3, 0.6, 0.25, duration);
        if (i % 32 == 0) {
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
            f.set(250 + 1600 * std::exp(-t / 0.08), 1.6);
        }
        f.process(saw.next(hz));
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
        const double move = std::clamp(t / 0.07, 0.0, 1.0);
        if (i % 32 == 0) {
            for (size_t k = 0; k < 3; ++k) {
                const double f = onset.hz[k] + (target.hz[k] - onset.hz[k]) * move;
                const double w = onset.width[k] + (target.width[k] - onset.width[k]) * move;
                tract[k].set(f, f / w);
            }
        }
        const double f0 = glide(t, glideFromHz, hz, 0.08) * vibrato(t, 5.5, 0.012, 0.2);
        const double excitation = source.next(f0);
        double s = 0;
        for (size_t k = 0; k < 3; ++k) {
            tract[k].process(excitation);
            s += tract[k].bp * target.gain[k];
        }
        out[i] = static_cast<float>(s * env);
    }
    biquad(out, FilterKind::HighPass, 150, 0.7);
    return out;
}

Mono pad(double hz, double duration) {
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

// ---------------------------------------------------------------------------------------------------------
// Percussion

Mono kick(double punch) {
    Mono out = make(0.6);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 48 + 110 * std::exp(-t / 0.035);
        phase += f / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.3) * punch);
    }
    // The beater's click.
    for (size_t i = 0; i < static_cast<size_t>(kRate * 0.004); ++i) {
        out[i] += static_cast<float>(0.25 * std::sin(kTwoPi * 1800 * i / kRate) * (1.0 - i / (kRate * 0.004)));
    }
    fadeIn(out, 0.001);
    return out;
}

Mono snare(Rng& rng, double tone) {
    Mono out = make(0.35);
    Mono rattle = make(0.35);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(tone * 0.6 * std::exp(-t / 0.05) *
                                    (std::sin(kTwoPi * 185 * t) + 0.5 * std::sin(kTwoPi * 330 * t)));
        rattle[i] = static_cast<float>(noise(rng) * std::exp(-t / 0.09));
    }
    biquad(rattle, FilterKind::HighPass, 1200, 0.7);
    biquad(rattle, FilterKind::Peak, 4500, 1.0, 4);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] += rattle[i] * 0.7f;
    }
    fadeIn(out, 0.0005);
    return out;
}

Mono rimshot(Rng& rng) {
    Mono out = make(0.08);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(std::exp(-t / 0.012) * (std::sin(kTwoPi * 1700 * t) + 0.6 * noise(rng)));
    }
    biquad(out, FilterKind::HighPass, 500, 0.7);
    return out;
}

Mono hihat(Rng& rng, bool open) {
    Mono out = make(open ? 0.5 : 0.08);
    const double tau = open ? 0.16 : 0.022;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(noise(rng) * std::exp(-t / tau));
    }
    biquad(out, FilterKind::HighPass, 7000, 0.8);
    biquad(out, FilterKind::Peak, 10000, 1.0, 5);
    return out;
}

Mono clap(Rng& rng) {
    Mono out = make(0.3);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Three hands hit a few milliseconds apart, then the room answers.
        double env = 0;
        for (double start : {0.0, 0.011, 0.022}) {
            if (t >= start) {
                env += std::exp(-(t - start) / 0.006);
            }
        }
        env += 0.35 * std::exp(-t / 0.09);
        out[i] = static_cast<float>(noise(rng) * env);
    }
    biquad(out, FilterKind::BandPass, 1300, 1.2);
    biquad(out, FilterKind::Peak, 2500, 1.0, 3);
    return out;
}

Mono crash(Rng& rng, double seconds) {
    Mono out = make(seconds);
    std::array<Pulse, 6> metal;
    const std::array<double, 6> freq{420, 615, 838, 1133, 1507, 1986};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double m = 0;
        for (size_t k = 0; k < metal.size(); ++k) {
            m += metal[k].next(freq[k], 0.5);
        }
        const double env = std::exp(-t / (seconds * 0.28)) * (0.6 + 0.4 * std::exp(-t / 0.05));
        out[i] = static_cast<float>((noise(rng) * 0.8 + m * 0.08) * env);
    }
    biquad(out, FilterKind::HighPass, 2500, 0.7);
    biquad(out, FilterKind::Peak, 6000, 0.8, 4);
    fadeIn(out, 0.001);
    return out;
}

Mono chineseCymbal(Rng& rng, double seconds) {
    Mono out = make(seconds);
    std::array<Pulse, 5> metal;
    const std::array<double, 5> freq{520, 733, 990, 1320, 1770};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double m = 0;
        for (size_t k = 0; k < metal.size(); ++k) {
            m += metal[k].next(freq[k] * (1.0 - 0.02 * std::exp(-t / 0.1)), 0.5);
        }
        const double env = std::exp(-t / (seconds * 0.3)) * (0.5 + 0.5 * std::exp(-t / 0.08));
        out[i] = static_cast<float>((noise(rng) * 0.6 + m * 0.18) * env);
    }
    biquad(out, FilterKind::HighPass, 900, 0.7);
    biquad(out, FilterKind::Peak, 3200, 1.2, 6);
    fadeIn(out, 0.001);
    return out;
}

Mono bigDrum(Rng& rng, double hz) {
    Mono out = make(1.4);
    Mono skin = make(0.12);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz * (1.0 + 0.5 * std::exp(-t / 0.03));
        phase += f / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.45) +
                                    0.35 * std::sin(kTwoPi * phase * 1.52) * std::exp(-t / 0.15));
    }
    for (size_t i = 0; i < skin.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        skin[i] = static_cast<float>(noise(rng) * std::exp(-t / 0.025));
    }
    biquad(skin, FilterKind::LowPass, 900, 0.7);
    for (size_t i = 0; i < skin.size(); ++i) {
        out[i] += skin[i] * 0.5f;
    }
    fadeIn(out, 0.001);
    return out;
}

Mono tom(Rng& rng, double hz) {
    Mono out = make(0.6);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += hz * (1.0 + 0.3 * std::exp(-t / 0.05)) / kRate;
        out[i] =
            static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.2) + 0.15 * noise(rng) * std::exp(-t / 0.01));
    }
    fadeIn(out, 0.001);
    return out;
}

Mono timpani(Rng& rng, double hz, double seconds) {
    Mono out = make(seconds);
    const std::array<double, 4> ratio{1.0, 1.5, 1.98, 2.44};
    const std::array<double, 4> amp{1.0, 0.5, 0.3, 0.18};
    const std::array<double, 4> tau{0.9, 0.6, 0.4, 0.3};
    for (size_t k = 0; k < ratio.size(); ++k) {
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            out[i] += static_cast<float>(amp[k] * std::exp(-t / (tau[k] * seconds / 2)) *
                                         std::sin(kTwoPi * hz * ratio[k] * t));
        }
    }
    for (size_t i = 0; i < static_cast<size_t>(kRate * 0.03); ++i) {
        out[i] += static_cast<float>(0.3 * noise(rng) * std::exp(-static_cast<double>(i) / (kRate * 0.008)));
    }
    fadeIn(out, 0.002);
    return out;
}

Mono woodblock(double hz) {
    Mono out = make(0.15);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(std::exp(-t / 0.03) *
                                    (std::sin(kTwoPi * hz * t) + 0.4 * std::sin(kTwoPi * hz * 2.76 * t)));
    }
    fadeIn(out, 0.0005);
    return out;
}

Mono conga(Rng& rng, double hz) {
    Mono out = make(0.5);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += hz * (1.0 + 0.08 * std::exp(-t / 0.02)) / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.16) +
                                    0.3 * noise(rng) * std::exp(-t / 0.006));
    }
    fadeIn(out, 0.0005);
    return out;
}

Mono shaker(Rng& rng) {
    Mono out = make(0.12);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = t < 0.015 ? t / 0.015 : std::exp(-(t - 0.015) / 0.03);
        out[i] = static_cast<float>(noise(rng) * env);
    }
    biquad(out, FilterKind::BandPass, 6500, 1.0);
    return out;
}

Mono cowbell() {
    Mono out = make(0.5);
    Pulse a, b;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = 0.6 * std::exp(-t / 0.02) + 0.4 * std::exp(-t / 0.15);
        out[i] = static_cast<float>((a.next(562, 0.5) + b.next(845, 0.5)) * env * 0.5);
    }
    biquad(out, FilterKind::BandPass, 800, 1.5);
    return out;
}

Mono gong(Rng& rng, double hz, double seconds, double bend) {
    Mono out = make(seconds);
    const std::array<double, 10> ratio{1.0, 1.52, 2.01, 2.41, 2.98, 3.56, 4.18, 4.92, 5.83, 6.9};
    for (size_t k = 0; k < ratio.size(); ++k) {
        const double amp = (0.3 + 0.7 * rng.uniform()) / (1.0 + 0.35 * static_cast<double>(k));
        // High partials bloom a moment after the strike, as a gong's surface starts to shimmer.
        const double bloom = 0.02 + 0.08 * static_cast<double>(k);
        const double tau = seconds * (0.45 - 0.03 * static_cast<double>(k));
        double phase = rng.uniform();
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f = hz * ratio[k] * (1.0 + bend * (1.0 - std::exp(-t / 0.35)));
            phase += f / kRate;
            const double env = (1.0 - std::exp(-t / bloom)) * std::exp(-t / tau);
            out[i] += static_cast<float>(amp * env * std::sin(kTwoPi * phase));
        }
    }
    // The mallet's thud.
    Mono thud = make(0.25);
    for (size_t i = 0; i < thud.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        thud[i] = static_cast<float>(noise(rng) * std::exp(-t / 0.04));
    }
    biquad(thud, FilterKind::LowPass, 400, 0.7);
    for (size_t i = 0; i < thud.size(); ++i) {
        out[i] += thud[i] * 0.6f;
    }
    fadeIn(out, 0.002);
    fadeOut(out, 0.3);
    return out;
}

Mono tick(Rng& rng) {
    Mono out = make(0.03);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(std::exp(-t / 0.004) * (std::sin(kTwoPi * 2600 * t) + 0.5 * noise(rng)));
    }
    fadeIn(out, 0.0003);
    return out;
}

Mono noiseSweep(Rng& rng, double seconds, double fromHz, double toHz) {
    Mono out = make(seconds);
    Svf f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(out.size());
        if (i % 32 == 0) {
            f.set(fromHz * std::pow(toHz / fromHz, x), 2.5);
        }
        f.process(noise(rng));
        out[i] = static_cast<float>(f.bp * std::pow(x, 1.5));
    }
    return out;
}

Mono engineRoar(Rng& rng, const std::function<double(double)>& firingHz, double seconds) {
    Mono out = make(seconds);
    Saw saw;
    Pulse sub;
    Svf tone;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = firingHz(t);
        if (i % 32 == 0) {
            tone.set(std::min(5000.0, f * 9), 1.1);
        }
        // Uneven combustion: a little noise in the firing rate and the level.
        const double raw = saw.next(f * (1.0 + 0.004 * noise(rng))) + 0.6 * sub.next(f * 0.5, 0.3);
        tone.process(std::tanh(2.2 * raw) + 0.25 * noise(rng));
        out[i] = static_cast<float>(tone.lp);
    }
    biquad(out, FilterKind::Peak, 180, 1.0, 4);
    return out;
}

Mono helicopter(Rng& rng, const std::function<double(double)>& bladeRate, double seconds) {
    Mono out = make(seconds);
    Svf body;
    body.set(500, 0.8);
    Svf whine;
    whine.set(1900, 8.0);
    double bladePhase = 0;
    double whinePhase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double rate = bladeRate(t);
        bladePhase += rate / kRate;
        const double within = bladePhase - std::floor(bladePhase);
        // Each blade slaps the air: a sharp thump that fades before the next one.
        const double slap = std::exp(-within / 0.12);
        body.process(noise(rng));
        whinePhase += (1900.0 * rate / 11.0) / kRate;
        const double turbine = 0.06 * std::sin(kTwoPi * whinePhase) + 0.03 * std::sin(2 * kTwoPi * whinePhase);
        out[i] = static_cast<float>(body.lp * (0.25 + 1.6 * slap) +
                                    0.5 * slap * std::sin(kTwoPi * 55.0 * within / rate) + turbine);
    }
    return out;
}

Mono loopDrone(size_t cycleFrames, const std::vector<double>& approximateHz, const std::vector<double>& gains) {
    Mono out(cycleFrames, 0.f);
    const double cycleSeconds = static_cast<double>(cycleFrames) / kRate;
    for (size_t k = 0; k < approximateHz.size(); ++k) {
        const double hz = std::max(1.0, std::round(approximateHz[k] * cycleSeconds)) / cycleSeconds;
        for (size_t i = 0; i < cycleFrames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            out[i] += static_cast<float>(gains[k] * std::sin(kTwoPi * hz * t));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Effects

namespace {

struct Comb {
    explicit Comb(int length) : buffer(static_cast<size_t>(length), 0.0) {}
    double process(double in, double feedback, double damp) {
        const double out = buffer[at];
        store = out * (1.0 - damp) + store * damp;
        buffer[at] = in + store * feedback;
        at = (at + 1) % buffer.size();
        return out;
    }
    std::vector<double> buffer;
    size_t at = 0;
    double store = 0;
};

struct AllPass {
    explicit AllPass(int length) : buffer(static_cast<size_t>(length), 0.0) {}
    double process(double in) {
        const double stored = buffer[at];
        const double out = -in + stored;
        buffer[at] = in + stored * 0.5;
        at = (at + 1) % buffer.size();
        return out;
    }
    std::vector<double> buffer;
    size_t at = 0;
};

void reverbChannel(std::vector<float>& channel, int spread, double roomSize, double wet, double damping) {
    const std::array<int, 8> combLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const std::array<int, 4> allPassLengths{556, 441, 341, 225};
    std::vector<Comb> combs;
    for (int l : combLengths) {
        combs.emplace_back(l + spread);
    }
    std::vector<AllPass> allPasses;
    for (int l : allPassLengths) {
        allPasses.emplace_back(l + spread);
    }
    const double feedback = 0.7 + 0.28 * roomSize;
    for (float& s : channel) {
        const double in = s * 0.015;
        double out = 0;
        for (Comb& c : combs) {
            out += c.process(in, feedback, damping);
        }
        for (AllPass& a : allPasses) {
            out = a.process(out);
        }
        s = static_cast<float>(s * (1.0 - wet * 0.5) + out * wet * 3.0);
    }
}

}  // namespace

void reverb(Track& t, double roomSize, double wet, double damping) {
    reverbChannel(t.left, 0, roomSize, wet, damping);
    reverbChannel(t.right, 23, roomSize, wet, damping);
}

double peak(const Track& t) {
    double p = 0;
    for (size_t i = 0; i < t.frames(); ++i) {
        p = std::max({p, static_cast<double>(std::abs(t.left[i])), static_cast<double>(std::abs(t.right[i]))});
    }
    return p;
}

void normalize(Track& t, double peakDb) {
    const double p = peak(t);
    if (p <= 0) {
        return;
    }
    const float g = static_cast<float>(std::pow(10.0, peakDb / 20.0) / p);
    for (size_t i = 0; i < t.frames(); ++i) {
        t.left[i] *= g;
        t.right[i] *= g;
    }
}

Track renderLoop(size_t cycleFrames, std::uint64_t seed, double roomSize, double wet,
                 const std::function<void(Track&, long long offset, Rng& rng)>& pattern) {
    constexpr int kCycles = 4;
    Track all(cycleFrames * kCycles);
    for (int c = 0; c < kCycles; ++c) {
        Rng rng(seed);
        pattern(all, static_cast<long long>(c) * static_cast<long long>(cycleFrames), rng);
    }
    if (wet > 0) {
        reverb(all, roomSize, wet);
    }
    // Filters run over all cycles too, so the kept one carries no start-up transient.
    biquad(all, FilterKind::HighPass, 28, 0.7);
    Track loop(cycleFrames);
    const size_t from = cycleFrames * 2;
    std::copy(all.left.begin() + static_cast<long>(from), all.left.begin() + static_cast<long>(from + cycleFrames),
              loop.left.begin());
    std::copy(all.right.begin() + static_cast<long>(from), all.right.begin() + static_cast<long>(from + cycleFrames),
              loop.right.begin());
    return loop;
}

bool writeWav(const Track& t, const QString& path) {
    const quint32 frameCount = static_cast<quint32>(t.frames());
    const quint32 dataBytes = frameCount * 4;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(44 + dataBytes));
    auto u32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char*>(&le), 4);
    };
    auto u16 = [&](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char*>(&le), 2);
    };
    bytes.append("RIFF", 4);
    u32(36 + dataBytes);
    bytes.append("WAVE", 4);
    bytes.append("fmt ", 4);
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    bytes.append("data", 4);
    u32(dataBytes);
    for (size_t i = 0; i < t.frames(); ++i) {
        for (float s : {t.left[i], t.right[i]}) {
            const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
            u16(static_cast<quint16>(static_cast<qint16>(v)));
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(bytes);
    return file.commit();
}

}  // namespace assets::synth
