#pragma once
// The sound output: pulls from a Mixer on the system's audio thread. When no output can be opened the
// game goes on with a silent null device that still lets time pass for the voices (advance()), so
// sounds end and isPlaying() turns false headless just as it would with speakers.

#include <atomic>
#include <string>
#include <thread>

#include "platform/audio/Mixer.h"

struct AudioDeviceDesc {
    std::string driver;      ///< audio driver to ask for; empty = the system's choice (or $SDL_AUDIODRIVER)
    int bufferFrames = 512;  ///< device buffer, in frames (512 = 10.7 ms)
    bool silent = false;     ///< skip the hardware and use the null device (headless runs)
    /// With `silent`: the sources still play their clips' samples, for a caller that mixes and
    /// reads the output itself (checks of the mixed sound). Without it a silent run makes no sound.
    bool keepSamples = false;
};

class AudioDevice {
public:
    /// `mixer` must outlive the device.
    explicit AudioDevice(Mixer& mixer);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the output (closing a previous one). True for a real device; otherwise the null device
    /// is in place and one line says so: "audio: no sound device (<reason>); playing silently".
    bool open(const AudioDeviceDesc& desc = {});
    /// As open(), but the slow part (the system opening the sound card, a tenth of a second or more
    /// on some machines) runs on a thread of its own, so the game's start does not wait for it.
    /// Until settle() sees it done the device is not open; sounds played meanwhile wait in the mixer.
    void openInBackground(const AudioDeviceDesc& desc = {});
    /// Takes over a background open that has finished, or with `wait` waits for it; true once no
    /// open is pending. Call from the thread that opened.
    bool settle(bool wait = false);
    void close();

    bool isOpen() const { return m_open; }
    /// True while the null device is in use.
    bool isSilent() const { return m_open && m_device == 0; }
    /// The driver in use ("null" for the null device, "" when closed).
    const std::string& driver() const { return m_driver; }
    /// The real device's buffer in frames; 0 for the null device.
    int bufferFrames() const { return m_bufferFrames; }

    /// On the null device: lets `seconds` of time pass for the mixer's voices (Mixer::advance: no
    /// sample is mixed), carrying the fraction of a frame to the next call. Does nothing on a real
    /// device, whose thread keeps time.
    void advance(double seconds);

private:
    void fallBack(const std::string& reason);
    bool startSubsystem(const AudioDeviceDesc& desc);
    void openDevice(int bufferFrames);
    bool finishOpen();

    Mixer& m_mixer;
    unsigned m_device = 0;  // the system's device id; 0 = none
    bool m_open = false, m_ownsSubsystem = false;
    std::string m_driver;
    int m_bufferFrames = 0;
    double m_carry = 0;

    // What openDevice() found, read by finishOpen() once m_opened says it is there.
    std::thread m_opener;
    std::atomic<bool> m_opened{false};
    unsigned m_newDevice = 0;
    int m_newBufferFrames = 0;
    std::string m_openError;
};
