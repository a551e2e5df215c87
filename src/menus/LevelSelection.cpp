#include "menus/LevelSelection.h"

#include "platform/content/Registry.h"

Instance<LevelSelection> LevelSelection::instance;

void LevelSelection::onCreate() { instance.claimSurvivor(this); }

REGISTER_COMPONENT(LevelSelection, field("levels", &LevelSelection::levels));
