/*
 * Reads the player's standing once, on the first frame, and shows it as text and as a bar. The
 * bestScore flag picks both the source and the wording, so the number and its text belong
 * together. Label and bar are independent of each other, and only a missing label is logged.
 */
#include "progress/UnlockProgress.h"

#include <algorithm>
#include <string>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

std::string UnlockProgress::progressText(bool bestScore, int have, int needed) {
    const std::string counts = std::to_string(have) + " / " + std::to_string(needed);
    return bestScore ? "best " + counts : counts + " throws";
}

int UnlockProgress::current(bool bestScore) {
    if (!bestScore) return Store::read("shotsSave");
    // Starting from 0 keeps the result from being negative, whatever the store returns.
    int best = 0;
    for (const char* key : {"highScore", "normalHighScore", "hardHighScore", "bucketHighScore"})
        best = std::max(best, Store::read(key));
    return best;
}

void UnlockProgress::onFirstFrame() {
    const int have = current(bestScore);
    if (Text* t = label.get())
        t->setText(progressText(bestScore, have, needed));
    else
        Log::line("UnlockProgress on " + object().path() + ": field label names no text; the way to the unlock is not shown");
    if (RectTransform* b = bar.get()) {
        // A threshold of 0 or less is met from the start.
        const float share = needed > 0 ? static_cast<float>(have) / static_cast<float>(needed) : 1.0f;
        // 312 of 500 sets the anchor to 0.624; 620 of 500 is cut from 1.24 to 1, though the text
        // still shows 620.
        b->setAnchorMax({std::clamp(share, 0.0f, 1.0f), b->anchorMax().y});
    }
}

REGISTER_COMPONENT(UnlockProgress, field("label", &UnlockProgress::label), field("bar", &UnlockProgress::bar),
                   field("bestScore", &UnlockProgress::bestScore), field("needed", &UnlockProgress::needed));
