/*
 * Reads the loadout holder once and turns its two numbers into active and inactive objects, floors
 * first, then rings. A number outside its range leaves that group as the scene set it. The follow
 * camera is given the chosen ring last, after the rings have been switched.
 */
#include "menus/SelectionManager.h"

#include <string>

#include "menus/ItemsSelections.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "throw/FollowRing.h"

// The field name is passed along so that the log can say which reference is empty; the remaining
// items are still handled.
void SelectionManager::show(ObjectRef& o, bool shown, const char* fieldName) {
    if (Object* target = o.get())
        target->setActive(shown);
    else
        Log::line("SelectionManager on " + object().path() + ": field " + fieldName + " names no object; it is neither shown nor hidden");
}

void SelectionManager::onCreate() {
    const ItemsSelections* holder = ItemsSelections::instance.get();
    if (!holder) return;  // the floors and rings the scene left active stay

    // Pairs a member pointer with its name, so one loop can reach every field. Table order must
    // match the holder's numbers, because number minus 1 is the index.
    struct Item { ObjectRef SelectionManager::*ref; const char* name; };
    static const Item kFloors[] = {{&SelectionManager::woodFloor, "woodFloor"},
                                   {&SelectionManager::basketballFloor, "basketballFloor"},
                                   {&SelectionManager::playhallFloor, "playhallFloor"}};
    static const Item kRings[] = {{&SelectionManager::whiteRing, "whiteRing"}, {&SelectionManager::blueRing, "blueRing"},
                                  {&SelectionManager::lifeRing, "lifeRing"}, {&SelectionManager::nepalRing, "nepalRing"},
                                  {&SelectionManager::donutRing, "donutRing"}};

    const int floor = holder->primaryPouch;
    if (floor >= 1 && floor <= 3) {
        // Floor 2 gives kFloors[1], the basketball floor. It is shown first, then the other two
        // are hidden. This must stay a reference, since the loop tells the entries apart by
        // address.
        const Item& chosen = kFloors[floor - 1];
        show(this->*chosen.ref, true, chosen.name);
        for (const Item& other : kFloors)
            if (&other != &chosen) show(this->*other.ref, false, other.name);
    }

    const int ring = holder->frontPouch;
    // Leaving here also leaves the camera's target alone, so ring 0 changes neither the rings nor
    // the camera.
    if (ring < 1 || ring > 5) return;
    // In list order, the chosen one shown in its place: the white ring goes first either way.
    for (size_t i = 0; i < 5; ++i) show(this->*kRings[i].ref, static_cast<int>(i) + 1 == ring, kRings[i].name);
    ObjectRef& chosen = this->*kRings[ring - 1].ref;
    FollowRing::instance.use("SelectionManager", [&](FollowRing& camera) { camera.target = chosen; });
}

REGISTER_COMPONENT(SelectionManager, field("woodFloor", &SelectionManager::woodFloor),
                   field("basketballFloor", &SelectionManager::basketballFloor),
                   field("playhallFloor", &SelectionManager::playhallFloor), field("whiteRing", &SelectionManager::whiteRing),
                   field("blueRing", &SelectionManager::blueRing), field("lifeRing", &SelectionManager::lifeRing),
                   field("nepalRing", &SelectionManager::nepalRing), field("donutRing", &SelectionManager::donutRing));
