/*
 * Implements the synth's mixing and processing. A Track is a fixed-length pair of float channels;
 * notes are mixed into it with equal-power panning, and then it is filtered, reverberated and
 * normalized in place. renderLoop ties these steps together by rendering several identical cycles
 * and keeping an inner one, and writeWav encodes a finished Track as 16-bit stereo PCM. No mixing
 * method resizes a Track, so anything placed outside its frames is dropped.
 */
#include "assets/sound_synth.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>

#include "assets/synth_oscillators.h"

namespace assets::synth {

using namespace detail;

// ---------------------------------------------------------------------------------------------------------
// Track

void Track::mix(const Mono& note, double atSeconds, double gain, double pan) {
    // Seconds are rounded to the nearest frame before mixing.
    mixAt(note, static_cast<long long>(std::llround(atSeconds * kRate)), gain, pan);
}

void Track::mixAt(const Mono& note, long long atFrame, double gain, double pan) {
    // Equal-power pan.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    const float gl = static_cast<float>(gain * std::cos(angle) * std::sqrt(2.0));
    const float gr = static_cast<float>(gain * std::sin(angle) * std::sqrt(2.0));
    const long long n = static_cast<long long>(note.size());
    const long long total = static_cast<long long>(frames());
    // Starting at -atFrame skips the part of a note that begins before the track, and the break
    // drops whatever runs past its end.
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
        // No panning here: the other track's left and right are added to this track's left and
        // right.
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
        // Gain and pan are functions of time since the note's own start, evaluated at every
        // sample.
        const double t = static_cast<double>(i) / kRate;
        const double angle = (std::clamp(pan(t), -1.0, 1.0) + 1.0) * kPi / 4.0;
        const double g = gain(t) * std::sqrt(2.0);
        left[static_cast<size_t>(at)] += static_cast<float>(note[i] * g * std::cos(angle));
        right[static_cast<size_t>(at)] += static_cast<float>(note[i] * g * std::sin(angle));
    }
}

double midiToHz(double midi) {
    // Equal temperament from A4: note 69 gives 440 Hz and note 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

int frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// Linear attack to 1, linear decay to sustain, then hold. Past duration, a squared release reaches
// 0 after release seconds. With attack 0.01, t = 0.005 gives 0.5.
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
        // Halfway through the release, r = 0.5, so the level drops to a quarter.
        level *= r >= 1.0 ? 0.0 : std::pow(1.0 - r, 2.0);
    }
    return std::max(0.0, level);
}

void fadeIn(Mono& m, double seconds) {
    // The ramp is capped at the buffer's length and is linear over those samples.
    const size_t n = std::min(m.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        m[i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    }
}

void fadeOut(Mono& m, double seconds) {
    const size_t n = std::min(m.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        // Counting i from the end makes the last sample 0.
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
    // The cutoff is clamped to between 10 Hz and 0.49 of the sample rate, which keeps it below
    // Nyquist. q sets the bandwidth through alpha.
    const double w = kTwoPi * std::clamp(hz, 10.0, kRate * 0.49) / kRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    // Only the Peak case reads this value.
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
    // All coefficients are divided by a0, so run needs no a0 term.
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

void run(std::vector<float>& x, const BiquadCoefficients& c) {
    // The state starts at zero on every call, so each processed buffer begins with a start-up
    // transient.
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

// Both channels share the coefficients, but each run keeps its own state.
void biquad(Track& t, FilterKind kind, double hz, double q, double gainDb) {
    const BiquadCoefficients c = design(kind, hz, q, gainDb);
    run(t.left, c);
    run(t.right, c);
}

// ---------------------------------------------------------------------------------------------------------
// Effects

namespace {

// A feedback delay line with a one-pole low-pass inside the loop. The closer damp is to 1, the
// faster the repeats lose their highs.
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

// A delay line fed back at 0.5, whose output is the delayed value minus the input.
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
    // roomSize 0..1 sets the comb feedback to 0.7..0.98, so 0.5 gives 0.84.
    const double feedback = 0.7 + 0.28 * roomSize;
    for (float& s : channel) {
        // The input is scaled down hard because the outputs of eight combs are summed.
        const double in = s * 0.015;
        double out = 0;
        for (Comb& c : combs) {
            out += c.process(in, feedback, damping);
        }
        for (AllPass& a : allPasses) {
            out = a.process(out);
        }
        // The dry level falls to 1 - wet/2 while the reverb is added at 3·wet. Wet 0.3 keeps 0.85
        // of the dry signal.
        s = static_cast<float>(s * (1.0 - wet * 0.5) + out * wet * 3.0);
    }
}

}  // namespace

void reverb(Track& t, double roomSize, double wet, double damping) {
    reverbChannel(t.left, 0, roomSize, wet, damping);
    // The right channel's delays are 23 frames longer, so the two sides decorrelate.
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
    // A silent track is returned unchanged, which avoids dividing by zero.
    if (p <= 0) {
        return;
    }
    // -1.5 dB is about 0.841 linear, so a 0.5 peak gets a gain near 1.68.
    const float g = static_cast<float>(std::pow(10.0, peakDb / 20.0) / p);
    for (size_t i = 0; i < t.frames(); ++i) {
        t.left[i] *= g;
        t.right[i] *= g;
    }
}

Track renderLoop(size_t cycleFrames, std::uint64_t seed, double roomSize, double wet,
                 const std::function<void(Track&, long long offset, Rng& rng)>& pattern) {
    // Of four identical cycles, cycle 2 is kept. It already carries cycle 1's reverb tail and
    // noise overlap, which match what its own end would feed into its start, and it lies past the
    // filter's start-up.
    constexpr int kCycles = 4;
    Track all(cycleFrames * kCycles);
    for (int c = 0; c < kCycles; ++c) {
        // A fresh Rng with the same seed for each cycle repeats every random choice exactly.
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
    // Four bytes per frame: two channels of 16 bits each.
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
    // The RIFF size counts everything after this field: the 36 header bytes that follow, plus the
    // data.
    u32(36 + dataBytes);
    bytes.append("WAVE", 4);
    bytes.append("fmt ", 4);
    u32(16);
    u16(1);  // PCM
    u16(2);
    // Sample rate, then byte rate (rate × 4), block align 4 and 16 bits per sample.
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    bytes.append("data", 4);
    u32(dataBytes);
    for (size_t i = 0; i < t.frames(); ++i) {
        for (float s : {t.left[i], t.right[i]}) {
            // Each sample is clamped to ±1 and scaled to 16 bits, with the channels interleaved
            // left then right.
            const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
            u16(static_cast<quint16>(static_cast<qint16>(v)));
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only when commit succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(bytes);
    return file.commit();
}

}  // namespace assets::synth
