#include "audio/GamePlaySound.h"

#include "audio/EffectPlayer.h"
#include "audio/SoundOptions.h"
#include "platform/content/Registry.h"

Instance<GamePlaySound> GamePlaySound::instance;

void GamePlaySound::ShootSound() {
    if (!SoundOptions::effectsAllowed()) return;
    EffectPlayer::playOnce(audioBox, EffectPlayer::pick(audioClip, "GamePlaySound"), 0.7f, "GamePlaySound");
}

REGISTER_COMPONENT(GamePlaySound, field("audioBox", &GamePlaySound::audioBox), field("audioClip", &GamePlaySound::audioClip),
                   handler("ShootSound", &GamePlaySound::ShootSound));
