#pragma once
// The audio room in the frame: owns the mixer and the sound output of a world, and keeps a silent
// output's voices moving with the frames (so headless sounds end when they would with speakers).
//
// Install once per world: world.ownSystem(std::make_unique<AudioSystem>(desc)); headless runs pass
// desc.silent = true so their timing is the frame clock's, not the sound card's.

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/core/World.h"

class AudioSystem : public System {
public:
    /// Starts opening the output (falling back to the silent one) and making the sound library, both
    /// on background threads (AudioDevice::openInBackground, Synth::preload), so nothing here waits
    /// for them. With a real output the clips are kept in the user's cache folder
    /// (`Paths::cacheDir()` + "/sounds") unless Synth::setCacheDir() chose otherwise. A headless
    /// run's silent output is there at once and makes no sound at all: nothing is preloaded, and
    /// its sources play length-only clips (see audible()).
    explicit AudioSystem(const AudioDeviceDesc& desc = {});
    ~AudioSystem() override;

    /// The world's audio system, or nullptr when none is installed.
    static AudioSystem* of(const World& world) { return world.system<AudioSystem>(); }

    Mixer& mixer() { return m_mixer; }
    AudioDevice& device() { return m_device; }

    /// False once the output is known to be the null device (a headless run, or no sound card):
    /// nothing played can be heard, so sounds only take their time (Synth::lengthOnly) and are
    /// neither made, read nor mixed. True while a background open has not settled yet.
    bool audible() const { return m_keepSamples || !m_device.isSilent(); }

    /// Advances the silent output by the frame's unscaled time: sound does not stop with the time scale.
    void animate(World& world, float dt) override;

private:
    Mixer m_mixer;          // declared first: the device pulling from it is closed before it goes
    AudioDevice m_device;
    bool m_keepSamples = false;
};
