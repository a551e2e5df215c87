#pragma once
#include "audio/EffectPlayer.h"

/// The button click, one for the whole run: it survives scene loads, so every scene's buttons can
/// click through it.
class SoundManager : public EffectPlayer {
public:
    static Instance<SoundManager> instance;

    std::vector<std::string> audioClip;  ///< entry 0 is the click

    void onCreate() override { instance.claimSurvivor(this); }
    void ButtonSound() { playFirst(audioClip, 0.7f); }

    /// For button handlers: clicks when a click-sound component is registered, else nothing.
    static void clickIfRegistered() {
        if (SoundManager* s = instance.get()) s->ButtonSound();
    }
};
