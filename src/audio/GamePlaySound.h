/*
 * Plays a random throw variant at volume scale 0.7, provided the effects switch allows it.
 */
#pragma once
#include "audio/EffectPlayer.h"

/// The throw sound.
class GamePlaySound : public EffectPlayer {
public:
    static Instance<GamePlaySound> instance;

    std::vector<std::string> audioClip;  ///< throw variants

    void onCreate() override { instance.claim(this); }
    void ShootSound() { playRandom(audioClip, 0.7f); }
};
