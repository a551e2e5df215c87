#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"

/// What every sound player shares: one source of its own, and its clips drawn from lists set in the
/// scene. The effect players ask the effects switch before each sound and cut what their source
/// still plays, so a new applause or impact replaces the last one.
class EffectPlayer : public Component {
public:
    // Designer values.
    Ref<AudioSource> audioBox;

protected:
    EffectPlayer() = default;

    /// Behind the effects switch: a random entry of `clips`, once, at `volumeScale`.
    void playRandom(const std::vector<std::string>& clips, float volumeScale);
    /// Behind the effects switch: entry 0 of `clips`, once, at `volumeScale`.
    void playFirst(const std::vector<std::string>& clips, float volumeScale);
    /// A random entry of `clips` (integer draw 0 up to the length), or "" for an empty list (logged once).
    std::string pick(const std::vector<std::string>& clips) const;
    /// The source, or nullptr (logged once) when the scene set none.
    AudioSource* source() const;

private:
    void playOnce(const std::string& clip, float volumeScale);
    std::string who() const;
};
