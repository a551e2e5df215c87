/*
 * Defines the shared instance and registers the clip list and ShootSound for scenes to bind.
 */
#include "audio/GamePlaySound.h"

#include "platform/content/Registry.h"

Instance<GamePlaySound> GamePlaySound::instance;

REGISTER_COMPONENT(GamePlaySound, field("audioBox", &GamePlaySound::audioBox), field("audioClip", &GamePlaySound::audioClip),
                   handler("ShootSound", &GamePlaySound::ShootSound));
