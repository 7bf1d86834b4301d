/*
 * Builds result sounds from noise and engine-like sources: a crowd of randomly timed clappers with
 * two whistles, a race car shifting up and passing, an eruption that sweeps into a boom, and a
 * helicopter fly-by. Each function seeds its own Rng with a fixed number, so each call renders the
 * same audio. The two fly-bys pair a tanh pitch factor that drops through 1 at a pass time with
 * level and pan curves centred on that same moment.
 */
#include "assets/sound_pieces.h"

#include <array>
#include <cmath>

#include "assets/sound_score.h"

// Result sounds made of noise and machines: applause, engines, an eruption.
namespace assets::score {

using namespace synth;

Track applause() {
    Track t(5.2);
    Rng rng(34);
    // There are sixty clappers. Each gets its own rate of 3.6 to 5.6 claps per second, a pan, a
    // boosted band and a loudness, and starts within the first 0.35 s.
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
            // The phase accumulates the instantaneous frequency. It rises from 1700 Hz to 2800 Hz
            // a little past the middle and eases back to about 2040 Hz at the end, while sin(x·π)
            // fades each whistle in and out.
            phase += (1700 + 1100 * std::sin(x * M_PI * 0.9)) / kRate;
            w[i] = static_cast<float>(std::sin(2 * M_PI * phase) * std::sin(x * M_PI));
        }
        t.mix(w, start, 0.18, pan);
    }
    finish(t, 0.7, 0.25);
    return t;
}

Track raceCar() {
    Track t(5.6);
    Rng rng(39);
    // Three gears up, then the car passes the stand.
    auto firing = [](double s) {
        // The firing value climbs 110→330 over 1.2 s. It then drops to 200 and climbs to 390 by
        // 2.4 s, and finally drops to 240 and climbs to 440 by 4.0 s, holding there.
        if (s < 1.2) {
            return 110 + 220 * (s / 1.2);
        }
        if (s < 2.4) {
            return 200 + 190 * ((s - 1.2) / 1.2);
        }
        return 240 + 200 * std::min(1.0, (s - 2.4) / 1.6);
    };
    const double pass = 3.3;
    // The factor is about 1.14 well before the pass, exactly 1 at 3.3 s and about 0.86 after it.
    auto doppler = [pass](double s) { return 1.0 + 0.14 * std::tanh((pass - s) * 2.5); };
    Mono engine = engineRoar(
        rng, [&](double s) { return firing(s) * doppler(s); }, 5.5);
    // The first curve peaks at 1.0 at the pass and falls toward 0.25 away from it. The second
    // swings from about -1 through 0 at the pass to about +1.
    t.mixMoving(
        engine, 0.05, [pass](double s) { return 0.25 + 0.75 / (1.0 + std::pow((s - pass) * 1.6, 2.0)); },
        [pass](double s) { return std::tanh((s - pass) * 1.5); });
    finish(t, 0.5, 0.15);
    fadeTail(t, 0.6);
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
        // The boom's pitch starts at 98 Hz and settles to 38 Hz with a 0.12 s time constant, while
        // its amplitude decays with a 0.6 s constant.
        phase += (38 + 60 * std::exp(-s / 0.12)) / kRate;
        boom[i] = static_cast<float>(std::sin(2 * M_PI * phase) * std::exp(-s / 0.6));
    }
    t.mix(boom, hit, 0.8, 0);
    t.mix(kick(1.3), hit, 0.7, 0);
    for (int n : {A2, A3, C4, E4, A4}) {
        t.mix(brass(hz(n), 0.5, 1.4), hit, 0.2, (n - A3) * 0.04);
    }
    t.mix(crash(rng, 3.0), hit, 0.45, -0.2);
    // A second crash 8 ms later, panned to the other side, widens the hit.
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

}  // namespace assets::score
