#include "platform/audio/AudioSystem.h"

#include "platform/audio/Synth.h"

AudioSystem::AudioSystem(const AudioDeviceDesc& desc) : m_device(m_mixer) {
    Synth::preload();
    m_device.open(desc);
}

AudioSystem::~AudioSystem() { m_device.close(); }

void AudioSystem::animate(World& world, float) {
    if (m_device.isSilent()) m_device.advance(world.time().unscaledFrameTime);
}
