#pragma once
#include "platform/core/Component.h"

/// The play scene's toy counters: how often each toy has been caught, loaded from the store by the
/// ring and held within minToy..maxToy every frame.
class CheckToyEnter : public Component {
public:
    static Instance<CheckToyEnter> instance;

    int toyA = 0, toyB = 0, toyC = 0, toyD = 0, toyE = 0, toyF = 0, toyG = 0, toyH = 0, toyI = 0, toyJ = 0, toyK = 0;
    int maxToy = 99;  ///< upper bound of every counter in memory
    int minToy = 0;   ///< lower bound of every counter in memory

    void onCreate() override;  // registers instance; the bounds are fixed whatever the scene holds
    void onFrame(float dt) override;

    /// The counter of toy n (0..10).
    int& counter(int n);
    /// Reads the eleven counters from the store as they are; the next frame's clamp bounds them.
    void loadCounters();
    /// The toy catch of toy n, whose trigger sits on `trigger`: applause, counter, banner, the toy
    /// hidden and its parts off, and the new count stored and flushed.
    static void catchToy(int n, Object& trigger);
};
