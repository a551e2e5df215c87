#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"

/// The throw sound.
class GamePlaySound : public Component {
public:
    static Instance<GamePlaySound> instance;

    // Designer values.
    Ref<AudioSource> audioBox;
    std::vector<std::string> audioClip;  ///< throw variants

    void onCreate() override { instance.claim(this); }
    void ShootSound();
};
