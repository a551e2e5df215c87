#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace {
// One call never moves the voices on by more than this: a game that wakes after an hour has them
// end, not count through an hour of frames.
constexpr double kMaxAdvance = 60.0;

void pull(void* user, Uint8* stream, int bytes) {
    static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

AudioDevice::AudioDevice(Mixer& mixer) : m_mixer(mixer) {}

AudioDevice::~AudioDevice() { close(); }

void AudioDevice::fallBack(const std::string& reason) {
    m_device = 0;
    m_open = true;
    m_driver = "null";
    m_bufferFrames = 0;
    m_carry = 0;
    Log::line("audio: no sound device (" + reason + "); playing silently");
}

bool AudioDevice::startSubsystem(const AudioDeviceDesc& desc) {
    close();
    if (desc.silent) {
        fallBack("headless run");
        return false;
    }
    if (!desc.driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, desc.driver.c_str(), SDL_HINT_OVERRIDE);
    const bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!desc.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!up) {
        fallBack(SDL_GetError());
        return false;
    }
    m_ownsSubsystem = true;
    const char* current = SDL_GetCurrentAudioDriver();
    if (!desc.driver.empty() && (!current || desc.driver != current)) {
        // The audio system was already running on another driver; it cannot be switched under others.
        std::string reason = "driver \"" + desc.driver + "\" asked for, but \"" + (current ? current : "none") +
                             "\" is already in use";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSubsystem = false;
        fallBack(reason);
        return false;
    }
    return true;
}

// The only part that may run on another thread: it touches nothing but its own results.
void AudioDevice::openDevice(int bufferFrames) {
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(bufferFrames, 64, 8192));
    want.callback = &pull;
    want.userdata = &m_mixer;
    // No changes allowed: the system converts if the hardware runs another format or rate.
    m_newDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    m_newBufferFrames = have.samples;
    if (m_newDevice == 0) m_openError = SDL_GetError();
    m_opened.store(true, std::memory_order_release);
}

bool AudioDevice::finishOpen() {
    m_opened.store(false, std::memory_order_relaxed);
    if (m_newDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSubsystem = false;
        fallBack(m_openError);
        return false;
    }
    m_device = m_newDevice;
    m_open = true;
    const char* current = SDL_GetCurrentAudioDriver();
    m_driver = current ? current : "";
    m_bufferFrames = m_newBufferFrames;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

bool AudioDevice::open(const AudioDeviceDesc& desc) {
    if (!startSubsystem(desc)) return false;
    openDevice(desc.bufferFrames);
    return finishOpen();
}

void AudioDevice::openInBackground(const AudioDeviceDesc& desc) {
    if (!startSubsystem(desc)) return;
    m_opener = std::thread([this, frames = desc.bufferFrames] { openDevice(frames); });
}

bool AudioDevice::settle(bool wait) {
    if (!m_opener.joinable()) return true;
    if (!wait && !m_opened.load(std::memory_order_acquire)) return false;
    m_opener.join();
    finishOpen();
    return true;
}

void AudioDevice::close() {
    settle(true);
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);  // waits for a running callback to return
        m_device = 0;
    }
    if (m_ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSubsystem = false;
    }
    m_open = false;
    m_driver.clear();
    m_bufferFrames = 0;
}

void AudioDevice::advance(double seconds) {
    if (!isSilent() || !(seconds > 0)) return;
    double frames = std::min(seconds, kMaxAdvance) * kAudioRate + m_carry;
    double whole = std::floor(frames);
    m_carry = frames - whole;
    // Nobody hears the null device: the voices' time passes, no sample is mixed.
    m_mixer.advance(static_cast<int>(whole));
}
