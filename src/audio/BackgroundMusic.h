#pragma once
#include "audio/EffectPlayer.h"

/// The scene's music: one of its tracks, started on the first frame if the music switch allows it.
/// The switch is not asked again, so turning it on later leaves this scene silent.
class BackgroundMusic : public EffectPlayer {
public:
    static Instance<BackgroundMusic> instance;

    std::vector<std::string> audioBg;  ///< music tracks

    void onCreate() override { instance.claim(this); }
    void onFirstFrame() override;
};
