#include "menus/CloseApp.h"

#include "menus/BackKeyScene.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "throw/Lock.h"

Instance<CloseApp> CloseApp::instance;

namespace {
Object* dialogPanel(World& w) {
    Object* dialog = w.findWithTag("QuitApp");
    return dialog && !dialog->children().empty() ? dialog->children().front() : nullptr;
}
}  // namespace

void CloseApp::onFrame(float) {
    if (!world().input().backPressed) return;
    Object* panel = dialogPanel(world());
    // While the dialog is open the key changes nothing; the dialog's own buttons close it.
    if (panel && panel->activeInHierarchy()) return;
    if (BackKeyScene* back = BackKeyScene::instance.get()) {
        back->goBack();
        return;
    }
    openDialog();
}

void CloseApp::openDialog() {
    if (Lock* lock = Lock::instance.get())
        if (lock->object().activeSelf()) lock->object().setActive(false);
    if (Object* panel = dialogPanel(world()))
        panel->setActive(true);
    else
        Log::once("CloseApp: scene " + world().sceneName() +
                  " has no object tagged \"QuitApp\" with a panel as its first child; the back key only stopped the aiming");
}

REGISTER_COMPONENT(CloseApp);
