/*
 * Holds the process-wide ad platform; a shared NoAds replaces null.
 */
#include "platform/sdk/Ads.h"

namespace {
AdsSdk* g_installed = nullptr;
}

void AdsHub::install(AdsSdk* ads) { g_installed = ads; }

AdsSdk& AdsHub::current() {
    static NoAds none;
    return g_installed ? *g_installed : none;
}
