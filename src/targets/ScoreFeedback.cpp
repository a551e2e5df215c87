/*
 * Turns changes in the score and the throw count into two timed HUD objects. Each frame compares
 * the current values with those remembered from the frame before: a higher score shows the pop,
 * while a throw count fallen back to 0 together with a score of 0 shows the miss panel. The
 * remembered values are updated last, because both tests and the panel's text need the old ones.
 */
#include "targets/ScoreFeedback.h"

#include <string>

#include "menus/ItemsSelections.h"
#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "targets/HighScoreController.h"
#include "targets/ScoreManager.h"

void ScoreFeedback::onFirstFrame() {
    if (Object* o = popup.get()) o->setActive(false);
    if (Object* o = missPanel.get()) o->setActive(false);
    // Starting from the present values keeps a score that is already there from counting as a
    // rise.
    m_lastScore = ScoreManager::myscore;
    if (const ScoreManager* m = ScoreManager::instance.get()) m_lastThrows = m->oldScore;
}

std::string ScoreFeedback::missLine(int score, int best) {
    std::string line = "Score " + std::to_string(score);
    if (best >= 0) line += " \u00b7 Best " + std::to_string(best);
    return line;
}

int ScoreFeedback::currentBest() const {
    HighScoreController* h = HighScoreController::instance.get();
    const ItemsSelections* loadout = ItemsSelections::instance.get();
    if (!h || !loadout) return -1;
    const int* best = h->bestOf(loadout->secondaryPouch);
    return best ? *best : -1;
}

void ScoreFeedback::onFrame(float dt) {
    // The timers run down before the tests below, so something shown in this frame keeps its full
    // time.
    countDown(popup, m_popupLeft, dt);
    countDown(missPanel, m_missLeft, dt);

    const int score = ScoreManager::myscore;
    const ScoreManager* manager = ScoreManager::instance.get();
    const int throws = manager ? manager->oldScore : 0;
    if (score > m_lastScore) {
        if (Text* t = popupText.get()) {
            std::string pop = "+";
            pop += std::to_string(score - m_lastScore);
            t->setText(pop);
        }
        show(popup, m_popupLeft, popupSeconds);
    }
    // Only the miss rule takes the throw count back to 0; a scene start begins there and is no miss.
    if (throws == 0 && m_lastThrows > 0 && score == 0) {
        // The score is already 0 here, so the run's result has to come from m_lastScore.
        if (Text* t = missText.get()) t->setText(missLine(m_lastScore, currentBest()));
        m_popupLeft = 0;
        if (Object* o = popup.get()) o->setActive(false);
        show(missPanel, m_missLeft, missSeconds);
    }
    m_lastScore = score;
    m_lastThrows = throws;
}

void ScoreFeedback::show(const ObjectRef& what, float& timer, float seconds) {
    Object* o = what.get();
    if (!o) return;
    timer = seconds;
    // Every activation starts its animator from the entry state, so a pop still on screen pops again.
    if (o->activeSelf()) o->setActive(false);
    o->setActive(true);
}

void ScoreFeedback::countDown(const ObjectRef& what, float& timer, float dt) {
    // A timer at or below 0 means there is nothing to hide, so the object is switched off once, in
    // the frame its time runs out.
    if (timer <= 0) return;
    timer -= dt;
    if (timer > 0) return;
    if (Object* o = what.get()) o->setActive(false);
}

REGISTER_COMPONENT(ScoreFeedback, field("popup", &ScoreFeedback::popup), field("popupText", &ScoreFeedback::popupText),
                   field("popupSeconds", &ScoreFeedback::popupSeconds), field("missPanel", &ScoreFeedback::missPanel),
                   field("missText", &ScoreFeedback::missText), field("missSeconds", &ScoreFeedback::missSeconds));
