/*
 * Makes the random GUID strings that records use as default ids; a thread's first call seeds its
 * own generator, so calls need no lock.
 */
#include "player/story/Command.h"

#include <cstdint>
#include <random>

namespace Quillora::Player {

std::string Command::NewId() {
    thread_local std::mt19937_64 generator([] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }());
    std::uint64_t hi = generator(), lo = generator();
    // Version 4, variant 1, as random GUIDs are.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    auto put = [&](std::uint64_t v, int nibbles) {
        for (int i = nibbles - 1; i >= 0; --i) out.push_back(digits[(v >> (i * 4)) & 0xF]);
    };
    put(hi >> 32, 8);
    out.push_back('-');
    // put writes only the low nibbles asked for, so higher bits left by the shift drop out: hi
    // 0x123456789ABC4DEF gives 12345678, 9abc, 4def.
    put(hi >> 16, 4);
    out.push_back('-');
    put(hi, 4);
    out.push_back('-');
    put(lo >> 48, 4);
    out.push_back('-');
    put(lo, 12);
    return out;
}

} // namespace Quillora::Player
