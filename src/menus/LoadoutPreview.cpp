/*
 * Compares the loadout screen's picks with the numbers last shown and switches the models when one
 * differs, then turns the turntable.
 */
#include "menus/LoadoutPreview.h"

#include "menus/BagManager.h"
#include "platform/content/Registry.h"

void LoadoutPreview::showOnly(std::vector<ObjectRef>& items, int number) {
    // A number out of range (0 before the first pick) shows the first item, as the toggles do.
    if (number < 1 || static_cast<size_t>(number) > items.size()) number = 1;
    // Numbers start at 1 and indexes at 0: number 2 shows items[1] and hides the rest.
    for (size_t i = 0; i < items.size(); ++i)
        if (Object* o = items[i].get()) o->setActive(static_cast<int>(i) + 1 == number);
}

void LoadoutPreview::onFrame(float dt) {
    const BagManager* bag = BagManager::instance.get();
    const int floor = bag ? bag->toggle : 0;
    const int ring = bag ? bag->toggleFrontPouch : 0;
    // m_floor starts at -1, so even a pick of 0 differs on the first frame and gets its model
    // shown.
    if (floor != m_floor) showOnly(floors, m_floor = floor);
    if (ring != m_ring) showOnly(rings, m_ring = ring);
    if (Object* t = turntable.get()) t->rotateLocal(Vec3::up(), degreesPerSecond * dt);
}

REGISTER_COMPONENT(LoadoutPreview, field("floors", &LoadoutPreview::floors), field("rings", &LoadoutPreview::rings),
                   field("turntable", &LoadoutPreview::turntable), field("degreesPerSecond", &LoadoutPreview::degreesPerSecond));
