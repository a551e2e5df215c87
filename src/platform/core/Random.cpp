/*
 * Produces the game's random numbers from one shared 128-bit state. seed() fills that state,
 * next() advances it by one step, and both range() overloads draw through next(), so the order of
 * calls decides which values each caller gets.
 */
#include "platform/core/Random.h"

namespace {
// xoshiro128** — small, fast and good enough for a game; state seeded through splitmix64.
uint32_t g_state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};

// k must be 1 to 31; 0 would shift by 32, which is undefined.
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t below(uint32_t n) {
    // Lemire's multiply-shift with rejection: no modulo bias.
    uint64_t m = static_cast<uint64_t>(Random::next()) * n;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < n) {
        // This is 2^32 mod n. For n = 6 it is 4, so a low half of 0 to 3 is redrawn.
        uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<uint64_t>(Random::next()) * n;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}
}  // namespace

namespace Random {
void seed(uint64_t s) {
    uint64_t x = s;
    for (int i = 0; i < 4; i += 2) {
        uint64_t v = splitmix(x);
        g_state[i] = static_cast<uint32_t>(v);
        g_state[i + 1] = static_cast<uint32_t>(v >> 32);
    }
    // An all-zero state would yield zeros forever.
    if (!(g_state[0] | g_state[1] | g_state[2] | g_state[3])) g_state[0] = 1;
}

uint32_t next() {
    uint32_t result = rotl(g_state[1] * 5, 7) * 9;
    uint32_t t = g_state[1] << 9;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = rotl(g_state[3], 11);
    return result;
}

int range(int a, int b) {
    if (a == b) return a;
    if (a < b) return a + static_cast<int>(below(static_cast<uint32_t>(static_cast<int64_t>(b) - a)));
    // For range(5, 2), below(3) gives 0 to 2, and adding 3 gives 3 to 5.
    return b + 1 + static_cast<int>(below(static_cast<uint32_t>(static_cast<int64_t>(a) - b)));
}

float range(float a, float b) {
    // 24 bits mapped onto [0, 1] with both ends reachable.
    float u = static_cast<float>(next() >> 8) / 16777215.0f;
    float v = a + (b - a) * u;
    // Returning b itself avoids the rounding in a + (b - a).
    return u >= 1.0f ? b : v;
}
}  // namespace Random
