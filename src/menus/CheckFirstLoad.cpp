#include "menus/CheckFirstLoad.h"

#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"

Instance<CheckFirstLoad> CheckFirstLoad::instance;

void CheckFirstLoad::onCreate() { instance.claimSurvivor(this); }

void CheckFirstLoad::onFirstFrame() { lastLoad = Store::read("saveFirst"); }

// The tutorial switch only writes the store; this read is what makes the tutorial go away. Once the
// flag is 1 nothing can change it again, so the reading stops.
void CheckFirstLoad::onFrame(float) {
    if (lastLoad != 1) lastLoad = Store::read("saveFirst");
}

REGISTER_COMPONENT(CheckFirstLoad, field("loadTimes", &CheckFirstLoad::loadTimes),
                   field("lastLoad", &CheckFirstLoad::lastLoad));
