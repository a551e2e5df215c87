/*
 * Defines the shared instance and registers the applause clips and the Applause handler for scenes
 * to bind.
 */
#include "audio/GoodSoundEffect.h"

#include "platform/content/Registry.h"

Instance<GoodSoundEffect> GoodSoundEffect::instance;

REGISTER_COMPONENT(GoodSoundEffect, field("audioBox", &GoodSoundEffect::audioBox), field("audioClap", &GoodSoundEffect::audioClap),
                   handler("Applause", &GoodSoundEffect::Applause));
