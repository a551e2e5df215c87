/*
 * Loads four bests on the first frame, then compares the static current score each frame with the
 * best of the mode in ItemsSelections' secondaryPouch. A higher score goes to the field, the store
 * and the leaderboard in that order, and the label is rewritten either way. A new mode needs a row
 * in kModes, a case in bestOf and a higher bound in both loops.
 */
#include "targets/HighScoreController.h"

#include <array>
#include <string>

#include "menus/ItemsSelections.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/os/Settings.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Text.h"
#include "services/PlayGamesScript.h"
#include "targets/ScoreManager.h"

Instance<HighScoreController> HighScoreController::instance;

namespace {
struct ModeBest {
    const char* key;          // progress store
    const char* leaderboard;  // setting that holds the platform's identifier
};
// The row order is part of the meaning, as mode 3 uses row 2, "hardHighScore"; swapping rows would
// mix up the modes' saved bests.
constexpr std::array<ModeBest, 4> kModes{{{"highScore", "leaderboard_easy"},
                                          {"normalHighScore", "leaderboard_normal"},
                                          {"hardHighScore", "leaderboard_hard"},
                                          {"bucketHighScore", "leaderboard_fun"}}};
}  // namespace

void HighScoreController::onCreate() { instance.claim(this); }

// Points into the component, so callers write the best through it. The loops here pass only 1 to 4
// and need no null test.
int* HighScoreController::bestOf(int mode) {
    switch (mode) {
        case 1: return &highScore;
        case 2: return &normalHighScore;
        case 3: return &hardHighScore;
        case 4: return &bucketHighScore;
        default: return nullptr;
    }
}

void HighScoreController::onFirstFrame() {
    // Has to precede the comparison in onFrame: a best still at 0 would be beaten by the first
    // point and overwrite the stored one.
    for (int mode = 1; mode <= 4; ++mode) *bestOf(mode) = Store::read(kModes[static_cast<size_t>(mode - 1)].key);
}

void HighScoreController::onFrame(float) {
    for (int mode = 1; mode <= 4; ++mode) {
        const ItemsSelections* loadout = ItemsSelections::instance.get();
        if (!loadout || loadout->secondaryPouch != mode) continue;
        int& best = *bestOf(mode);
        const ModeBest& m = kModes[static_cast<size_t>(mode - 1)];
        // Strictly greater: with a best of 7, a score of 7 writes and sends nothing, 8 does. Store
        // and leaderboard are thus reached only in frames where the best rises.
        if (best < ScoreManager::myscore) {
            // Stored before it is sent: a refused submission must not cost the player the best.
            best = ScoreManager::myscore;
            Store::write(m.key, best);
            PlayGamesScript::AddScoreToLeaderboard(Settings::get(m.leaderboard), best);
            Store::flush();
        }
        if (Text* label = text.get())
            label->setText(std::to_string(best));
        else if (!m_toldNoLabel) {
            // Keeps the missing label to one log line instead of one per frame.
            m_toldNoLabel = true;
            Log::line("HighScoreController on " + object().path() + ": field text names no label; the best is not shown");
        }
    }
}

REGISTER_COMPONENT(HighScoreController, field("highScore", &HighScoreController::highScore),
                   field("normalHighScore", &HighScoreController::normalHighScore),
                   field("hardHighScore", &HighScoreController::hardHighScore),
                   field("bucketHighScore", &HighScoreController::bucketHighScore),
                   field("text", &HighScoreController::text));
