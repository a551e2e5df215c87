#include "audio/BackgroundMusic.h"

#include "audio/SoundOptions.h"
#include "platform/content/Registry.h"

Instance<BackgroundMusic> BackgroundMusic::instance;

void BackgroundMusic::onFirstFrame() {
    if (!SoundOptions::musicAllowed()) return;
    AudioSource* s = source();
    if (!s) return;
    std::string track = pick(audioBg);
    if (track.empty()) return;
    // Whether it loops is the source's own setting in the scene.
    s->stop();
    s->clip = track;
    s->play();
}

REGISTER_COMPONENT(BackgroundMusic, field("audioBox", &BackgroundMusic::audioBox), field("audioBg", &BackgroundMusic::audioBg));
