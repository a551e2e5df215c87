/*
 * Compares the highest of four stored bests with the designer's threshold on the first frame and,
 * when it is reached, passes both object references to openLockOverlay. Creation only claims the
 * instance and takes one early read; the decision rests on the four fresh reads, so a best stored
 * later changes nothing here.
 */
#include "progress/FrontPouchCheckLock.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"
#include "progress/LockOverlay.h"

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
    // Equality is enough: bests of 3, 12, 0 and 5 against a threshold of 12 open the lock.
    if (std::max({easyScore, normalScore, hardScore, funScore}) >= thisShots)
        openLockOverlay(*this, "FrontPouchCheckLock", locked, unlocked);
}

REGISTER_COMPONENT(FrontPouchCheckLock, field("locked", &FrontPouchCheckLock::locked),
                   field("unlocked", &FrontPouchCheckLock::unlocked),
                   field("loadHighScoreCount", &FrontPouchCheckLock::loadHighScoreCount),
                   field("easyScore", &FrontPouchCheckLock::easyScore),
                   field("normalScore", &FrontPouchCheckLock::normalScore),
                   field("hardScore", &FrontPouchCheckLock::hardScore), field("funScore", &FrontPouchCheckLock::funScore),
                   field("thisShots", &FrontPouchCheckLock::thisShots));
