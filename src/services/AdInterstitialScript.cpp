#include "services/AdInterstitialScript.h"

#include "platform/content/Registry.h"
#include "platform/os/Settings.h"
#include "targets/GameScript.h"

void AdInterstitialScript::onFirstFrame() {
    AdsSdk& ads = AdsHub::current();
    interstitial = ads.createInterstitial(Settings::get("adUnitInterstitial"));
    AdRequest request;
    // The SDK may call back after this component is gone; the handle then tests false.
    ads.setInterstitialClosedHandler(interstitial, [self = Ref<AdInterstitialScript>(this)] {
        if (AdInterstitialScript* s = self.get()) s->HandleOnAdClosed();
    });
    ads.loadInterstitial(interstitial, request);
}

void AdInterstitialScript::onFrame(float) {
    GameScript* game = GameScript::instance.get();
    if (!game) return;
    if (game->isGameOver && !hasShownAdOneTime) {
        hasShownAdOneTime = true;
        // Not loaded yet: this cycle goes without an ad; there is no second try.
        AdsSdk& ads = AdsHub::current();
        if (ads.interstitialLoaded(interstitial)) ads.showInterstitial(interstitial);
    }
    if (!game->isGameOver) hasShownAdOneTime = false;
}

void AdInterstitialScript::HandleOnAdClosed() {
    AdRequest request{{std::string(kAdSimulatorDevice), Settings::get("adTestDevice")}};
    AdsHub::current().loadInterstitial(interstitial, request);
}

void AdInterstitialScript::onDestroy() {
    if (!interstitial) return;
    AdsHub::current().destroyInterstitial(interstitial);
    interstitial = 0;
}

REGISTER_COMPONENT(AdInterstitialScript, field("hasShownAdOneTime", &AdInterstitialScript::hasShownAdOneTime));
