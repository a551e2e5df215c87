/*
 * Collects tagged slots into pins as the two test flags ask, and moves each to a fixed place when
 * it is taken in. Because pins persists between frames, a slot is placed once and later frames
 * merely find it there. The display object is moved before the collecting, so it follows slots
 * taken in on earlier frames.
 */
#include "menus/PinsInventory.h"

#include <string>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

bool PinsInventory::holds(const Object* slot) const {
    for (const ObjectRef& p : pins)
        if (p.get() == slot) return true;
    return false;
}

// The result and slot together tell three cases apart: true for newly taken, false with a slot for
// already held, false with null for not found.
bool PinsInventory::takeIn(const char* tag, Object*& slot) {
    slot = world().findWithTag(tag);
    if (!slot) {
        Log::once("PinsInventory on " + object().path() + ": no shown object is tagged \"" + tag + "\"; that slot is skipped");
        return false;
    }
    // slot is not null here, so an emptied reference in pins cannot pass for a match.
    if (holds(slot)) return false;
    pins.push_back(ObjectRef(slot));
    return true;
}

// index counts entries in pins, not tag numbers; an index past the end is ignored.
void PinsInventory::place(size_t index, Vec3 localPosition) {
    if (index < pins.size())
        if (Object* slot = pins[index].get()) slot->setLocalPosition(localPosition);
}

void PinsInventory::onFrame(float) {
    // The display object visits the first slot and ends on the second, so it needs both.
    if (!pinsObj.empty() && pins.size() >= 2)
        if (Object* shown = pinsObj[0].get(); shown && shown->activeSelf()) {
            if (Object* first = pins[0].get()) shown->setLocalPosition(first->localPosition());
            if (Object* second = pins[1].get()) shown->setLocalPosition(second->localPosition());
        }

    Object* slot = nullptr;
    if (testitems1 && takeIn("Empty1", slot)) place(0, {125, -80, 0});
    if (testitems) {
        if (!pinsObj.empty())
            if (Object* shown = pinsObj[0].get()) shown->setActive(true);
        // occupied1 is false on the frame the slot is taken and true on later frames that find it
        // again; with no slot found it keeps its value.
        if (takeIn("Empty2", slot)) {
            place(1, {0, -140, 0});
            occupied1 = false;
        } else if (slot) {
            occupied1 = true;
        }
    }
    if (testitems1) {
        if (takeIn("Empty3", slot)) {
            place(2, {0, -250, 0});
            occupied2 = false;
        } else if (slot) {
            occupied2 = true;
        }
    }
}

REGISTER_COMPONENT(PinsInventory, field("pins", &PinsInventory::pins), field("testitems", &PinsInventory::testitems),
                   field("testitems1", &PinsInventory::testitems1), field("pinsObj", &PinsInventory::pinsObj),
                   field("occupied", &PinsInventory::occupied), field("occupied1", &PinsInventory::occupied1),
                   field("occupied2", &PinsInventory::occupied2));
