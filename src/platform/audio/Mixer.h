#pragma once
// Mixes up to 32 playing clips (16-bit samples, turned into floats as they are read) into
// interleaved float stereo at 48 kHz, through a master volume and a limiter, so that any pile of
// sounds stays within [-1, 1].
//
// Threads: play/stop/set* are called from the game's thread, mix() from the audio device's thread.
// Both take one short lock (a block of at most 256 frames is mixed per hold); mix() never allocates,
// and a clip is only released on the game's thread.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio/AudioClip.h"

/// One playing sound. Stale ids (the sound ended, or its voice was reused) are harmless everywhere.
struct VoiceId {
    uint32_t slot = 0;
    uint32_t generation = 0;  ///< 0 = no voice
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct VoiceDesc {
    float volume = 1;    ///< linear gain, 0 or more; NaN or infinity plays at 1, like the master volume
    float pan = 0;       ///< -1 left, 0 centre (both sides at full), 1 right
    bool loop = false;   ///< from the end straight back to the start until stopped
    bool muted = false;  ///< plays on silently (time still passes), like a muted source
};

class Mixer {
public:
    static constexpr int kVoices = 32;
    /// The limiter starts to act around here (a 6 dB soft knee around -1.5 dBFS)...
    static constexpr float kLimitThreshold = 0.84f;
    /// ...and the final soft clip leaves everything below this untouched.
    static constexpr float kClipKnee = 0.9f;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    /// Close any device pulling from this mixer first.
    ~Mixer() = default;

    /// Starts `clip` from its first frame. When every voice is busy, the oldest one-shot is cut (the
    /// oldest loop if all are loops). An empty id for a null or unplayable clip (logged once).
    VoiceId play(std::shared_ptr<const AudioClip> clip, const VoiceDesc& desc = {});
    /// Fades the voice out over a few milliseconds; isPlaying() is false at once.
    void stop(VoiceId id);
    void stopAll();

    bool isPlaying(VoiceId id) const;
    /// Frames of the clip played so far (wraps for loops); -1 when the voice is not playing.
    int position(VoiceId id) const;
    /// Changes glide over one block, so they never click.
    void setVolume(VoiceId id, float volume);
    void setPan(VoiceId id, float pan);
    void setLoop(VoiceId id, bool loop);
    void setMuted(VoiceId id, bool muted);

    /// Linear gain before the limiter; 1 by default.
    void setMasterVolume(float volume);
    float masterVolume() const;

    /// Writes `frames` frames of interleaved stereo (2 * frames floats), overwriting `out`; advances
    /// every voice. For the audio thread; allocation-free. While nothing can be heard (the master
    /// volume at 0, every sounding voice muted or a length-only clip) it writes silence and only
    /// lets the voices' time pass, as advance() does.
    void mix(float* out, int frames);
    /// Lets `frames` frames of time pass for every voice (ends, loops and fades as mix() would
    /// have them) without making a sample: the output for a run nothing can be heard in.
    void advance(int frames);

    int activeVoices() const;
    /// Voices cut to make room since this mixer was made.
    uint64_t stolenVoices() const;
    /// The limiter's gain now: 1 when it is not acting.
    float limiterGain() const;

private:
    static constexpr int kBlock = 256;
    static constexpr int kFadeFrames = 192;  // 4 ms: short enough to feel instant, long enough not to click

    enum class State : uint8_t { Free, Playing, Stopping, Finished };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // released on the game's thread only
        const int16_t* data = nullptr;
        int frames = 0, channels = 1, pos = 0, fadeLeft = 0;
        uint32_t generation = 0;
        uint64_t order = 0;
        State state = State::Free;
        VoiceDesc desc;
        float gainL = 0, gainR = 0;  // as applied at the end of the last block
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    int chooseSlot();
    /// Changes one setting of a playing voice; a voice that has ended is left alone.
    template <class T>
    void setDesc(VoiceId id, T VoiceDesc::*setting, T value);
    static void fadeOut(Voice& v);
    void mixBlock(float* out, int frames);
    void mixVoice(Voice& v, int frames);
    /// True when a block mixed now would be silence through and through.
    bool inaudible() const;
    void advanceBlock(int frames);
    /// Moves the voice on by `frames` frames of time without touching a sample.
    static void advanceVoice(Voice& v, int frames);
    /// Moves the voice `run` frames on (no farther than its end); false once a one-shot has ended.
    static bool moveOn(Voice& v, int run);
    static void targetGains(const Voice& v, float& l, float& r);

    mutable std::mutex m_mutex;
    Voice m_voices[kVoices];
    float m_bus[kBlock * 2] = {};
    uint64_t m_order = 0, m_stolen = 0;
    float m_master = 1, m_masterApplied = 1;
    float m_limiter = 1;
};
