#pragma once

#include <QtGlobal>
#include <cstdint>

namespace platform {

// SplitMix64: small, fast and reproducible, so a seed always makes the same pictures, people and sounds.
// Not for the draw, which uses a securely seeded generator.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double range(double low, double high) { return low + (high - low) * uniform(); }             // [low, high)
    int bounded(qsizetype count) { return count <= 0 ? 0 : static_cast<int>(uniform() * static_cast<double>(count)); }
    bool chance(double probability) { return uniform() < probability; }

    template <typename Container>
    const auto& pick(const Container& items) {
        return items[static_cast<std::size_t>(bounded(static_cast<qsizetype>(std::size(items))))];
    }

private:
    std::uint64_t state_;
};

}  // namespace platform
