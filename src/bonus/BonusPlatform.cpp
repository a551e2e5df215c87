/*
 * Shuffles the toys, shows the front one at one of two places and hides toy parts again. Randomize
 * settles both the order and the place, so it belongs before MoveToy, which uses them. The timer's
 * toySwitch gates the showing, and onFrame turns the toys off while it is 0. HeartParticle reaches
 * playHeart through a pointer; MoveToy can clear that flag and DisableChilds can set it.
 */
#include "bonus/BonusPlatform.h"

#include <utility>

#include "bonus/BonusTimerControl.h"
#include "bonus/HeartParticle.h"
#include "platform/content/Registry.h"
#include "platform/core/Random.h"

Instance<BonusPlatform> BonusPlatform::instance;

namespace {
// The heart spawner reads the catch flag through this link, so the effects need not know the platform.
const bool kHeartLinked = [] {
    // The instance is looked up at each call, not when the link is made during static
    // initialisation, when no platform exists yet.
    HeartParticle::heartFlag = [] {
        BonusPlatform* p = BonusPlatform::instance.get();
        return p ? &p->playHeart : nullptr;
    };
    return true;
}();
}  // namespace

namespace {
Object* child(Object* toy, size_t i) {
    if (!toy || toy->children().size() <= i) return nullptr;
    return toy->children()[i];
}
void setActive(Object* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void BonusPlatform::onCreate() { instance.claim(this); }

int BonusPlatform::toySwitch() {
    // Stays 0 if the callback does not run, which onFrame treats as toys off.
    int value = 0;
    BonusTimerControl::instance.use("BonusPlatform", [&](BonusTimerControl& t) { value = t.toySwitch; });
    return value;
}

void BonusPlatform::onFrame(float) {
    if (toySwitch() != 0) return;
    for (const ObjectRef& toy : allBottles)
        if (Object* o = toy.get()) o->setActive(false);
}

void BonusPlatform::Randomise(std::vector<ObjectRef>& array) {
    // Slot i swaps with a slot from i to the end, itself included, so earlier slots stay settled:
    // with four toys, i = 1 draws from 1 to 3.
    for (int i = 0; i < static_cast<int>(array.size()); ++i)
        std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(Random::range(i, static_cast<int>(array.size())))]);
}

void BonusPlatform::Randomize() {
    Randomise(allBottles);
    randomChance = Random::range(0.0f, 1.0f);
}

void BonusPlatform::MoveToy() {
    Object* toy = allBottles.empty() ? nullptr : allBottles.front().get();
    if (!toy) return;
    // A chance of 0.3 gives targetA, 0.5 gives targetB. The move happens even when toySwitch then
    // stops the toy from being shown.
    toy->setLocalPosition(randomChance < 0.5f ? targetA : targetB);
    if (toySwitch() != 1) return;
    toy->setActive(true);
    if (!child(toy, 0)) return;
    for (size_t i = 0; i < 3; ++i) setActive(child(toy, i), true);
    // The heart may only burst for a catch made after this toy was shown.
    for (const ObjectRef& each : allBottles)
        if (Object* part = child(each.get(), 2); part && part->activeInHierarchy()) playHeart = false;
}

void BonusPlatform::DisableChilds() {
    for (const ObjectRef& each : allBottles) {
        Object* toy = each.get();
        setActive(child(toy, 1), false);
        Object* part = child(toy, 2);
        setActive(part, false);
        // A toy without a third child counts as inactive here, so it sets the flag too.
        if (!part || !part->activeInHierarchy()) playHeart = true;
    }
}

REGISTER_COMPONENT(BonusPlatform, field("allBottles", &BonusPlatform::allBottles), field("targetA", &BonusPlatform::targetA),
                   field("targetB", &BonusPlatform::targetB), field("randomChance", &BonusPlatform::randomChance),
                   field("playHeart", &BonusPlatform::playHeart), handler("Randomize", &BonusPlatform::Randomize),
                   handler("MoveToy", &BonusPlatform::MoveToy), handler("DisableChilds", &BonusPlatform::DisableChilds));
