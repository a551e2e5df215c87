#pragma once
#include "audio/EffectPlayer.h"

/// The ring's impacts on targets and ground; its source stands where the current mode's targets are.
class AmbientSound : public EffectPlayer {
public:
    static Instance<AmbientSound> instance;

    // Designer values.
    std::vector<std::string> audioBottle;
    std::vector<std::string> audioGround;
    std::vector<std::string> audioPin;
    std::vector<std::string> audioBucket;
    std::vector<ObjectRef> target;  ///< one place per mode, 1 to 4

    void onCreate() override { instance.claim(this); }
    void onFirstFrame() override { followMode(); }
    void onFrame(float) override { followMode(); }

    void BucketSound() { playRandom(audioBucket, 0.5f); }
    void BottleSound() { playRandom(audioBottle, 0.7f); }
    void PinSound() { playFirst(audioPin, 0.7f); }
    void GroundSound() { playFirst(audioGround, 0.7f); }

private:
    void followMode();
};
