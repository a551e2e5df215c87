/*
 * Defines the run-wide instance and registers the click clips and ButtonSound for scenes to bind.
 */
#include "audio/SoundManager.h"

#include "platform/content/Registry.h"

Instance<SoundManager> SoundManager::instance;

REGISTER_COMPONENT(SoundManager, field("audioBox", &SoundManager::audioBox), field("audioClip", &SoundManager::audioClip),
                   handler("ButtonSound", &SoundManager::ButtonSound));
