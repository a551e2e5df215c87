/*
 * Switches the shop between its category screen and the item panel, using the first three
 * menuItems: categories, panel and list. open() goes in and raises the caller's flag; GoBack()
 * reverses it and clears the flags. Both look up all three objects before switching any of them,
 * so a missing entry cannot leave those three half switched.
 */
#include "menus/ShopController.h"

#include <string>

#include "audio/SoundManager.h"
#include "menus/CheckButtonsClicked.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

Instance<ShopController> ShopController::instance;

void ShopController::onCreate() { instance.claim(this); }

Object* ShopController::item(size_t index) {
    Object* o = index < menuItems.size() ? menuItems[index].get() : nullptr;
    // One flag covers every index, so the first missing entry is logged and later ones stay
    // silent, even on repeated clicks.
    if (!o && !m_toldMissing) {
        m_toldMissing = true;
        Log::line("ShopController on " + object().path() + ": field menuItems has no object at index " +
                  std::to_string(index) + "; the shop's panels are not switched");
    }
    return o;
}

// flag is the caller's category marker, set to 1 when this call is what shows the list; a list
// already active leaves it unchanged.
void ShopController::open(int& flag) {
    Object* categories = item(0);
    Object* panel = item(1);
    Object* list = item(2);
    if (!categories || !panel || !list) return;
    // Only from the category screen: a second category cannot open over the first.
    if (!categories->activeInHierarchy()) return;
    categories->setActive(false);
    if (!panel->activeSelf()) panel->setActive(true);
    if (!list->activeSelf()) {
        list->setActive(true);
        flag = 1;
    }
}

void ShopController::GoBack() {
    // The content panels are hidden before the checks below, so this happens even when menuItems
    // is incomplete or the categories are already active.
    if (CheckButtonsClicked* contents = CheckButtonsClicked::instance.get()) {
        contents->hideContents();
    } else {
        Log::once("ShopController on " + object().path() + ": no CheckButtonsClicked registered; the content panels stay");
    }
    Object* categories = item(0);
    Object* panel = item(1);
    Object* list = item(2);
    if (!categories || !panel || !list) return;
    // With the categories already active there is nothing to go back from, and the flags keep
    // their values.
    if (categories->activeSelf()) return;
    categories->setActive(true);
    if (panel->activeSelf()) panel->setActive(false);
    if (list->activeSelf()) {
        list->setActive(false);
        // All three are cleared together, so going back need not know which category was open.
        rings = backgrounds = bottles = 0;
    }
}

void ShopController::GoMenu() {
    // The target scene is fixed here, so this handler takes no name from its button.
    SoundManager::clickIfRegistered();
    world().loadScene("MainMenu");
}

REGISTER_COMPONENT(ShopController, field("menuItems", &ShopController::menuItems), field("rings", &ShopController::rings),
                   field("backgrounds", &ShopController::backgrounds), field("bottles", &ShopController::bottles),
                   handler("RingClick", &ShopController::RingClick), handler("BgClick", &ShopController::BgClick),
                   handler("PinClick", &ShopController::PinClick), handler("GoBack", &ShopController::GoBack),
                   handler("GoMenu", &ShopController::GoMenu));
