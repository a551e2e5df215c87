/*
 * Moves this component's object to the place listed for the current mode, on the first frame and
 * on later ones, and registers the fields and handlers a scene can bind. With no LevelSelection
 * registered the object stays put.
 */
#include "audio/AmbientSound.h"

#include "menus/LevelSelection.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"

Instance<AmbientSound> AmbientSound::instance;

void AmbientSound::followMode() {
    LevelSelection* holder = LevelSelection::instance.get();
    if (!holder) return;
    // The mode is read anew for each test, highest first, as the impacts follow the mode's targets.
    for (int m = 4; m >= 1; --m) {
        if (holder->levels != m) continue;
        // Modes count from 1 and the list from 0, so mode 3 takes target[2]. A value outside 1 to
        // 4 matches no pass and leaves the object in place without a log line.
        size_t i = static_cast<size_t>(m - 1);
        if (i < target.size() && target[i])
            object().setPosition(target[i]->position());
        else
            Log::once("AmbientSound: no target place for mode " + std::to_string(m) + "; the source stays where it is");
    }
}

REGISTER_COMPONENT(AmbientSound, field("audioBox", &AmbientSound::audioBox), field("audioBottle", &AmbientSound::audioBottle),
                   field("audioGround", &AmbientSound::audioGround), field("audioPin", &AmbientSound::audioPin),
                   field("audioBucket", &AmbientSound::audioBucket), field("target", &AmbientSound::target),
                   handler("BucketSound", &AmbientSound::BucketSound), handler("BottleSound", &AmbientSound::BottleSound),
                   handler("PinSound", &AmbientSound::PinSound), handler("GroundSound", &AmbientSound::GroundSound));
