/*
 * Plays one-shot clips for the derived sound players. Both play methods ask the effects switch,
 * choose a clip and hand it to playOnce, which finds the source, stops it and starts the clip. An
 * empty list or an unset source is logged and the sound skipped.
 */
#include "audio/EffectPlayer.h"

#include "audio/SoundOptions.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

std::string EffectPlayer::who() const {
    const ComponentType* t = type();
    return (t ? t->name : std::string("a sound player")) + " on " + object().path();
}

AudioSource* EffectPlayer::source() const {
    AudioSource* s = audioBox.get();
    if (!s) Log::once(who() + ": field audioBox names no audio source; its sounds are skipped");
    return s;
}

std::string EffectPlayer::pick(const std::vector<std::string>& clips) const {
    if (clips.empty()) {
        Log::once(who() + ": a clip list is empty; the sound was skipped");
        return {};
    }
    // The draw must stay below the size: three clips give index 0, 1 or 2.
    return clips[static_cast<size_t>(Random::range(0, static_cast<int>(clips.size())))];
}

void EffectPlayer::playRandom(const std::vector<std::string>& clips, float volumeScale) {
    // The switch is asked before the draw, so a silenced game draws nothing.
    if (SoundOptions::effectsAllowed()) playOnce(pick(clips), volumeScale);
}

void EffectPlayer::playFirst(const std::vector<std::string>& clips, float volumeScale) {
    if (!SoundOptions::effectsAllowed()) return;
    if (clips.empty()) {
        Log::once(who() + ": a clip list has no entry 0; the sound was skipped");
        return;
    }
    playOnce(clips[0], volumeScale);
}

void EffectPlayer::playOnce(const std::string& clip, float volumeScale) {
    // An empty list makes pick return an empty name, which ends here before the source is cut.
    if (clip.empty()) return;
    AudioSource* s = source();
    if (!s) return;
    s->stop();
    s->playOneShot(clip, volumeScale);
}
