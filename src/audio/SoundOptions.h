#pragma once
#include "platform/core/Component.h"

/// The two sound switches, kept for the whole run; the sound players ask it before they play.
class SoundOptions : public Component {
public:
    static Instance<SoundOptions> instance;

    // Designer values.
    bool bgSound = true;
    bool sfxSound = true;

    void onCreate() override;  // keeps the first holder of the run, a later copy removes itself
    void onFrame(float dt) override;

    /// Whether effects may play: yes when no holder is registered.
    static bool effectsAllowed();
    /// Whether music may start: yes when no holder is registered.
    static bool musicAllowed();
};
