#include "progress/CollectionVariableManager.h"

#include <climits>

#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"
#include "services/GPGSIds.h"
#include "services/PlayGamesScript.h"

Instance<CollectionVariableManager> CollectionVariableManager::instance;

void CollectionVariableManager::onCreate() { instance.claim(this); }

void CollectionVariableManager::onFirstFrame() { shotsCount = Store::read("shotsSave"); }

void CollectionVariableManager::SaveShots() {
    // The total is stored as a signed 32-bit number; at its top it stays there rather than wrap.
    if (shotsCount < INT_MAX) ++shotsCount;
    // The platform counts the steps each achievement needs; every throw sends the same fixed amounts.
    PlayGamesScript::IncrementAchievement(GPGSIds::achievement_ring_novice(), 250);
    PlayGamesScript::IncrementAchievement(GPGSIds::achievement_ring_adept(), 500);
    PlayGamesScript::IncrementAchievement(GPGSIds::achievement_ring_expert(), 1000);
    PlayGamesScript::IncrementAchievement(GPGSIds::achievement_ring_master(), 2000);
    Store::write("shotsSave", shotsCount);
    Store::flush();
}

REGISTER_COMPONENT(CollectionVariableManager, field("shotsCount", &CollectionVariableManager::shotsCount));
