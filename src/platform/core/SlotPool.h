#pragma once
// Slots that are reused after they are freed, each with a generation, so that a handle (index plus
// generation) to a freed slot tests false even once another value lives there.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

/// Values of T in reusable slots. Generation 0 is never live, so a zeroed handle never resolves.
/// References into the pool are valid until the next allocate().
template <class T, class Gen = uint32_t>
class SlotPool {
public:
    SlotPool() = default;
    /// Takes generations from `clock` instead of from each slot: pools sharing one clock never
    /// hand out the same handle, even after one of them is gone.
    explicit SlotPool(Gen& clock) : m_clock(&clock) {}

    /// A live slot holding T{}; reuses the most recently freed one first.
    uint32_t allocate() {
        uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<uint32_t>(m_values.size());
            m_values.emplace_back();
            m_meta.emplace_back();
        }
        Meta& meta = m_meta[index];
        meta.live = true;
        if (m_clock) meta.generation = bump(*m_clock);
        return index;
    }

    /// Resets the slot to T{} and bumps its generation; handles to it no longer resolve.
    void free(uint32_t index) {
        MRT_ASSERT(live(index), "SlotPool::free of a slot that is not taken; it would be handed out twice");
        Meta& meta = m_meta[index];
        meta.live = false;
        meta.generation = bump(meta.generation);
        m_values[index] = T{};
        m_free.push_back(index);
    }

    bool live(uint32_t index) const { return index < m_meta.size() && m_meta[index].live; }
    /// Whether the handle names the value now in its slot.
    bool valid(uint32_t index, Gen generation) const { return live(index) && m_meta[index].generation == generation; }
    /// The value behind a handle, or nullptr when it is stale.
    T* get(uint32_t index, Gen generation) { return valid(index, generation) ? &m_values[index] : nullptr; }
    const T* get(uint32_t index, Gen generation) const { return valid(index, generation) ? &m_values[index] : nullptr; }
    /// The current generation of a slot (live or not).
    Gen generation(uint32_t index) const { return m_meta[index].generation; }

    // Every slot, live or free (free ones hold T{}), for loops that test what they need.
    T& operator[](uint32_t index) { return m_values[index]; }
    const T& operator[](uint32_t index) const { return m_values[index]; }
    uint32_t size() const { return static_cast<uint32_t>(m_values.size()); }
    T* data() { return m_values.data(); }
    auto begin() { return m_values.begin(); }
    auto end() { return m_values.end(); }
    auto begin() const { return m_values.begin(); }
    auto end() const { return m_values.end(); }
    /// Frees everything at once; generations restart.
    void clear() {
        m_values.clear();
        m_meta.clear();
        m_free.clear();
    }

private:
    struct Meta {
        Gen generation = 1;
        bool live = false;
    };
    static Gen bump(Gen& g) {
        if (++g == 0) ++g;
        return g;
    }

    std::vector<T> m_values;
    std::vector<Meta> m_meta;
    std::vector<uint32_t> m_free;
    Gen* m_clock = nullptr;
};
