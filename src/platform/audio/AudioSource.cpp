/*
 * Turns the component's public fields and sound names into calls on an AudioPlayer, which is made
 * on the first start that gets past the checks. A start passes canPlay(), then resolve(), then
 * player(), and any of these can end it with a message logged once. Without an audio system the
 * start is written to the SoundLog here; otherwise the AudioPlayer writes it, so no start is
 * logged twice. The fields are plain data, so pushFields() compares them with the player's values
 * before each start and on each frame.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundLog.h"
#include "platform/audio/Synth.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace {
bool known(const std::string& name) {
    const auto& names = Synth::names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string knownList() {
    std::string out;
    for (const std::string& n : Synth::names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

float sanitized(float volume) { return std::isfinite(volume) ? std::max(0.0f, volume) : 1.0f; }
}  // namespace

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

// Returns null when the world has no audio system, and tries again on the next call. The object's
// name is taken when the player is made. The fields are pushed before returning, so a sound
// started right after a field change already uses the new value.
AudioPlayer* AudioSource::player() {
    if (!m_player) {
        AudioSystem* audio = AudioSystem::of(world());
        if (!audio) {
            Log::once("audio: this world has no audio system; sounds are only written to the sound log");
            return nullptr;
        }
        m_player = std::make_unique<AudioPlayer>(audio->mixer(), object().name);
    }
    pushFields();
    return m_player.get();
}

void AudioSource::pushFields() {
    if (!m_player) return;
    // Compares the cleaned value because the player stores it that way. A raw NaN or -1 would
    // differ from the stored 1 or 0 every time and be pushed again on every frame.
    if (sanitized(volume) != m_player->volume()) m_player->setVolume(volume);
    if (loop != m_player->loop()) m_player->setLoop(loop);
    if (mute != m_player->mute()) m_player->setMute(mute);
}

// Maps a name to a clip, or to null after logging why. Callers run it before touching the player,
// so a bad name leaves the sounds already playing alone.
std::shared_ptr<const AudioClip> AudioSource::resolve(const std::string& name, const char* what) const {
    if (name.empty()) {
        Log::once("audio: " + object().path() + "#AudioSource: " + what + " without a clip; nothing played");
        return nullptr;
    }
    if (!known(name)) {
        Log::once("audio: " + object().path() + "#AudioSource: " + what + ": no sound named \"" + name +
                  "\"; known sounds: " + knownList());
        return nullptr;
    }
    // Nothing can be heard: the sound only has to take its time, so none is made or read.
    if (const AudioSystem* audio = AudioSystem::of(world()); audio && !audio->audible()) return Synth::lengthOnly(name);
    return Synth::clip(name);
}

bool AudioSource::canPlay(const char* what) const {
    if (object().activeInHierarchy() && enabled()) return true;
    Log::once("audio: " + object().path() + "#AudioSource: " + what + " on an inactive source; not played");
    return false;
}

void AudioSource::play() {
    if (!canPlay("play()")) return;
    auto c = resolve(clip, "play()");
    if (!c) return;
    if (AudioPlayer* p = player()) {
        p->setClip(std::move(c));
        p->play();
    } else {
        SoundLog::record({clip, object().name, sanitized(volume), false, mute});
    }
}

void AudioSource::stop() {
    // No player means nothing was ever started, so none is made just to stop it.
    if (m_player) m_player->stop();
}

bool AudioSource::isPlaying() const { return m_player && m_player->isPlaying(); }

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!canPlay("playOneShot()")) return;
    auto c = resolve(clipName, "playOneShot()");
    if (!c) return;
    if (AudioPlayer* p = player()) {
        p->playOneShot(std::move(c), volumeScale);
    } else {
        // Cleans the scale as AudioPlayer does, so the log shows the same volume with or without
        // an audio system: volume 0.5 and scale 0.5 give 0.25.
        float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
        SoundLog::record({clipName, object().name, sanitized(volume) * scale, true, mute});
    }
}

void AudioSource::onActivate() {
    if (playOnAwake) play();
}

void AudioSource::onFrame(float) { pushFields(); }

// A hidden source is a silent one, as players expect when a screen closes mid-sound.
void AudioSource::onDeactivate() { stop(); }

// Destroying the player stops its voices through the mixer.
void AudioSource::onDestroy() { m_player.reset(); }

bool AudioSource::validate(std::string& place, std::string& err) const {
    // An empty clip is valid, since a source may play only one-shots. Names set later, at run
    // time, are checked by resolve() instead.
    if (clip.empty() || known(clip)) return true;
    place = ".clip";
    err = "no sound named \"" + clip + "\"; known sounds: " + knownList();
    return false;
}

REGISTER_COMPONENT(AudioSource, field("clip", &AudioSource::clip), field("volume", &AudioSource::volume),
                   field("loop", &AudioSource::loop), field("mute", &AudioSource::mute),
                   field("playOnAwake", &AudioSource::playOnAwake), validator(&AudioSource::validate));
