#pragma once
#include "audio/EffectPlayer.h"

/// Applause for a point or a caught toy.
class GoodSoundEffect : public EffectPlayer {
public:
    static Instance<GoodSoundEffect> instance;

    std::vector<std::string> audioClap;  ///< applause variants

    void onCreate() override { instance.claim(this); }
    void Applause() { playRandom(audioClap, 0.7f); }
};
