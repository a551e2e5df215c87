#include "progress/CheckLock.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/store/ProgressStore.h"

Instance<CheckLock> CheckLock::instance;

void CheckLock::onCreate() {
    instance.claim(this);
    loadshotsCount = Store::read("shotsSave");
}

void CheckLock::onFirstFrame() {
    // Only ever unlocks: an overlay the screen already hides is left alone, and so is `unlocked`.
    if (loadshotsCount < thisShots) return;
    Object* overlay = locked.get();
    if (!overlay) {
        Log::line("CheckLock on " + object().path() + ": field locked names no object; the item is not unlocked");
        return;
    }
    if (!overlay->activeInHierarchy()) return;
    overlay->setActive(false);
    if (Object* open = unlocked.get())
        open->setActive(true);
    else
        Log::line("CheckLock on " + object().path() + ": field unlocked names no object; only the overlay is hidden");
}

REGISTER_COMPONENT(CheckLock, field("locked", &CheckLock::locked), field("unlocked", &CheckLock::unlocked),
                   field("loadshotsCount", &CheckLock::loadshotsCount), field("thisShots", &CheckLock::thisShots));
