#include "audio/SoundOptions.h"

#include "audio/SoundPanel.h"
#include "platform/content/Registry.h"

Instance<SoundOptions> SoundOptions::instance;

void SoundOptions::onCreate() { instance.claimSurvivor(this); }

void SoundOptions::onFrame(float) {
    // While a panel exists its copy is the truth; once its scene is gone the last copy taken stays.
    if (const SoundPanel* panel = SoundPanel::instance.get()) {
        bgSound = panel->bgSound;
        sfxSound = panel->sfxSound;
    }
}

bool SoundOptions::effectsAllowed() {
    SoundOptions* o = instance.get();
    return !o || o->sfxSound;
}

bool SoundOptions::musicAllowed() {
    SoundOptions* o = instance.get();
    return !o || o->bgSound;
}

REGISTER_COMPONENT(SoundOptions, field("bgSound", &SoundOptions::bgSound), field("sfxSound", &SoundOptions::sfxSound));
