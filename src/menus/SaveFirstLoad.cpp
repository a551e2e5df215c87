#include "menus/SaveFirstLoad.h"

#include "menus/CheckFirstLoad.h"
#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"
#include "throw/Shoot.h"

// Without a reader there is no way to know whether the player has thrown before, so the tutorial
// keeps the visibility the scene gave it and nothing is recorded.
void SaveFirstLoad::onCreate() {
    if (CheckFirstLoad* reader = CheckFirstLoad::instance.get()) showIfPending(reader->lastLoad);
}

void SaveFirstLoad::onFrame(float) {
    CheckFirstLoad* reader = CheckFirstLoad::instance.get();
    if (!reader) return;
    // The ring's request flag is up from the release until the throw, so this write may repeat for a
    // frame or two; the reader picks the 1 up and the tutorial goes at its next read.
    Shoot* ring = reader->lastLoad <= 0 ? Shoot::instance.get() : nullptr;
    if (ring && ring->shoot) {
        saveFirst = 1;
        Store::write("saveFirst", 1);
        Store::flush();
    }
    showIfPending(reader->lastLoad);
}

void SaveFirstLoad::showIfPending(int lastLoad) {
    if (Object* t = tutorial.get()) t->setActive(lastLoad <= 0);
}

REGISTER_COMPONENT(SaveFirstLoad, field("saveFirst", &SaveFirstLoad::saveFirst), field("tutorial", &SaveFirstLoad::tutorial));
