/*
 * Picks the ring and floor once, at creation, from the loadout holder's numbers, and from then on
 * just turns the turntable.
 */
#include "menus/MenuPreview.h"

#include "menus/ItemsSelections.h"
#include "platform/content/Registry.h"

namespace {
// Shows entry `number` (1-based) and hides the rest; a number outside the list changes nothing.
void showOnly(const std::vector<ObjectRef>& list, int number) {
    // Without this return a pick of 0 would match no entry, and the loop would hide the whole
    // list.
    if (number < 1 || number > static_cast<int>(list.size())) return;
    for (size_t i = 0; i < list.size(); ++i)
        if (Object* o = list[i].get()) o->setActive(static_cast<int>(i) + 1 == number);
}
}  // namespace

void MenuPreview::onCreate() {
    if (const ItemsSelections* holder = ItemsSelections::instance.get()) {
        showOnly(rings, holder->frontPouch);
        showOnly(floors, holder->primaryPouch);
    }
}

void MenuPreview::onFrame(float dt) {
    // Scaling by dt keeps the speed independent of the frame rate: 30 degrees per second over 0.02
    // s is 0.6 degrees.
    if (Object* t = turntable.get()) t->rotateLocal(Vec3::up(), degreesPerSecond * dt);
}

REGISTER_COMPONENT(MenuPreview, field("rings", &MenuPreview::rings), field("floors", &MenuPreview::floors),
                   field("turntable", &MenuPreview::turntable), field("degreesPerSecond", &MenuPreview::degreesPerSecond));
