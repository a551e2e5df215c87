/*
 * Creates, loads and shows one banner on the first frame and keeps its handle for the removal.
 */
#include "services/AdScript.h"

#include "platform/content/Registry.h"
#include "platform/os/Settings.h"

Instance<AdScript> AdScript::instance;

void AdScript::onCreate() { instance.claim(this); }

void AdScript::onFirstFrame() {
    AdsSdk& ads = AdsHub::current();
    AdRequest request;
    bannerAd = ads.createBanner(Settings::get("adUnitBanner"), AdSize{320, 50}, AdPosition::TopLeft);
    ads.loadBanner(bannerAd, request);
    ads.showBanner(bannerAd);
}

void AdScript::onDestroy() {
    // The handle is still 0 when the component goes before its first frame.
    if (!bannerAd) return;
    AdsHub::current().destroyBanner(bannerAd);
    bannerAd = 0;
}

REGISTER_COMPONENT(AdScript);
