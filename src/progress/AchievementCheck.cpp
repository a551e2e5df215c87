/*
 * Reads the stored throw total at creation and, on the first frame, hides the lock overlay if that
 * total is high enough.
 */
#include "progress/AchievementCheck.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/store/ProgressStore.h"

void AchievementCheck::onCreate() { loadshotsCount = Store::read("shotsSave"); }

void AchievementCheck::onFirstFrame() {
    if (loadshotsCount < achievementUnlocked) return;
    if (Object* overlay = locked.get()) {
        // An overlay already hidden by itself or a parent is left untouched, so its own active
        // flag does not change.
        if (overlay->activeInHierarchy()) overlay->setActive(false);
    } else {
        Log::line("AchievementCheck on " + object().path() + ": field locked names no object; the item is not unlocked");
    }
}

REGISTER_COMPONENT(AchievementCheck, field("locked", &AchievementCheck::locked),
                   field("loadshotsCount", &AchievementCheck::loadshotsCount),
                   field("achievementUnlocked", &AchievementCheck::achievementUnlocked));
