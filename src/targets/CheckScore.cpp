/*
 * Turns a ring's contact into a point, raising the static score and the ad counter, setting off
 * the applause and particles, and passing this trigger's count to ScoreManager as the combo. The
 * trigger then hides itself until CheckScoreEntry shows it again.
 */
#include "targets/CheckScore.h"

#include "audio/GoodSoundEffect.h"
#include "bonus/PlayParticles.h"
#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "targets/CheckScoreEntry.h"
#include "targets/CountShotADs.h"
#include "targets/ScoreManager.h"

Instance<CheckScore> CheckScore::instance;

void CheckScore::onCreate() { instance.claim(this); }

void CheckScore::onTriggerEnter(const Contact& c) {
    if (!c.other || c.other->tag != "RingEnter") return;
    CountShotADs::instance.use("CheckScore", [](CountShotADs& ads) { ++ads.shotForAds; });
    GoodSoundEffect::instance.use("CheckScore", [](GoodSoundEffect& g) { g.Applause(); });
    PlayParticles::instance.use("CheckScore", [](PlayParticles& p) { p.countPlyParticle = 1; });
    ++ScoreManager::myscore;
    // Holds CheckScoreEntry back; otherwise its next frame would show this trigger again and the
    // same throw could score on it twice.
    CheckScoreEntry::instance.use("CheckScore", [](CheckScoreEntry& e) { e.scoredCheck = true; });
    ScoreManager::instance.use("CheckScore", [](ScoreManager& m) { m.successfulLanding = true; });
    ++comboCount;
    // The count is raised beforehand, so a first point passes 1.
    ScoreManager::instance.use("CheckScore", [this](ScoreManager& m) { m.ComboMaker(comboCount); });
    // Only this trigger goes; the others stay, so a second target can still score in the same throw.
    object().setActive(false);
}

REGISTER_COMPONENT(CheckScore, field("comboCount", &CheckScore::comboCount));
