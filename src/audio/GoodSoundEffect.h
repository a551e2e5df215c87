#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"

/// Applause for a point or a caught toy.
class GoodSoundEffect : public Component {
public:
    static Instance<GoodSoundEffect> instance;

    // Designer values.
    Ref<AudioSource> audioBox;
    std::vector<std::string> audioClap;  ///< applause variants

    void onCreate() override { instance.claim(this); }
    void Applause();
};
