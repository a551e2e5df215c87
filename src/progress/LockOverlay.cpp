/*
 * Swaps a lock's two objects, overlay first: without an overlay nothing changes, whereas a missing
 * unlocked object still lets the overlay go.
 */
#include "progress/LockOverlay.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

void openLockOverlay(Component& owner, const char* user, const ObjectRef& locked, const ObjectRef& unlocked) {
    Object* overlay = locked.get();
    if (!overlay) {
        Log::line(std::string(user) + " on " + owner.object().path() + ": field locked names no object; the item is not unlocked");
        return;
    }
    // This also makes a repeated call harmless, since the first one has already hidden the
    // overlay.
    if (!overlay->activeInHierarchy()) return;
    overlay->setActive(false);
    if (Object* open = unlocked.get())
        open->setActive(true);
    else
        Log::line(std::string(user) + " on " + owner.object().path() + ": field unlocked names no object; only the overlay is hidden");
}
