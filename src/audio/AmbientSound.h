#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"

/// The ring's impacts on targets and ground; its source stands where the current mode's targets are.
class AmbientSound : public Component {
public:
    static Instance<AmbientSound> instance;

    // Designer values.
    Ref<AudioSource> audioBox;
    std::vector<std::string> audioBottle;
    std::vector<std::string> audioGround;
    std::vector<std::string> audioPin;
    std::vector<std::string> audioBucket;
    std::vector<ObjectRef> target;  ///< one place per mode, 1 to 4

    void onCreate() override { instance.claim(this); }
    void onFirstFrame() override { followMode(); }
    void onFrame(float) override { followMode(); }

    void BucketSound();
    void BottleSound();
    void PinSound();
    void GroundSound();

private:
    void followMode();
};
