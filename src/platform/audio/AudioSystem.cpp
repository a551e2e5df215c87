#include "platform/audio/AudioSystem.h"

#include "platform/audio/Synth.h"
#include "platform/os/Paths.h"

AudioSystem::AudioSystem(const AudioDeviceDesc& desc) : m_device(m_mixer), m_keepSamples(desc.silent && desc.keepSamples) {
    // Headless runs (tests, scripted checks, tools) hear nothing: no sound is made for them, and the
    // user's cache is left alone.
    if (!desc.silent || m_keepSamples) {
        Synth::setDefaultCacheDir(Paths::cacheDir() + "/sounds");
        Synth::preload();
    }
    m_device.openInBackground(desc);
}

AudioSystem::~AudioSystem() { m_device.close(); }

void AudioSystem::animate(World& world, float) {
    if (!m_device.settle()) return;
    if (m_device.isSilent()) m_device.advance(world.time().unscaledFrameTime);
}
