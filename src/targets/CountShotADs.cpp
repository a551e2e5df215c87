/*
 * Holds a shared counter without logic of its own: CheckScore raises it, GameScript tests and
 * empties it.
 */
#include "targets/CountShotADs.h"

#include "platform/content/Registry.h"

Instance<CountShotADs> CountShotADs::instance;

void CountShotADs::onCreate() { instance.claim(this); }

REGISTER_COMPONENT(CountShotADs, field("shotForAds", &CountShotADs::shotForAds),
                   field("shotReset", &CountShotADs::shotReset));
