/*
 * Plays clips on a fixed set of voices and sums them into a stereo bus, which then passes through
 * the master volume, the limiter and a soft clip. The setters only store wanted values under
 * m_mutex; mix() and advance() apply them block by block, taking the mutex anew for each block. A
 * voice that ends or has faded out is marked Finished but keeps its clip, and the next play() lets
 * the clip go and frees the slot. Both ways of passing time, mixing and advancing, must move
 * positions, fades and gains alike, because mix() switches between them from block to block.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace {

// Limiter timing: quick to duck a transient, slow to come back so the ducking is not heard as pumping.
const float kAttack = 1.0f - std::exp(-1.0f / (0.0008f * kAudioRate));
// Share of the remaining gap closed per frame. At 48000 Hz the attack's time constant is about 38
// frames, closing some 2.6% per frame; the release's is 7200 frames.
const float kRelease = 1.0f - std::exp(-1.0f / (0.15f * kAudioRate));
constexpr float kKneeDb = 6.0f;
const float kThresholdDb = 20.0f * std::log10(Mixer::kLimitThreshold);
// The knee is centred on the threshold: 0.84 is about -1.5 dB, so it starts near -4.5 dB, a peak
// of about 0.595.
const float kKneeStart = std::pow(10.0f, (kThresholdDb - kKneeDb / 2) / 20.0f);

/// Gain the limiter wants for a frame whose louder side is `peak`: a soft-knee, infinite-ratio curve.
float limiterTarget(float peak) {
    if (peak <= kKneeStart) return 1.0f;
    float over = 20.0f * std::log10(peak) - kThresholdDb;
    // The two branches meet at 3 dB over, where both give 3 dB. A peak of 0.84 is 0 dB over and
    // gets 9 / 12 = 0.75 dB; a peak of 2 is about 7.5 dB over and gets a gain of 0.42, which
    // brings it back to 0.84.
    float reduction = over < kKneeDb / 2 ? (over + kKneeDb / 2) * (over + kKneeDb / 2) / (2 * kKneeDb) : over;
    return std::pow(10.0f, -reduction / 20.0f);
}

/// Linear below the knee, then bends smoothly towards 1 without ever passing it.
float softClip(float x) {
    constexpr float k = Mixer::kClipKnee, room = 1.0f - Mixer::kClipKnee;
    float a = std::fabs(x);
    if (a <= k) return x;
    // Starts at k with slope 1, so there is no corner at the knee: 1.0 becomes about 0.976, and
    // 1.2 about 0.9995.
    float y = k + room * std::tanh((a - k) / room);
    return x < 0 ? -y : y;
}

float sane(float x) { return std::fabs(x) < 1e6f ? x : 0.0f; }  // also turns NaN into silence

}  // namespace

void Mixer::targetGains(const Voice& v, float& l, float& r) {
    if (v.desc.muted) {
        l = r = 0;
        return;
    }
    float pan = std::clamp(v.desc.pan, -1.0f, 1.0f);  // NaN stays NaN, and then reads as the centre
    float vol = std::isfinite(v.desc.volume) ? std::max(0.0f, v.desc.volume) : 1.0f;
    // Panning only lowers the far side: volume 0.8 with pan 0.5 gives 0.4 left and 0.8 right.
    l = vol * (pan > 0 ? 1 - pan : 1.0f);
    r = vol * (pan < 0 ? 1 + pan : 1.0f);
}

Mixer::Voice* Mixer::find(VoiceId id) {
    if (!id || id.slot >= kVoices) return nullptr;
    Voice& v = m_voices[id.slot];
    // The generation changes each time a slot is reused, so an old id no longer matches. A
    // finished voice still matches until then, which is why callers check its state as well.
    return v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

// Picks the oldest start within the first group that has a voice: idle, then fading out, then
// playing one-shots, then whatever is left, which is loops. Taking a fading voice only shortens
// its fade, so it is not counted as stolen. The caller must hold m_mutex.
int Mixer::chooseSlot() {
    int best = -1;
    auto consider = [&](auto pred) {
        for (int i = 0; i < kVoices; ++i)
            if (pred(m_voices[i]) && (best < 0 || m_voices[i].order < m_voices[best].order)) best = i;
        return best >= 0;
    };
    if (consider([](const Voice& v) { return v.state == State::Free || v.state == State::Finished; })) return best;
    if (consider([](const Voice& v) { return v.state == State::Stopping; })) return best;
    ++m_stolen;
    if (consider([](const Voice& v) { return !v.desc.loop; })) return best;
    consider([](const Voice&) { return true; });
    return best;
}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, const VoiceDesc& desc) {
    if (!clip || !clip->playable()) {
        Log::once(clip ? "audio: clip \"" + clip->name + "\" cannot be played (needs 48000 Hz, mono or stereo, "
                         "at least one frame); skipped"
                       : std::string("audio: asked to play no clip; skipped"));
        return {};
    }
    // Clips of finished voices are let go here, on the game's thread, after the lock is released.
    std::shared_ptr<const AudioClip> released[kVoices];
    VoiceId id;
    {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < kVoices; ++i)
            if (m_voices[i].state == State::Finished) {
                released[i] = std::move(m_voices[i].clip);
                m_voices[i].state = State::Free;
            }
        int slot = chooseSlot();
        Voice& v = m_voices[slot];
        // Non-empty only when a fading or playing voice is taken over. A finished voice gave up
        // its clip in the loop above, so its entry in released is not overwritten.
        if (v.clip) released[slot] = std::move(v.clip);
        v.clip = std::move(clip);
        v.data = v.clip->hasSamples() ? v.clip->samples.data() : nullptr;
        v.frames = v.clip->frames();
        v.channels = v.clip->channels;
        v.pos = 0;
        v.fadeLeft = 0;
        // Skips 0 when the counter wraps, because 0 means no voice.
        v.generation = v.generation + 1 ? v.generation + 1 : 1;
        v.order = ++m_order;
        v.state = State::Playing;
        v.desc = desc;
        targetGains(v, v.gainL, v.gainR);  // the onset is not ramped: attacks stay crisp
        id = {static_cast<uint32_t>(slot), v.generation};
    }
    return id;
}

void Mixer::fadeOut(Voice& v) {
    // A second stop must not refill fadeLeft, or repeated calls would keep the voice from
    // finishing.
    if (v.state != State::Playing) return;
    v.state = State::Stopping;
    v.fadeLeft = kFadeFrames;
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = find(id)) fadeOut(*v);
}

void Mixer::stopAll() {
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) fadeOut(v);
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = find(id);
    return v && v->state == State::Playing;
}

int Mixer::position(VoiceId id) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = find(id);
    return v && v->state == State::Playing ? v->pos : -1;
}

// Only stores the value; the gains, or the loop decision at the clip's end, pick it up when the
// next block runs.
template <class T>
void Mixer::setDesc(VoiceId id, T VoiceDesc::*setting, T value) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = find(id)) v->desc.*setting = value;
}

void Mixer::setVolume(VoiceId id, float volume) { setDesc(id, &VoiceDesc::volume, volume); }
void Mixer::setPan(VoiceId id, float pan) { setDesc(id, &VoiceDesc::pan, pan); }
void Mixer::setLoop(VoiceId id, bool loop) { setDesc(id, &VoiceDesc::loop, loop); }
void Mixer::setMuted(VoiceId id, bool muted) { setDesc(id, &VoiceDesc::muted, muted); }

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(m_mutex);
    m_master = std::isfinite(volume) ? std::max(0.0f, volume) : 1.0f;
}
float Mixer::masterVolume() const {
    std::lock_guard lock(m_mutex);
    return m_master;
}

int Mixer::activeVoices() const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    // Voices still fading count here, although isPlaying() is already false for them.
    for (const Voice& v : m_voices) n += v.state == State::Playing || v.state == State::Stopping;
    return n;
}
uint64_t Mixer::stolenVoices() const {
    std::lock_guard lock(m_mutex);
    return m_stolen;
}
float Mixer::limiterGain() const {
    std::lock_guard lock(m_mutex);
    return m_limiter;
}

void Mixer::mix(float* out, int frames) {
    while (frames > 0) {
        // m_bus holds one block, so longer requests are split: 600 frames run as 256, 256 and 88,
        // and the game's thread can take the lock in between.
        int n = std::min(frames, kBlock);
        {
            std::lock_guard lock(m_mutex);
            if (inaudible()) {
                advanceBlock(n);
                std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(n));
            } else {
                mixBlock(out, n);
            }
        }
        out += 2 * n;
        frames -= n;
    }
}

void Mixer::advance(int frames) {
    while (frames > 0) {
        int n = std::min(frames, kBlock);
        {
            std::lock_guard lock(m_mutex);
            advanceBlock(n);
        }
        frames -= n;
    }
}

bool Mixer::inaudible() const {
    // Both must be 0: after the master is set to 0, one more block is mixed so that it glides down
    // instead of cutting off.
    if (m_master == 0 && m_masterApplied == 0) return true;
    for (const Voice& v : m_voices) {
        if (v.state != State::Playing && v.state != State::Stopping) continue;
        // A voice still gliding down to silence is heard until its gains reach 0.
        if (v.data && !(v.desc.muted && v.gainL == 0 && v.gainR == 0)) return false;
    }
    return true;
}

void Mixer::advanceVoice(Voice& v, int frames) {
    // The gains end where mixing would have left them, so a voice heard again glides from there.
    float tl = 0, tr = 0;
    if (v.state == State::Playing) targetGains(v, tl, tr);
    // A fading voice moves on only by what is left of its fade.
    int n = v.state == State::Stopping ? std::min(frames, v.fadeLeft) : frames;
    for (int done = 0; done < n;) {
        int run = std::min(n - done, v.frames - v.pos);
        done += run;
        if (!moveOn(v, run)) break;
    }
    if (v.state == State::Stopping && (v.fadeLeft -= n) <= 0) v.state = State::Finished;
    v.gainL = tl;
    v.gainR = tr;
}

// Callers limit run to the frames left, so pos lands exactly on the end and never beyond it. A
// looping clip of 100 frames in a block of 256 is taken as runs of 100, 100 and 56.
bool Mixer::moveOn(Voice& v, int run) {
    v.pos += run;
    if (v.pos < v.frames) return true;
    if (!v.desc.loop) {
        v.state = State::Finished;
        return false;
    }
    v.pos = 0;
    return true;
}

void Mixer::advanceBlock(int frames) {
    for (Voice& v : m_voices) {
        if (v.state == State::Playing || v.state == State::Stopping) advanceVoice(v, frames);
    }
    m_masterApplied = m_master;
    // Silence lets the limiter come back up, as it would over mixed silence.
    m_limiter = 1.0f - (1.0f - m_limiter) * std::pow(1.0f - kRelease, static_cast<float>(frames));
    // The approach to 1 never quite arrives, so it is snapped, as in mixBlock().
    if (m_limiter > 0.999f) m_limiter = 1.0f;
}

void Mixer::mixVoice(Voice& v, int frames) {
    if (!v.data) return advanceVoice(v, frames);
    // The gains glide from where the last block left them to the new target (or to 0 when stopping).
    float tl, tr;
    int n = frames;
    if (v.state == State::Stopping) {
        tl = tr = 0;
        // With 192 fade frames left and a block of 256, the gains reach 0 at frame 192 and the
        // rest of the block gets nothing from this voice. In a shorter block they reach 0 at its
        // end, and the remaining fade runs silently.
        n = std::min(frames, v.fadeLeft);
    } else {
        targetGains(v, tl, tr);
    }
    const float dl = (tl - v.gainL) / static_cast<float>(n), dr = (tr - v.gainR) / static_cast<float>(n);
    // The samples' scale rides on the gains: one multiply per sample, as with float clips.
    constexpr float k = 1.0f / kSampleFullScale;
    const float sdl = dl * k, sdr = dr * k;
    float gl = v.gainL * k, gr = v.gainR * k;
    float* bus = m_bus;
    int done = 0;
    while (done < n) {
        int run = std::min(n - done, v.frames - v.pos);
        if (v.channels == 1) {
            const int16_t* src = v.data + v.pos;
            for (int i = 0; i < run; ++i) {
                const float x = src[i];
                bus[0] += x * gl;
                bus[1] += x * gr;
                bus += 2;
                gl += sdl;
                gr += sdr;
            }
        } else {
            const int16_t* src = v.data + 2 * v.pos;
            for (int i = 0; i < run; ++i) {
                bus[0] += static_cast<float>(src[2 * i]) * gl;
                bus[1] += static_cast<float>(src[2 * i + 1]) * gr;
                bus += 2;
                gl += sdl;
                gr += sdr;
            }
        }
        done += run;
        if (!moveOn(v, run)) break;
    }
    // Stores the exact target, not the summed steps: inaudible() tests for exactly 0, which
    // rounding could miss.
    v.gainL = tl;
    v.gainR = tr;
    if (v.state == State::Stopping && (v.fadeLeft -= n) <= 0) v.state = State::Finished;
}

void Mixer::mixBlock(float* out, int frames) {
    std::memset(m_bus, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (Voice& v : m_voices)
        if (v.state == State::Playing || v.state == State::Stopping) mixVoice(v, frames);

    const float masterStep = (m_master - m_masterApplied) / static_cast<float>(frames);
    float master = m_masterApplied;
    float g = m_limiter;
    for (int i = 0; i < frames; ++i) {
        master += masterStep;
        float l = sane(m_bus[2 * i]) * master, r = sane(m_bus[2 * i + 1]) * master;
        float target = limiterTarget(std::max(std::fabs(l), std::fabs(r)));
        // A single gain for both sides, driven by the louder one, keeps the stereo balance. It
        // falls at the attack rate and recovers at the release rate.
        g += (target - g) * (target < g ? kAttack : kRelease);
        if (target >= 1.0f && g > 0.999f) g = 1.0f;  // float steps stall just short of 1; 0.01 dB is inaudible
        // The limiter needs some frames to react, so the start of a loud peak can still exceed 1
        // here; the soft clip bounds it.
        out[2 * i] = softClip(l * g);
        out[2 * i + 1] = softClip(r * g);
    }
    m_masterApplied = m_master;
    m_limiter = g;
}
