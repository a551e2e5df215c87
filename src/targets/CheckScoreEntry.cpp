/*
 * Polls each frame and, while no point stands, activates the trigger objects of the level chosen
 * in LevelSelection. CheckScore raises scoredCheck on a hit, which stops this until the flag is
 * lowered again.
 */
#include "targets/CheckScoreEntry.h"

#include <string>

#include "menus/LevelSelection.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

Instance<CheckScoreEntry> CheckScoreEntry::instance;

void CheckScoreEntry::onCreate() { instance.claim(this); }

void CheckScoreEntry::onFrame(float) {
    LevelSelection* holder = LevelSelection::instance.get();
    if (!holder || scoredCheck) return;
    const std::vector<ObjectRef>* triggers = nullptr;
    const char* name = "";
    // Other levels return at once, so triggers is not null in the loop; name only serves the log
    // line.
    switch (holder->levels) {
        case 1: triggers = &bottles, name = "bottles"; break;
        case 2: triggers = &beerBottle, name = "beerBottle"; break;
        case 3: triggers = &pinBottle, name = "pinBottle"; break;
        case 4: triggers = &bucket, name = "bucket"; break;
        default: return;
    }
    for (size_t i = 0; i < triggers->size(); ++i) {
        // An empty entry does not end the loop: with entry 1 of three empty, 0 and 2 are still
        // shown.
        if (Object* o = (*triggers)[i].get())
            o->setActive(true);
        else if (!m_toldEmptyEntry) {
            // One flag covers all four arrays, so only the first empty entry found is logged, not
            // one per frame.
            m_toldEmptyEntry = true;
            Log::line("CheckScoreEntry on " + object().path() + ": " + name + "[" + std::to_string(i) +
                      "] names no object; it is skipped");
        }
    }
}

REGISTER_COMPONENT(CheckScoreEntry, field("bottles", &CheckScoreEntry::bottles),
                   field("beerBottle", &CheckScoreEntry::beerBottle), field("pinBottle", &CheckScoreEntry::pinBottle),
                   field("bucket", &CheckScoreEntry::bucket), field("scoredCheck", &CheckScoreEntry::scoredCheck));
