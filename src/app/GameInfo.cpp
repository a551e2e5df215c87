#include "app/GameInfo.h"

#include "menus/ItemsSelections.h"
#include "menus/LevelSelection.h"
#include "platform/core/World.h"

namespace GameInfo {
const char* firstScene() { return "MainMenu"; }
const char* playScene() { return "SwipeTest"; }

void prepareLoadout(World& world, int mode) {
    Object* holders = world.createObject("Loadout");
    // Values first, then the components: their creation hook registers them at once.
    auto level = std::make_unique<LevelSelection>();
    level->levels = mode;
    auto items = std::make_unique<ItemsSelections>();
    items->secondaryPouch = mode;  // floor and ring stay 0: the play scene keeps its own
    holders->addComponent(std::move(level));
    holders->addComponent(std::move(items));
}
}  // namespace GameInfo
