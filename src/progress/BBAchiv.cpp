#include "progress/BBAchiv.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/store/ProgressStore.h"

void BBAchiv::onCreate() {
    checkShott = Store::read("savingBB");
    Log::line(std::to_string(checkShott));
    loadTotalShot = Store::read("shotsSave");
}

void BBAchiv::onFrame(float) {
    finishedShot = 1;
    if (loadTotalShot == 1 && checkShott <= 0) {
        // The flag is set in memory at once, so the panel starts only once per screen; it is stored
        // only when the animation ends, so a screen left early shows it again next time.
        checkShott = 1;
        if (Object* panel = discoHall.get())
            panel->setActive(true);
        else
            Log::line("BBAchiv on " + object().path() + ": field discoHall names no object; the ceremony is not shown");
    }
}

void BBAchiv::AnimEnd() {
    Object* panel = discoHall.get();
    if (!panel || !panel->activeInHierarchy()) return;
    Store::write("savingBB", checkShott);
    Store::flush();
    panel->setActive(false);
}

REGISTER_COMPONENT(BBAchiv, field("discoHall", &BBAchiv::discoHall), field("discoAnim", &BBAchiv::discoAnim),
                   field("checkShott", &BBAchiv::checkShott), field("finishedShot", &BBAchiv::finishedShot),
                   field("loadTotalShot", &BBAchiv::loadTotalShot), handler("AnimEnd", &BBAchiv::AnimEnd));
