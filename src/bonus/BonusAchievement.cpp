/*
 * Hides the toy banners that are visible at the first frame, then turns one on when show gets its
 * index; nothing here hides it again.
 */
#include "bonus/BonusAchievement.h"

#include <string>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"

Instance<BonusAchievement> BonusAchievement::instance;

void BonusAchievement::onCreate() { instance.claim(this); }

void BonusAchievement::onFirstFrame() {
    for (const ObjectRef& banner : bonusAchivUI)
        if (Object* o = banner.get(); o && o->activeInHierarchy()) o->setActive(false);
}

void BonusAchievement::show(int n) {
    // The sign is tested before the cast, because -1 as size_t would be a huge index.
    Object* banner = n >= 0 && static_cast<size_t>(n) < bonusAchivUI.size() ? bonusAchivUI[static_cast<size_t>(n)].get() : nullptr;
    if (!banner) {
        Log::once("BonusAchievement on " + object().path() + ": bonusAchivUI[" + std::to_string(n) +
                  "] names no banner; the catch shows none");
        return;
    }
    banner->setActive(true);
}

REGISTER_COMPONENT(BonusAchievement, field("bonusAchivUI", &BonusAchievement::bonusAchivUI));
