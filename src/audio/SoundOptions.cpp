#include "audio/SoundOptions.h"

#include "platform/content/Registry.h"

Instance<SoundOptions> SoundOptions::instance;

void SoundOptions::onCreate() { instance.claimSurvivor(this); }

bool SoundOptions::effectsAllowed() {
    SoundOptions* o = instance.get();
    return !o || o->sfxSound;
}

bool SoundOptions::musicAllowed() {
    SoundOptions* o = instance.get();
    return !o || o->bgSound;
}

REGISTER_COMPONENT(SoundOptions, field("bgSound", &SoundOptions::bgSound), field("sfxSound", &SoundOptions::sfxSound));
