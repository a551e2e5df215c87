#include "audio/EffectPlayer.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace EffectPlayer {
void playOnce(const Ref<AudioSource>& source, const std::string& clip, float volumeScale, const char* who) {
    AudioSource* s = source.get();
    if (!s) {
        Log::once(std::string(who) + ": no audioBox source is set; the sound was skipped");
        return;
    }
    if (clip.empty()) return;
    s->stop();
    s->playOneShot(clip, volumeScale);
}

std::string pick(const std::vector<std::string>& clips, const char* who) {
    if (clips.empty()) {
        Log::once(std::string(who) + ": a clip list is empty; the sound was skipped");
        return {};
    }
    return clips[static_cast<size_t>(Random::range(0, static_cast<int>(clips.size())))];
}

std::string first(const std::vector<std::string>& clips, const char* who) {
    if (clips.empty()) {
        Log::once(std::string(who) + ": a clip list has no entry 0; the sound was skipped");
        return {};
    }
    return clips[0];
}
}  // namespace EffectPlayer
