/*
 * Keeps three numbers in step with three groups of toggles. A toggle that goes on calls onPick,
 * which runs its handler; pick then stores the number and switches the rest of the group off, and
 * those changes end in onPick because they report off. In the other direction onFrame switches on
 * the toggle that each number names, so a number changed elsewhere reaches the screen as well.
 */
#include "menus/BagManager.h"

#include <string>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/Toggle.h"

Instance<BagManager> BagManager::instance;

void BagManager::onCreate() { instance.claim(this); }

// One flag serves all three groups: once a gap in one has been logged, a gap in another stays
// silent.
void BagManager::tellMissing(const char* groupName, int position) {
    if (m_toldMissing) return;  // the frame pass would repeat it every frame
    m_toldMissing = true;
    Log::line("BagManager on " + object().path() + ": field " + groupName + " has no toggle at position " +
              std::to_string(position) + "; that pick cannot be shown");
}

void BagManager::switchOn(std::vector<Ref<Toggle>>& group, int position, const char* groupName) {
    // In a group of 3, position 3 is index 2 and position 4 is missing. Position 0 needs a test of
    // its own: it would pass the size test and then index with -1 cast to size_t.
    if (position < 1 || static_cast<size_t>(position) > group.size() || !group[static_cast<size_t>(position - 1)]) {
        tellMissing(groupName, position);
        return;
    }
    group[static_cast<size_t>(position - 1)]->setIsOn(true);
}

void BagManager::pick(int& number, int value, std::vector<Ref<Toggle>>& group, std::initializer_list<int> off,
                      const char* groupName) {
    // Stored first, so whatever runs while the others go off already reads the new pick.
    number = value;
    for (int position : off) {
        if (position < 1 || static_cast<size_t>(position) > group.size() || !group[static_cast<size_t>(position - 1)]) {
            // A gap is passed over, so the remaining positions in the list still go off.
            tellMissing(groupName, position);
            continue;
        }
        group[static_cast<size_t>(position - 1)]->setIsOn(false);
    }
}

void BagManager::onFirstFrame() {
    struct Group { std::vector<Ref<Toggle>> BagManager::*toggles; const char* name; };
    for (Group g : {Group{&BagManager::toogles, "toogles"}, {&BagManager::frontPouch, "frontPouch"},
                    {&BagManager::SecPouch, "SecPouch"}}) {
        std::vector<Ref<Toggle>>& group = this->*g.toggles;
        if (group.empty() || !group[0]) {
            tellMissing(g.name, 1);
            continue;
        }
        if (!group[0]->isOn()) group[0]->setIsOn(true);
    }
    // Set even when a first toggle was already on or is missing, so no handler ran; numbers the
    // scene held are overwritten and each group opens on pick 1.
    toggle = 1;
    toggleFrontPouch = 1;
    toggleSecPouch = 1;
}

void BagManager::onFrame(float) {
    // Switching a toggle on runs its handler, which may store another number, so each test reads the
    // number afresh. This pass only switches on; the handlers switch the others off.
    for (int value = 1; value <= 3; ++value)
        if (toggle == value) switchOn(toogles, value, "toogles");
    // A number outside the range, such as 0, matches no value and switches nothing on.
    for (int value = 1; value <= 5; ++value)
        if (toggleFrontPouch == value) switchOn(frontPouch, value, "frontPouch");
    for (int value = 1; value <= 4; ++value)
        if (toggleSecPouch == value) switchOn(SecPouch, value, "SecPouch");
}

// Each handler lists every other position of its group by hand. A new toggle needs its position in
// all of its group's lists, a handler of its own, an entry in the registration and a higher bound
// in onFrame's loop.
void BagManager::ToggleSelectionA() { pick(toggle, 1, toogles, {2, 3}, "toogles"); }
void BagManager::ToggleSelectionB() { pick(toggle, 2, toogles, {1, 3}, "toogles"); }
void BagManager::ToggleSelectionC() { pick(toggle, 3, toogles, {2, 1}, "toogles"); }
void BagManager::ToggleFrontSelectionA() { pick(toggleFrontPouch, 1, frontPouch, {2, 3, 4, 5}, "frontPouch"); }
void BagManager::ToggleFrontSelectionB() { pick(toggleFrontPouch, 2, frontPouch, {1, 3, 4, 5}, "frontPouch"); }
void BagManager::ToggleFrontSelectionC() { pick(toggleFrontPouch, 3, frontPouch, {1, 2, 4, 5}, "frontPouch"); }
void BagManager::ToggleFrontSelectionD() { pick(toggleFrontPouch, 4, frontPouch, {1, 2, 3, 5}, "frontPouch"); }
void BagManager::ToggleFrontSelectionE() { pick(toggleFrontPouch, 5, frontPouch, {1, 2, 3, 4}, "frontPouch"); }
void BagManager::ToggleSecPouchA() { pick(toggleSecPouch, 1, SecPouch, {2, 3, 4}, "SecPouch"); }
void BagManager::ToggleSecPouchB() { pick(toggleSecPouch, 2, SecPouch, {1, 3, 4}, "SecPouch"); }
void BagManager::ToggleSecPouchC() { pick(toggleSecPouch, 3, SecPouch, {2, 1, 4}, "SecPouch"); }
void BagManager::ToggleSecPouchD() { pick(toggleSecPouch, 4, SecPouch, {1, 2, 3}, "SecPouch"); }

// The method's name doubles as the registered string, so renaming a method also renames its
// handler.
#define MRT_PICK(name) handler(#name, &BagManager::onPick<&BagManager::name>)
REGISTER_COMPONENT(BagManager, field("toogles", &BagManager::toogles), field("toggle", &BagManager::toggle),
                   field("frontPouch", &BagManager::frontPouch), field("toggleFrontPouch", &BagManager::toggleFrontPouch),
                   field("SecPouch", &BagManager::SecPouch), field("toggleSecPouch", &BagManager::toggleSecPouch),
                   MRT_PICK(ToggleSelectionA), MRT_PICK(ToggleSelectionB), MRT_PICK(ToggleSelectionC),
                   MRT_PICK(ToggleFrontSelectionA), MRT_PICK(ToggleFrontSelectionB), MRT_PICK(ToggleFrontSelectionC),
                   MRT_PICK(ToggleFrontSelectionD), MRT_PICK(ToggleFrontSelectionE), MRT_PICK(ToggleSecPouchA),
                   MRT_PICK(ToggleSecPouchB), MRT_PICK(ToggleSecPouchC), MRT_PICK(ToggleSecPouchD));
#undef MRT_PICK
