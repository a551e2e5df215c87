#include "progress/CollectionVariableManager.h"

#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"

Instance<CollectionVariableManager> CollectionVariableManager::instance;

void CollectionVariableManager::onCreate() { instance.claim(this); }

void CollectionVariableManager::onFirstFrame() { shotsCount = Store::read("shotsSave"); }

void CollectionVariableManager::SaveShots() {
    ++shotsCount;
    Store::write("shotsSave", shotsCount);
    Store::flush();
}

REGISTER_COMPONENT(CollectionVariableManager, field("shotsCount", &CollectionVariableManager::shotsCount));
