#pragma once
// FNV-1a, 64 bits: the engine's one quick hash, for keys that tell whether something changed and
// for checksums of its own files. Not for anything an attacker chooses.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/core/Math.h"

struct Fnv1a {
    static constexpr uint64_t kOffset = 0xcbf29ce484222325ull;
    static constexpr uint64_t kPrime = 0x100000001b3ull;

    uint64_t h = kOffset;

    /// One step over a whole word: quicker than its bytes where many words are hashed.
    Fnv1a& word(uint64_t w) {
        h = (h ^ w) * kPrime;
        return *this;
    }
    Fnv1a& bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kPrime;
        return *this;
    }

    /// Values a word each: numbers, flags, ids, enums and pointers.
    template <class T>
        requires(std::is_integral_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
    Fnv1a& add(T v) {
        if constexpr (std::is_pointer_v<T>) return word(reinterpret_cast<uintptr_t>(v));
        else return word(static_cast<uint64_t>(v));
    }
    Fnv1a& add(float v) {
        uint32_t w;
        std::memcpy(&w, &v, sizeof w);
        return word(w);
    }
    Fnv1a& add(Vec3 v) { return add(v.x).add(v.y).add(v.z); }
    Fnv1a& add(Color c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
    Fnv1a& add(const Mat4& m) {
        for (int i = 0; i < 16; ++i) add(m.data()[i]);
        return *this;
    }
};
