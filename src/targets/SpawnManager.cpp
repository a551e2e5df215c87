/*
 * Picks one of four racks at creation and lays it out again whenever the ring asks. onCreate turns
 * the loadout's mode into one flag and puts the chosen rack in targets[0]. RandomPos is called
 * each frame but acts only while the ring's movePlace is set, and clears it at the end. For modes
 * 1 to 3 scoreRules decides from the score whether the rack shifts, loses a target or is refilled,
 * and hands the sideways position back through x. The removal lists are reordered in place and
 * share one `count`.
 */
#include "targets/SpawnManager.h"

#include <string>
#include <utility>

#include "menus/ItemsSelections.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "targets/MoveBoard.h"
#include "targets/ScoreManager.h"
#include "throw/Shoot.h"

void SpawnManager::show(ObjectRef& o, bool shown, const char* fieldName) {
    if (Object* target = o.get())
        target->setActive(shown);
    else
        Log::line("SpawnManager on " + object().path() + ": field " + fieldName +
                  " names no object; it is neither shown nor hidden");
}

void SpawnManager::onCreate() {
    ItemsSelections* holder = ItemsSelections::instance.get();
    if (!holder) return;  // the scene's own visibility of the four racks stays

    struct Mode { ObjectRef SpawnManager::*rack; const char* name; bool SpawnManager::*flag; };
    // The row order is the mode order: mode 3 picks kModes[2], the bowling pin, and sets `hard`.
    static const Mode kModes[] = {
        {&SpawnManager::defaultBottle, "defaultBottle", &SpawnManager::easy},
        {&SpawnManager::beerBottle, "beerBottle", &SpawnManager::normal},
        {&SpawnManager::bowlingPin, "bowlingPin", &SpawnManager::hard},
        {&SpawnManager::bucket, "bucket", &SpawnManager::fun},
    };
    const int mode = holder->secondaryPouch;
    // Any other mode would index outside the table; the racks, `targets` and the flags then keep
    // the values they had.
    if (mode < 1 || mode > 4) return;
    const Mode& chosen = kModes[mode - 1];
    show(this->*chosen.rack, true, chosen.name);
    for (const Mode& other : kModes)
        if (&other != &chosen) show(this->*other.rack, false, other.name);
    if (targets.empty()) {
        // The layout moves the first entry; without one there would be nothing to move.
        Log::line("SpawnManager on " + object().path() + ": field targets is empty; " + chosen.name +
                  " is put in as its first entry");
        targets.push_back(this->*chosen.rack);
    } else {
        targets[0] = this->*chosen.rack;
    }
    this->*chosen.flag = true;
}

void SpawnManager::onFrame(float) { RandomPos(); }

void SpawnManager::RandomPos() {
    Shoot* ring = Shoot::instance.get();
    if (!ring || !ring->movePlace) return;
    // Every repetition lays out the first entry again, with fresh draws and its own removal step.
    for (size_t i = 0; i < targets.size(); ++i) {
        Object* first = targets[0].get();
        const float y = first ? first->position().y : 0.0f;
        // x stays 0 for scores 1 to 9, where scoreRules changes nothing, so the rack stands in the
        // middle.
        int x = 0, z = 22;
        if (easy) scoreRules(bottleList, 14, x);
        if (normal) {
            scoreRules(beerList, 8, x);
            z = 24;
        }
        if (hard) {
            scoreRules(pinList, 5, x);
            z = 17;
        }
        if (fun) {
            x = Random::range(-8, 8);
            z = 25;
        }
        if (first)
            first->setPosition(Vec3(static_cast<float>(x), y, static_cast<float>(z)));
        else if (!m_toldMissingTarget) {
            m_toldMissingTarget = true;
            Log::line("SpawnManager on " + object().path() + ": targets[0] names no object; the rack is not moved");
        }
    }
    if (targets.empty() && !m_toldEmptyTargets) {
        m_toldEmptyTargets = true;
        Log::line("SpawnManager on " + object().path() + ": field targets is empty; the rack is never laid out");
    }
    // Cleared even when nothing could be moved, so one request gives one pass and not one in each
    // frame.
    ring->movePlace = false;
}

void SpawnManager::scoreRules(std::vector<ObjectRef>& list, int removalCount, int& x) {
    // The score is read afresh at every test.
    if (ScoreManager::myscore >= 10) {
        x = Random::range(-6, 6);
        moving = x;
        if (ScoreManager::myscore >= 20) RemoveBottle(list, removalCount);
        // The removal above has run at this score too, and this refill undoes it within the same
        // call. At 25 a target stays away; at 31 the rack ends up full.
        if (ScoreManager::myscore >= 31) {
            MoveBoard::instance.use("SpawnManager", [](MoveBoard& b) { b.moveBoard = true; });
            ReloadBottle(list);
        }
    }
    if (ScoreManager::myscore <= 0) {
        MoveBoard::instance.use("SpawnManager", [](MoveBoard& b) { b.moveBoard = false; });
        moving = 0;
        ReloadBottle(list);
        x = 0;
    }
}

void SpawnManager::RemoveBottle(std::vector<ObjectRef>& list, int num) {
    if (!list.empty()) {
        Object* first = list[0].get();
        // An entry that is already hidden is not counted twice: such a call takes nothing away and
        // only shuffles.
        if (first && first->activeInHierarchy()) {
            first->setActive(false);
            ++count;
        }
    }
    // Equality, not at least: the refill comes with the num-th target actually taken away.
    if (count == num) ReloadBottle(list);
    // Removal looks only at the first entry, so this shuffle is what varies the next pick.
    Randomise(list);
}

void SpawnManager::ReloadBottle(std::vector<ObjectRef>& list) {
    for (ObjectRef& o : list)
        if (Object* target = o.get()) target->setActive(true);
    count = 0;
}

void SpawnManager::Randomise(std::vector<ObjectRef>& list) {
    const int n = static_cast<int>(list.size());
    // The index relies on Random::range leaving out its upper bound n; drawing i itself leaves the
    // entry in place.
    for (int i = 0; i < n; ++i) std::swap(list[i], list[Random::range(i, n)]);
}

REGISTER_COMPONENT(SpawnManager, field("targets", &SpawnManager::targets), field("bottleList", &SpawnManager::bottleList),
                   field("beerList", &SpawnManager::beerList), field("pinList", &SpawnManager::pinList),
                   field("defaultBottle", &SpawnManager::defaultBottle), field("beerBottle", &SpawnManager::beerBottle),
                   field("bowlingPin", &SpawnManager::bowlingPin), field("bucket", &SpawnManager::bucket),
                   field("time", &SpawnManager::time), field("moving", &SpawnManager::moving),
                   field("count", &SpawnManager::count), field("startMoving", &SpawnManager::startMoving),
                   field("easy", &SpawnManager::easy), field("normal", &SpawnManager::normal),
                   field("hard", &SpawnManager::hard), field("fun", &SpawnManager::fun),
                   field("godmode", &SpawnManager::godmode));
