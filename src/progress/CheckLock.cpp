/*
 * Reads the stored throw total at creation and opens the lock overlay on the first frame if the
 * total suffices.
 */
#include "progress/CheckLock.h"

#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"
#include "progress/LockOverlay.h"

Instance<CheckLock> CheckLock::instance;

void CheckLock::onCreate() {
    instance.claim(this);
    loadshotsCount = Store::read("shotsSave");
}

void CheckLock::onFirstFrame() {
    // Reaching the number exactly is enough; thisShots 0 opens at a total of 0.
    if (loadshotsCount >= thisShots) openLockOverlay(*this, "CheckLock", locked, unlocked);
}

REGISTER_COMPONENT(CheckLock, field("locked", &CheckLock::locked), field("unlocked", &CheckLock::unlocked),
                   field("loadshotsCount", &CheckLock::loadshotsCount), field("thisShots", &CheckLock::thisShots));
