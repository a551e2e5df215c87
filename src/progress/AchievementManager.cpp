/*
 * Runs unlock ceremonies from one table, so a single start and a single end serve them all. The
 * first frame loads the saved flags; after that each frame rereads the total and the bests from
 * the store and calls start for a pending ceremony whose value matches. start shows the panel and
 * saves the flag, and the AnimEnd handlers lead to end, which hides the panel again. A flag above
 * 0 is what keeps a ceremony from repeating, in this screen and in later ones.
 */
#include "progress/AchievementManager.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/store/ProgressStore.h"

Instance<AchievementManager> AchievementManager::instance;

// One row of the table. The pointers to members let start and end reach the right panel, animator
// and flags of this object without a branch per ceremony.
struct AchievementManager::Ceremony {
    const char* panelName;
    ObjectRef AchievementManager::*panel;
    Ref<Animator> AchievementManager::*anim;
    int AchievementManager::*flag;
    int AchievementManager::*stored;
    const char* key;
};

// The row order is a contract: the enum below indexes it, and onFrame expects the four ring rows
// to be adjacent, in the order of kRingThresholds.
const AchievementManager::Ceremony AchievementManager::kCeremonies[8] = {
    {"discoHall", &AchievementManager::discoHall, &AchievementManager::discoAnim, &AchievementManager::checkShott,
     &AchievementManager::finishedShot, "savingcheckShot"},
    {"basketBallHall", &AchievementManager::basketBallHall, &AchievementManager::basketBallAnim,
     &AchievementManager::basketShot, &AchievementManager::finishBasket, "savingbasketShot"},
    {"normal", &AchievementManager::normal, &AchievementManager::normalAnim, &AchievementManager::normalShot,
     &AchievementManager::finishNormal, "savingnormalShot"},
    {"hard", &AchievementManager::hard, &AchievementManager::hardAnim, &AchievementManager::hardShot,
     &AchievementManager::finishHard, "savinghardShot"},
    {"blue", &AchievementManager::blue, &AchievementManager::blueAnim, &AchievementManager::blueShot,
     &AchievementManager::finishBlue, "savingblueShot"},
    {"life", &AchievementManager::life, &AchievementManager::lifeAnim, &AchievementManager::lifeShot,
     &AchievementManager::finishLife, "savinglifeShot"},
    {"nepal", &AchievementManager::nepal, &AchievementManager::nepalAnim, &AchievementManager::nepalShot,
     &AchievementManager::finishNepal, "savingnepalShot"},
    {"donut", &AchievementManager::donut, &AchievementManager::donutAnim, &AchievementManager::donutShot,
     &AchievementManager::finishDonut, "savingdonutShot"},
};

namespace {
enum { kDisco, kBasket, kNormal, kHard, kBlue, kLife, kNepal, kDonut };
// Entry i belongs to row kBlue + i: 15 is entry 2, so it starts row 6, kNepal.
constexpr int kRingThresholds[4] = {5, 10, 15, 20};  // blue, life, nepal, donut
}  // namespace

void AchievementManager::onCreate() { instance.claim(this); }

void AchievementManager::onFirstFrame() {
    // Must come before the checks in onFrame: with flags still at 0, a ceremony seen earlier would
    // start again while its value stands at the threshold.
    for (const Ceremony& c : kCeremonies) this->*c.flag = Store::read(c.key);
}

bool AchievementManager::anyBestIs(int score) const {
    // One matching mode is enough. Bests of 5 and 10 in two modes match two rings, and both can
    // start in the same frame.
    return easyScore == score || normalScore == score || hardScore == score || funScore == score;
}

void AchievementManager::onFrame(float) {
    // Read anew each frame, so a total or best stored while this screen is open is noticed without
    // any call to this class.
    loadTotalShot = Store::read("shotsSave");
    easyScore = Store::read("highScore");
    normalScore = Store::read("normalHighScore");
    hardScore = Store::read("hardHighScore");
    funScore = Store::read("bucketHighScore");

    // Equalities, not thresholds passed: a value that has already moved on starts nothing.
    finishedShot = 1;
    if (loadTotalShot == 250 && checkShott <= 0) start(kCeremonies[kDisco]);
    finishBasket = 1;
    if (loadTotalShot == 500 && basketShot <= 0) start(kCeremonies[kBasket]);
    for (int i = 0; i < 4; ++i) {
        const Ceremony& c = kCeremonies[kBlue + i];
        // Has to be set before start, which copies it into the flag; a copied 0 would leave the
        // ceremony pending and start it again next frame.
        this->*c.stored = 1;
        if (anyBestIs(kRingThresholds[i]) && this->*c.flag <= 0) start(c);
    }
}

