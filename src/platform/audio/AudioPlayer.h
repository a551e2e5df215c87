#pragma once
// A sound source: one clip of its own that play() (re)starts, plus any number of one-shots that
// overlap each other, each on its own voice. stop() silences all of them. Every start is written to
// the SoundLog under the player's name.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

class AudioPlayer {
public:
    /// `mixer` must outlive the player.
    explicit AudioPlayer(Mixer& mixer, std::string name = {});
    /// Stops what it still plays.
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    /// The clip play() starts; changing it leaves a playing voice alone until the next play().
    void setClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }

    /// Linear, 0 or more; scales its own voice and every one-shot, at once.
    void setVolume(float volume);
    float volume() const { return m_volume; }
    /// Applies to its own voice, at once.
    void setLoop(bool loop);
    bool loop() const { return m_loop; }
    /// Muted sounds run on silently, so unmuting resumes them where they would be.
    void setMute(bool mute);
    bool mute() const { return m_mute; }
    void setPan(float pan);
    float pan() const { return m_pan; }

    /// Restarts its own voice from the clip's start; one-shots keep playing. Nothing without a clip.
    void play();
    /// Stops its own voice and every one-shot.
    void stop();
    /// True while its own voice or any one-shot still sounds (muted counts as sounding).
    bool isPlaying() const;
    /// Plays `clip` once at volume × `volumeScale` on a voice of its own.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    Mixer& mixer() const { return *m_mixer; }

private:
    struct Shot {
        VoiceId id;
        float scale;
    };
    VoiceDesc desc(float scale, bool loop) const;
    void prune() const;

    Mixer* m_mixer;
    std::string m_name;
    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1, m_pan = 0;
    bool m_loop = false, m_mute = false;
    VoiceId m_voice;
    mutable std::vector<Shot> m_shots;
};
