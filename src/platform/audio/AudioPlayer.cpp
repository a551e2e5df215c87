/*
 * Keeps one voice id for the player's own clip and a list of one-shot ids, and turns the player's
 * settings into mixer calls. Starts go through desc(), so new voices begin with the current
 * settings, while the setters push later changes to the voices already running. Ended one-shots
 * stay in the list until prune() drops them, which happens in isPlaying() and playOneShot().
 */
#include "platform/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundLog.h"
#include "platform/core/Log.h"

AudioPlayer::AudioPlayer(Mixer& mixer, std::string name) : m_mixer(&mixer), m_name(std::move(name)) {}

AudioPlayer::~AudioPlayer() { stop(); }

VoiceDesc AudioPlayer::desc(float scale, bool loop) const {
    VoiceDesc d;
    d.volume = m_volume * scale;
    d.pan = m_pan;
    d.loop = loop;
    d.muted = m_mute;
    return d;
}

// Const so that isPlaying() can call it; m_shots is mutable for this reason.
void AudioPlayer::prune() const {
    std::erase_if(m_shots, [this](const Shot& s) { return !m_mixer->isPlaying(s.id); });
}

void AudioPlayer::setVolume(float volume) {
    m_volume = std::isfinite(volume) ? std::max(0.0f, volume) : 1.0f;
    m_mixer->setVolume(m_voice, m_volume);
    // Each one-shot keeps its own scale: at volume 0.5, one started with scale 0.4 is set to 0.2.
    for (const Shot& s : m_shots) m_mixer->setVolume(s.id, m_volume * s.scale);
}

void AudioPlayer::setLoop(bool loop) {
    m_loop = loop;
    m_mixer->setLoop(m_voice, loop);
}

void AudioPlayer::setMute(bool mute) {
    m_mute = mute;
    m_mixer->setMuted(m_voice, mute);
    for (const Shot& s : m_shots) m_mixer->setMuted(s.id, mute);
}

void AudioPlayer::setPan(float pan) {
    m_pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    m_mixer->setPan(m_voice, m_pan);
    for (const Shot& s : m_shots) m_mixer->setPan(s.id, m_pan);
}

void AudioPlayer::play() {
    if (!m_clip) {
        Log::once("audio: " + (m_name.empty() ? std::string("a sound source") : m_name) +
                  ": play() without a clip; nothing played");
        return;
    }
    m_mixer->stop(m_voice);
    // If the mixer refuses the clip, the id is empty and nothing is logged as started.
    m_voice = m_mixer->play(m_clip, desc(1, m_loop));
    if (m_voice) SoundLog::record({m_clip->name, m_name, m_volume, false, m_mute});
}

void AudioPlayer::stop() {
    m_mixer->stop(m_voice);
    m_voice = {};
    for (const Shot& s : m_shots) m_mixer->stop(s.id);
    m_shots.clear();
}

bool AudioPlayer::isPlaying() const {
    if (m_mixer->isPlaying(m_voice)) return true;
    prune();
    return !m_shots.empty();
}

void AudioPlayer::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::once("audio: " + (m_name.empty() ? std::string("a sound source") : m_name) +
                  ": playOneShot() without a clip; nothing played");
        return;
    }
    float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    prune();
    // Copied before the clip is moved into the mixer, since the log entry needs the name
    // afterwards.
    const std::string name = clip->name;
    VoiceId id = m_mixer->play(std::move(clip), desc(scale, false));
    if (!id) return;
    m_shots.push_back({id, scale});
    SoundLog::record({name, m_name, m_volume * scale, true, m_mute});
}
