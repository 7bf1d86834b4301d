/*
 * Renders the percussion, machine noises and seamless drones, each as one mono buffer of fixed or
 * given length. Drums are sines whose pitch drops just after the strike, plus short noise bursts.
 * Cymbals are noise with inharmonic square waves. All are shaped by exponential decays and
 * finished with in-place biquads. Noise is drawn from the caller's Rng in frame order, so the same
 * seed always renders the same sound. The machine voices read their rate function once per frame.
 */
#include "assets/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "assets/synth_oscillators.h"

namespace assets::synth {

using namespace detail;

// ---------------------------------------------------------------------------------------------------------
// Percussion

Mono kick(double punch) {
    Mono out = make(0.6);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch starts at 158 Hz and falls toward 48 Hz with a 35 ms time constant. The phase
        // is accumulated so the sweep stays continuous.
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
        // The body is 185 and 330 Hz dying in 50 ms; tone scales only this body, not the rattle.
        out[i] = static_cast<float>(tone * 0.6 * std::exp(-t / 0.05) *
                                    (std::sin(kTwoPi * 185 * t) + 0.5 * std::sin(kTwoPi * 330 * t)));
        rattle[i] = static_cast<float>(noise(rng) * std::exp(-t / 0.09));
    }
    // The rattle is filtered in its own buffer before mixing, so the high pass never thins the
    // body tone.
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
    // An open hat lasts 0.5 s with a 0.16 s decay; a closed one lasts 0.08 s with a 22 ms decay.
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
        // Bursts start at 0, 11 and 22 ms and each dies in 6 ms. A 90 ms tail is added after them.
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
    // Square waves at these unrelated frequencies give the metallic ring, mixed low under the
    // noise.
    const std::array<double, 6> freq{420, 615, 838, 1133, 1507, 1986};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double m = 0;
        for (size_t k = 0; k < metal.size(); ++k) {
            m += metal[k].next(freq[k], 0.5);
        }
        // The decay time is 28% of the length: 2.5 s gives 0.7 s. An extra 40% burst fades over
        // the first 50 ms or so.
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
            // The metal partials start 2% flat and rise to pitch within about 0.1 s.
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
    // The skin buffer is shorter than the body buffer, so mixing it touches only the first 0.12 s.
    Mono skin = make(0.12);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch starts 50% high and settles within about 30 ms. A 1.52 partial dies faster
        // than the fundamental.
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
        // The pitch starts 30% high and settles with a 50 ms time constant. A 10 ms noise tick
        // marks the stick.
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
            // Decay times scale with half the length; the default 2 s gives 0.9 down to 0.3 s.
            out[i] += static_cast<float>(amp[k] * std::exp(-t / (tau[k] * seconds / 2)) *
                                         std::sin(kTwoPi * hz * ratio[k] * t));
        }
    }
    // This writes 30 ms (1323 frames) of mallet noise straight into out, so it expects seconds of
    // at least 0.03.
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
        // The 2.76 partial gives the hollow, inharmonic knock.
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
        // The level rises linearly over 15 ms, then decays with a 30 ms time constant.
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
        // Two square waves at 562 and 845 Hz are band-passed around 800 Hz.
        out[i] = static_cast<float>((a.next(562, 0.5) + b.next(845, 0.5)) * env * 0.5);
    }
    biquad(out, FilterKind::BandPass, 800, 1.5);
    return out;
}

Mono gong(Rng& rng, double hz, double seconds, double bend) {
    Mono out = make(seconds);
    const std::array<double, 10> ratio{1.0, 1.52, 2.01, 2.41, 2.98, 3.56, 4.18, 4.92, 5.83, 6.9};
    for (size_t k = 0; k < ratio.size(); ++k) {
        // Each partial gets a random amplitude of 0.3–1.0, divided by 1 + 0.35·k, and a random
        // start phase. Both come from rng, so they repeat for a given seed.
        const double amp = (0.3 + 0.7 * rng.uniform()) / (1.0 + 0.35 * static_cast<double>(k));
        // High partials bloom a moment after the strike, as a gong's surface starts to shimmer.
        const double bloom = 0.02 + 0.08 * static_cast<double>(k);
        // Decay runs from 0.45·seconds for the lowest partial to 0.18·seconds for the tenth; 4 s
        // gives 1.8 s down to 0.72 s.
        const double tau = seconds * (0.45 - 0.03 * static_cast<double>(k));
        double phase = rng.uniform();
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The bend ratio is approached with a 0.35 s time constant; a bend of -0.05 ends about
            // 5% flat.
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
    // The 0.25 s thud is added from frame 0, so seconds must be at least 0.25.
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
        // x runs from 0 to just under 1 over the buffer. The cutoff moves exponentially from
        // fromHz to toHz, so 200 to 8000 Hz is about 1265 Hz halfway. The level swells as x^1.5
        // and peaks at the end.
        const double x = static_cast<double>(i) / static_cast<double>(out.size());
        if (i % 32 == 0) {
            f.set(fromHz * std::pow(toHz / fromHz, x), 2.5);
        }
        f.process(noise(rng));
        out[i] = static_cast<float>(f.bp * std::pow(x, 1.5));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Machines and drones

Mono engineRoar(Rng& rng, const std::function<double(double)>& firingHz, double seconds) {
    Mono out = make(seconds);
    Saw saw;
    Pulse sub;
    Svf tone;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = firingHz(t);
        if (i % 32 == 0) {
            // The cutoff is nine times the firing rate, at most 5000 Hz.
            tone.set(std::min(5000.0, f * 9), 1.1);
        }
        // Uneven combustion: a little noise in the firing rate and the level.
        const double raw = saw.next(f * (1.0 + 0.004 * noise(rng))) + 0.6 * sub.next(f * 0.5, 0.3);
        // tanh at a gain of 2.2 saturates the mix before the noise is added.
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
        // within is the fraction of the current blade cycle, from 0 to 1; the slap falls to about
        // 0.0002 by the cycle's end.
        const double within = bladePhase - std::floor(bladePhase);
        // Each blade slaps the air: a sharp thump that fades before the next one.
        const double slap = std::exp(-within / 0.12);
        body.process(noise(rng));
        // The whine runs at 1900·rate/11, which is 1900 Hz at a blade rate of 11.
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
        // Each frequency is rounded to a whole number of cycles per loop, and never below one. A 2
        // s cycle asked for 110.3 Hz gets 221 cycles, which is 110.5 Hz. gains must have an entry
        // for each frequency.
        const double hz = std::max(1.0, std::round(approximateHz[k] * cycleSeconds)) / cycleSeconds;
        for (size_t i = 0; i < cycleFrames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            out[i] += static_cast<float>(gains[k] * std::sin(kTwoPi * hz * t));
        }
    }
    return out;
}

}  // namespace assets::synth
