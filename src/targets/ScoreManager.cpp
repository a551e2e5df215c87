#include "targets/ScoreManager.h"

#include <string>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

Instance<ScoreManager> ScoreManager::instance;
int ScoreManager::myscore = 0;

void ScoreManager::onCreate() { instance.claim(this); }

void ScoreManager::onFirstFrame() { myscore = 0; }

void ScoreManager::onFrame(float) {
    // The label is written before the bounds are applied: a score pushed past them shows for one
    // frame, then settles at the bound.
    if (Text* label = text.get())
        label->setText(std::to_string(myscore));
    else if (!m_toldNoLabel) {
        m_toldNoLabel = true;
        Log::line("ScoreManager on " + object().path() + ": field text names no label; the score is not shown");
    }
    if (myscore >= 999) myscore = 999;
    if (myscore <= 0) myscore = 0;
}

void ScoreManager::ComboMaker(int) {}

REGISTER_COMPONENT(ScoreManager, field("text", &ScoreManager::text), staticField("myscore", &ScoreManager::myscore),
                   field("oldScore", &ScoreManager::oldScore),
                   field("successfulLanding", &ScoreManager::successfulLanding),
                   field("comboCount", &ScoreManager::comboCount));
