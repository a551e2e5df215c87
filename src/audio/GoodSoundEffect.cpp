#include "audio/GoodSoundEffect.h"

#include "audio/EffectPlayer.h"
#include "audio/SoundOptions.h"
#include "platform/content/Registry.h"

Instance<GoodSoundEffect> GoodSoundEffect::instance;

void GoodSoundEffect::Applause() {
    // The effects gate comes before the draw, so a silenced game draws nothing.
    if (!SoundOptions::effectsAllowed()) return;
    EffectPlayer::playOnce(audioBox, EffectPlayer::pick(audioClap, "GoodSoundEffect"), 0.7f, "GoodSoundEffect");
}

REGISTER_COMPONENT(GoodSoundEffect, field("audioBox", &GoodSoundEffect::audioBox), field("audioClap", &GoodSoundEffect::audioClap),
                   handler("Applause", &GoodSoundEffect::Applause));
