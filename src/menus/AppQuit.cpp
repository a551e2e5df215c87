/*
 * Answers the exit dialog's buttons, each with a click sound first.
 */
#include "menus/AppQuit.h"

#include "audio/SoundManager.h"
#include "platform/content/Registry.h"
#include "platform/os/OsServices.h"
#include "throw/Lock.h"

void AppQuit::Quit() {
    SoundManager::clickIfRegistered();
    OsServices::quitNow();
}

void AppQuit::Back() {
    SoundManager::clickIfRegistered();
    if (Lock* lock = Lock::instance.get())
        if (!lock->object().activeSelf()) lock->object().setActive(true);
    // Only the first child is hidden; the dialog object itself stays active, and one without
    // children is left as it is.
    if (!object().children().empty()) object().children().front()->setActive(false);
}

REGISTER_COMPONENT(AppQuit, handler("Quit", &AppQuit::Quit), handler("Back", &AppQuit::Back));