void AchievementManager::start(const Ceremony& c) {
    Object* panel = (this->*c.panel).get();
    if (!panel) {
        // A failed start is retried each frame while the value matches, so a plain log line here
        // would repeat just as often.
        Log::once("AchievementManager on " + object().path() + ": field " + c.panelName +
                  " names no object; the ceremony waits for a panel");
        return;
    }
    // Activated before the test below, because a panel that is itself inactive never counts as
    // active in the hierarchy. If a parent hides it, its own flag stays on.
    panel->setActive(true);
    if (!panel->activeInHierarchy()) {
        // A panel under a hidden parent would be recorded as shown without anyone seeing it; the
        // ceremony stays pending and is tried again while the value still stands at its threshold.
        Log::once("AchievementManager on " + object().path() + ": panel " + panel->path() +
                  " is hidden by a parent; its ceremony waits until it can be seen");
        return;
    }
    // The animator is optional: without one the panel is still shown and the ceremony still
    // recorded.
    if (Animator* a = (this->*c.anim).get()) a->setBool("RingUnlock", true);
    // The flag in memory stops the next frame from starting it again; the write and flush carry
    // that over to later screens, even if the animation never reaches its end.
    this->*c.flag = this->*c.stored;
    Store::write(c.key, this->*c.flag);
    Store::flush();
}

void AchievementManager::end(const Ceremony& c) {
    Object* panel = (this->*c.panel).get();
    // A late or repeated animation event finds the panel hidden and does nothing, so there is no
    // extra write.
    if (!panel || !panel->activeInHierarchy()) return;
    // Writes the flag as it stands: for the two ceremonies that never start, the value loaded on
    // the first frame goes back unchanged.
    Store::write(c.key, this->*c.flag);
    Store::flush();
    panel->setActive(false);
}

// These handlers differ only in the row they pass. They take no arguments, so each panel's event
// needs its own.
void AchievementManager::AnimEnd() { end(kCeremonies[kDisco]); }
void AchievementManager::AnimEndBB() { end(kCeremonies[kBasket]); }
void AchievementManager::AnimEndNormal() { end(kCeremonies[kNormal]); }
void AchievementManager::AnimEndHard() { end(kCeremonies[kHard]); }
void AchievementManager::AnimEndBlue() { end(kCeremonies[kBlue]); }
void AchievementManager::AnimEndLife() { end(kCeremonies[kLife]); }
void AchievementManager::AnimEndNepal() { end(kCeremonies[kNepal]); }

using AM = AchievementManager;
REGISTER_COMPONENT(AchievementManager, field("discoHall", &AM::discoHall), field("basketBallHall", &AM::basketBallHall),
                   field("normal", &AM::normal), field("hard", &AM::hard), field("blue", &AM::blue),
                   field("life", &AM::life), field("nepal", &AM::nepal), field("donut", &AM::donut),
                   field("discoAnim", &AM::discoAnim), field("basketBallAnim", &AM::basketBallAnim),
                   field("normalAnim", &AM::normalAnim), field("hardAnim", &AM::hardAnim),
                   field("blueAnim", &AM::blueAnim), field("lifeAnim", &AM::lifeAnim),
                   field("nepalAnim", &AM::nepalAnim), field("donutAnim", &AM::donutAnim),
                   field("checkShott", &AM::checkShott), field("finishedShot", &AM::finishedShot),
                   field("basketShot", &AM::basketShot), field("finishBasket", &AM::finishBasket),
                   field("normalShot", &AM::normalShot), field("finishNormal", &AM::finishNormal),
                   field("hardShot", &AM::hardShot), field("finishHard", &AM::finishHard),
                   field("blueShot", &AM::blueShot), field("finishBlue", &AM::finishBlue),
                   field("lifeShot", &AM::lifeShot), field("finishLife", &AM::finishLife),
                   field("nepalShot", &AM::nepalShot), field("finishNepal", &AM::finishNepal),
                   field("donutShot", &AM::donutShot), field("finishDonut", &AM::finishDonut),
                   field("loadTotalShot", &AM::loadTotalShot), field("easyScore", &AM::easyScore),
                   field("normalScore", &AM::normalScore), field("hardScore", &AM::hardScore),
                   field("funScore", &AM::funScore), handler("AnimEnd", &AM::AnimEnd),
                   handler("AnimEndBB", &AM::AnimEndBB), handler("AnimEndNormal", &AM::AnimEndNormal),
                   handler("AnimEndHard", &AM::AnimEndHard), handler("AnimEndBlue", &AM::AnimEndBlue),
                   handler("AnimEndLife", &AM::AnimEndLife), handler("AnimEndNepal", &AM::AnimEndNepal));
