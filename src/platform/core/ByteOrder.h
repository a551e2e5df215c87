#pragma once
// Little-endian numbers in byte buffers: the engine's files (sound cache, WAV) are written the same
// on any machine, whatever its own byte order.

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace ByteOrder {

/// Writes `v` into `at[0..sizeof v)`, lowest byte first.
template <std::unsigned_integral T>
constexpr void putLE(unsigned char* at, T v) {
    for (size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

/// Reads a number written by putLE from `at[0..sizeof(T))`.
template <std::unsigned_integral T>
constexpr T getLE(const unsigned char* at) {
    T v = 0;
    for (size_t i = sizeof(T); i-- > 0;) v = static_cast<T>(v << 8 | at[i]);
    return v;
}

constexpr void put16(unsigned char* at, uint16_t v) { putLE(at, v); }
constexpr void put32(unsigned char* at, uint32_t v) { putLE(at, v); }
constexpr void put64(unsigned char* at, uint64_t v) { putLE(at, v); }
constexpr uint16_t get16(const unsigned char* at) { return getLE<uint16_t>(at); }
constexpr uint32_t get32(const unsigned char* at) { return getLE<uint32_t>(at); }
constexpr uint64_t get64(const unsigned char* at) { return getLE<uint64_t>(at); }

}  // namespace ByteOrder
