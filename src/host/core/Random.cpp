#include "host/core/Random.h"

#include <cmath>

namespace Host {

Random::Random() : engine(std::random_device{}()) {}

Random::Random(std::uint64_t seed) : engine(seed) {}

void Random::Seed(std::uint64_t seed) { engine.seed(seed); }

float Random::Range(float a, float b) {
    if (a == b) return a;
    // 24 random bits over [0, 1] with both ends reachable; the difference is taken in double so
    // bounds of opposite sign near the float limits cannot overflow into infinity or NaN.
    constexpr double Steps = double((1u << 24) - 1);
    double u = double(engine() >> 40) / Steps;
    double value = double(a) + (double(b) - double(a)) * u;
    // Between two finite floats the value stays in float range; only infinite bounds give NaN.
    if (std::isnan(value)) return std::isnan(a) ? b : a;
    return float(value);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo));
    return int(std::int64_t(lo) + std::int64_t(std::uniform_int_distribution<std::uint64_t>(0, span - 1)(engine)));
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

} // namespace Host
