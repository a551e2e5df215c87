#pragma once
#include <string>

#include "platform/core/Component.h"

class Text;
class RectTransform;

/// The way to an item's unlock, on its lock overlay: "312 / 500 throws" for an item earned by total
/// throws, "best 7 / 10" for one earned by the best score of any mode, and a bar filled as far.
/// Read once on the first frame, like the overlays it explains.
class UnlockProgress : public Component {
public:
    // Designer values, in declaration order.
    Ref<Text> label;
    Ref<RectTransform> bar;   ///< optional: stretched from the left edge to the share reached
    bool bestScore = false;   ///< counts the best of the four modes instead of the total throws
    int needed = 0;           ///< the threshold of the overlay this explains

    void onFirstFrame() override;

    /// The label's text for `have` of `needed`.
    static std::string progressText(bool bestScore, int have, int needed);
    /// What the player has towards the unlock, from the progress store.
    static int current(bool bestScore);
};
