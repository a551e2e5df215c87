#pragma once
#include "platform/core/Component.h"
#include "platform/sdk/Ads.h"

/// The full-screen ad of the play scene: shown at most once each time the game-over flag of the
/// throw cycle rises, and only when it has loaded by then; loaded again (from the test devices)
/// whenever the player closes it.
class AdInterstitialScript : public Component {
public:
    AdHandle interstitial = 0;       ///< owned from the first frame until the component is destroyed
    bool hasShownAdOneTime = false;  ///< the flag's rise of this cycle has been answered

    void onFirstFrame() override;
    void onFrame(float dt) override;
    void onDestroy() override;

    /// The ad's closed notification.
    void HandleOnAdClosed();
};
