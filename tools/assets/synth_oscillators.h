/*
 * Shared inline building blocks for the voices. They provide a noise source drawn from a Rng,
 * PolyBLEP-corrected saw and pulse oscillators that keep their phase in [0, 1), and a state
 * variable filter that may be retuned between samples. Small helpers size buffers and return
 * vibrato and glide pitch factors. An oscillator advances by hz / kRate on each next, so it must
 * be called exactly once per output frame.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/sound_synth.h"

// The building blocks the synthesiser's voices share: band-limited oscillators, a filter whose cutoff may
// move, and small helpers for notes.
namespace assets::synth::detail {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

inline double noise(Rng& rng) {
    // Scaling by 2 and shifting by 1 maps uniform values in 0..1 onto -1..1.
    return rng.uniform() * 2.0 - 1.0;
}

// PolyBLEP correction: removes the aliasing of the saw and square jumps.
inline double polyBlep(double t, double dt) {
    // Within one step after the wrap, and within one step before it (the next branch), a
    // polynomial smooths the jump. Everywhere else the correction is zero.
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
        // The falling edge at phase = duty is shifted to 0 here, so polyBlep treats it as a wrap
        // of the opposite sign.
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
        // The clamp keeps tan away from its pole near Nyquist. The floor on q caps the damping k
        // at 20.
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

inline Mono make(double seconds) {
    // The extra frame means zero or negative seconds still yields a one-frame buffer.
    return Mono(static_cast<size_t>(std::max(0.0, seconds) * kRate) + 1, 0.f);
}

inline double vibrato(double t, double rate, double depth, double delay) {
    // Vibrato stays off until the delay, then fades in over 0.3 s.
    const double fadeIn = std::clamp((t - delay) / 0.3, 0.0, 1.0);
    return 1.0 + depth * fadeIn * std::sin(kTwoPi * rate * t);
}

inline double glide(double t, double from, double to, double seconds) {
    if (from <= 0 || t >= seconds) {
        return to;
    }
    const double x = t / seconds;
    // Smoothstep timing with exponential interpolation. Halfway through a glide from 220 to 440 Hz
    // the pitch is about 311 Hz. A from value of 0 or below means no glide.
    const double s = x * x * (3 - 2 * x);
    return from * std::pow(to / from, s);
}

}  // namespace assets::synth::detail
