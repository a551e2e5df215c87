#include "menus/CloseApp.h"

#include "menus/BackKeyScene.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "throw/Lock.h"

Instance<CloseApp> CloseApp::instance;

namespace {
Object* dialogPanel(World& w) {
    Object* dialog = w.findWithTag("QuitApp");
    return dialog && !dialog->children().empty() ? dialog->children().front() : nullptr;
}

Selectable* firstSelectable(const Object& o) {
    for (const auto& c : o.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->usable()) return s;
    for (const Object* child : o.children())
        if (Selectable* s = firstSelectable(*child)) return s;
    return nullptr;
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
    if (Object* panel = dialogPanel(world())) {
        panel->setActive(true);
        // The dialog was opened from a key or a gamepad, so the next key press answers it: the focus
        // starts on its first button, the one that keeps the game going.
        if (UiSystem* ui = world().system<UiSystem>()) ui->setFocus(firstSelectable(*panel));
    } else
        Log::once("CloseApp: scene " + world().sceneName() +
                  " has no object tagged \"QuitApp\" with a panel as its first child; the back key only stopped the aiming");
}

REGISTER_COMPONENT(CloseApp);
