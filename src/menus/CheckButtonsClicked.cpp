/*
 * Follows the shop controller's category numbers each frame: a number of 1 shows the matching
 * panel, and for rings and backgrounds also hands the panel's list to the shared scroll view.
 * onFrame never takes a panel down itself; hideContents does that.
 */
#include "menus/CheckButtonsClicked.h"

#include <string>

#include "menus/ShopController.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

Instance<CheckButtonsClicked> CheckButtonsClicked::instance;

void CheckButtonsClicked::onCreate() { instance.claim(this); }

bool CheckButtonsClicked::showContent(size_t index) {
    Object* panel = index < contents.size() ? contents[index].get() : nullptr;
    if (!panel) {
        if (!m_toldMissing)
            Log::line("CheckButtonsClicked on " + object().path() + ": field contents has no object at index " +
                      std::to_string(index) + "; that category shows nothing");
        m_toldMissing = true;
        return false;
    }
    panel->setActive(true);
    // A panel switched on under a hidden parent is still not visible; false then keeps the caller
    // from looking for its list.
    return panel->activeInHierarchy();
}

void CheckButtonsClicked::scrollTo(const char* contentName) {
    // The lists are found by name once their panel is shown, so each panel brings its own list.
    Object* list = world().findByName(contentName);
    RectTransform* rect = list ? list->get<RectTransform>() : nullptr;
    ScrollRect* view = scrollRect.get();
    if (!rect || !view) {
        Log::once("CheckButtonsClicked on " + object().path() + ": no scroll view or no rectangle named \"" +
                  contentName + "\"; the list does not scroll");
        return;
    }
    view->content = Ref<RectTransform>(rect);
}

void CheckButtonsClicked::onFrame(float) {
    const ShopController* shop = ShopController::instance.get();
    if (!shop) return;
    if (shop->rings == 1 && showContent(0)) scrollTo("RingContent");
    // With both numbers at 1 this later call wins, and the view scrolls the backgrounds.
    if (shop->backgrounds == 1 && showContent(1)) scrollTo("BackgroundContent");
    // No list is handed over for this panel, so the scroll view keeps the content it had.
    if (shop->bottles == 1) showContent(2);
}

// A panel hidden here comes back on the next frame if its shop number is still 1.
void CheckButtonsClicked::hideContents() {
    for (ObjectRef& panel : contents)
        if (Object* p = panel.get()) p->setActive(false);
}

REGISTER_COMPONENT(CheckButtonsClicked, field("contents", &CheckButtonsClicked::contents),
                   field("scrollRect", &CheckButtonsClicked::scrollRect));
