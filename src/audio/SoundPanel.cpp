/*
 * Starts the two toggles from the run-wide SoundOptions and keeps a local copy of both switches.
 * onCreate sets the toggles, onFirstFrame then overwrites the copy from the holder, and later
 * toggle events flip it.
 */
#include "audio/SoundPanel.h"

#include "audio/SoundOptions.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/Toggle.h"

Instance<SoundPanel> SoundPanel::instance;

void SoundPanel::onCreate() {
    instance.claim(this);
    const SoundOptions* holder = SoundOptions::instance.get();
    if (!holder) {
        Log::line("SoundPanel on " + object().path() +
                  ": no SoundOptions is registered yet; put it in a scene that loads before this one. The toggles keep their scene state");
        return;
    }
    // Setting a toggle may fire its change event and flip this panel's copy; the first frame puts
    // the copy right again.
    if (Toggle* t = bgSoundTog.get()) t->setIsOn(holder->bgSound);
    if (Toggle* t = sfxSoundTog.get()) t->setIsOn(holder->sfxSound);
}

void SoundPanel::onFirstFrame() {
    if (const SoundOptions* holder = SoundOptions::instance.get()) {
        bgSound = holder->bgSound;
        sfxSound = holder->sfxSound;
    }
}

// This flips the copy without reading the toggle, so the two match only if they agreed before and
// each change fires exactly one event. Calling it from elsewhere would leave them opposite.
void SoundPanel::BgSound() { bgSound = !bgSound; }

void SoundPanel::SfxSound() { sfxSound = !sfxSound; }

REGISTER_COMPONENT(SoundPanel, field("bgSound", &SoundPanel::bgSound), field("sfxSound", &SoundPanel::sfxSound),
                   field("bgSoundTog", &SoundPanel::bgSoundTog), field("sfxSoundTog", &SoundPanel::sfxSoundTog),
                   handler("BgSound", &SoundPanel::BgSound), handler("SfxSound", &SoundPanel::SfxSound));
