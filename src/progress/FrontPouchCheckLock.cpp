#include "progress/FrontPouchCheckLock.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/store/ProgressStore.h"

Instance<FrontPouchCheckLock> FrontPouchCheckLock::instance;

void FrontPouchCheckLock::onCreate() {
    instance.claim(this);
    loadHighScoreCount = Store::read("highScore");
}

void FrontPouchCheckLock::onFirstFrame() {
    easyScore = Store::read("highScore");
    normalScore = Store::read("normalHighScore");
    hardScore = Store::read("hardHighScore");
    funScore = Store::read("bucketHighScore");
    if (std::max({easyScore, normalScore, hardScore, funScore}) < thisShots) return;
    Object* overlay = locked.get();
    if (!overlay) {
        Log::line("FrontPouchCheckLock on " + object().path() + ": field locked names no object; the item is not unlocked");
        return;
    }
    // Only ever unlocks: an overlay the screen already hides is left alone, and so is `unlocked`.
    if (!overlay->activeInHierarchy()) return;
    overlay->setActive(false);
    if (Object* open = unlocked.get())
        open->setActive(true);
    else
        Log::line("FrontPouchCheckLock on " + object().path() + ": field unlocked names no object; only the overlay is hidden");
}

REGISTER_COMPONENT(FrontPouchCheckLock, field("locked", &FrontPouchCheckLock::locked),
                   field("unlocked", &FrontPouchCheckLock::unlocked),
                   field("loadHighScoreCount", &FrontPouchCheckLock::loadHighScoreCount),
                   field("easyScore", &FrontPouchCheckLock::easyScore),
                   field("normalScore", &FrontPouchCheckLock::normalScore),
                   field("hardScore", &FrontPouchCheckLock::hardScore), field("funScore", &FrontPouchCheckLock::funScore),
                   field("thisShots", &FrontPouchCheckLock::thisShots));
