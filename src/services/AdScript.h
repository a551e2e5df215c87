#pragma once
#include "platform/core/Component.h"
#include "platform/sdk/Ads.h"

/// The banner of a scene: requested on the scene's first frame at the top-left corner, removed with
/// the scene. Each scene that carries one asks for its own.
class AdScript : public Component {
public:
    static Instance<AdScript> instance;

    AdHandle bannerAd = 0;  ///< owned from the first frame until the component is destroyed

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onDestroy() override;
};
