#pragma once

#include <cstdint>
#include <random>

namespace Host {

// A uniform random source. Code that draws takes one by reference so tests can hand in a seeded
// instance; Shared() is the process-wide source the player uses otherwise.
class Random {
public:
    Random();                                   // seeded from the system's entropy source
    explicit Random(std::uint64_t seed);

    void Seed(std::uint64_t seed);

    // A float between a and b, both included (either order). Finite bounds always give a finite
    // result, even when b - a exceeds the float range.
    float Range(float a, float b);
    // A whole number from lo up to but not including hi; lo when hi <= lo.
    int Range(int lo, int hi);

    static Random& Shared();

private:
    std::mt19937_64 engine;
};

} // namespace Host
