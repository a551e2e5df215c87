/*
 * Keeps one count per toy in memory and carries a catch through to the store. catchToy is static
 * and reaches the counters, banner, platform and score writer through their registered instances,
 * so its caller needs only a toy index and the trigger object. One table of member pointers ties
 * each index to its counter, and the clamp, the load and the catch all go through it.
 */
#include "bonus/CheckToyEnter.h"

#include <array>

#include "audio/GoodSoundEffect.h"
#include "bonus/BonusAchievement.h"
#include "bonus/BonusPlatform.h"
#include "bonus/ToyScoreController.h"
#include "bonus/ToyTable.h"
#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"

Instance<CheckToyEnter> CheckToyEnter::instance;

namespace {
// Position n must hold the counter of toy n in the order of Toys::kKeys, or counts would be stored
// under another toy's key. A list that is too short would still compile and leave null member
// pointers at the end.
constexpr std::array<int CheckToyEnter::*, Toys::kCount> kCounters{
    &CheckToyEnter::toyA, &CheckToyEnter::toyB, &CheckToyEnter::toyC, &CheckToyEnter::toyD,
    &CheckToyEnter::toyE, &CheckToyEnter::toyF, &CheckToyEnter::toyG, &CheckToyEnter::toyH,
    &CheckToyEnter::toyI, &CheckToyEnter::toyJ, &CheckToyEnter::toyK};
}  // namespace

void CheckToyEnter::onCreate() {
    instance.claim(this);
    maxToy = 99;
    minToy = 0;
}

// The index is not checked here; -1, which Toys::indexOfTag gives for a foreign tag, must be
// sorted out before the call.
int& CheckToyEnter::counter(int n) { return this->*kCounters[static_cast<size_t>(n)]; }

void CheckToyEnter::onFrame(float) {
    for (int CheckToyEnter::*c : kCounters)
        if (this->*c <= minToy) this->*c = minToy;
    for (int CheckToyEnter::*c : kCounters)
        if (this->*c >= maxToy) this->*c = maxToy;
}

void CheckToyEnter::loadCounters() {
    for (int n = 0; n < Toys::kCount; ++n) counter(n) = Store::read(Toys::kKeys[static_cast<size_t>(n)]);
}

void CheckToyEnter::catchToy(int n, Object& trigger) {
    const char* who = "toy catch";
    GoodSoundEffect::instance.use(who, [](GoodSoundEffect& g) { g.Applause(); });
    int stored = 0;
    CheckToyEnter::instance.use(who, [&](CheckToyEnter& counters) {
        int& c = counters.counter(n);
        // A catch can come before the frame's clamp has bounded a freshly loaded count (or one already
        // raised by a catch this frame); bounding it first keeps the stored count at maxToy + 1 at most,
        // and a negative count from a damaged store restarts from minToy.
        if (c > counters.maxToy) c = counters.maxToy;
        if (c < counters.minToy) c = counters.minToy;
        // The raised count is kept for the store: 98 becomes 99, and 99 becomes 100, which is
        // stored as 100 while the next frame's clamp takes the counter back to 99.
        stored = ++c;
    });
    BonusAchievement::instance.use(who, [n](BonusAchievement& banners) { banners.show(n); });
    trigger.setActive(false);
    BonusPlatform::instance.use(who, [](BonusPlatform& p) { p.DisableChilds(); });
    const std::string_view key = Toys::kKeys[static_cast<size_t>(n)];
    // Both branches end in the same Store::write; toys 1 to 10 get there through the score
    // controller.
    if (n == 0)
        Store::write(key, stored);
    else
        ToyScoreController::instance.use(who, [&](ToyScoreController& s) { s.SaveToyScore(std::string(key), stored); });
    Store::flush();
}

REGISTER_COMPONENT(CheckToyEnter, field("toyA", &CheckToyEnter::toyA), field("toyB", &CheckToyEnter::toyB),
                   field("toyC", &CheckToyEnter::toyC), field("toyD", &CheckToyEnter::toyD),
                   field("toyE", &CheckToyEnter::toyE), field("toyF", &CheckToyEnter::toyF),
                   field("toyG", &CheckToyEnter::toyG), field("toyH", &CheckToyEnter::toyH),
                   field("toyI", &CheckToyEnter::toyI), field("toyJ", &CheckToyEnter::toyJ),
                   field("toyK", &CheckToyEnter::toyK), field("maxToy", &CheckToyEnter::maxToy),
                   field("minToy", &CheckToyEnter::minToy));
