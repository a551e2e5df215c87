#pragma once
// The ad platform as the game sees it: banner views and interstitial (full-screen) ads. Loads
// answer later or never; the game shows what is ready and ignores the rest.
//
// A run starts with a platform that has no ads; the SDK screens system installs the simulator
// (or, with the services switched off, keeps the one without ads) through AdsHub::install.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The test-device entry that stands for the SDK's own simulator.
inline constexpr std::string_view kAdSimulatorDevice = "SIMULATOR";

/// What a load asks for. Requests from listed test devices get test ads.
struct AdRequest {
    std::vector<std::string> testDevices;
};

/// In the SDK's size units (density-independent points).
struct AdSize {
    int width = 320, height = 50;
};

enum class AdPosition { TopLeft, Top, Bottom };

/// 0 is never a handle.
using AdHandle = std::uint32_t;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    /// A hidden, empty banner; fixed at `size` (not stretched to the screen width).
    virtual AdHandle createBanner(std::string_view adUnitId, AdSize size, AdPosition position) = 0;
    /// The banner fills when an ad arrives.
    virtual void loadBanner(AdHandle banner, const AdRequest& request) = 0;
    virtual void showBanner(AdHandle banner) = 0;
    /// The banner disappears and the handle stops working.
    virtual void destroyBanner(AdHandle banner) = 0;

    virtual AdHandle createInterstitial(std::string_view adUnitId) = 0;
    /// `onClosed` runs on the main thread when the player closes the shown ad; one handler per ad.
    virtual void setInterstitialClosedHandler(AdHandle interstitial, std::function<void()> onClosed) = 0;
    virtual void loadInterstitial(AdHandle interstitial, const AdRequest& request) = 0;
    /// True only when a show would display an ad.
    virtual bool interstitialLoaded(AdHandle interstitial) const = 0;
    /// Covers the game until the player closes it; nothing happens when the ad is not loaded.
    virtual void showInterstitial(AdHandle interstitial) = 0;
    virtual void destroyInterstitial(AdHandle interstitial) = 0;
};

/// The platform without ads: handles are given out, nothing ever loads.
class NoAds : public AdsSdk {
public:
    AdHandle createBanner(std::string_view, AdSize, AdPosition) override { return ++m_next; }
    void loadBanner(AdHandle, const AdRequest&) override {}
    void showBanner(AdHandle) override {}
    void destroyBanner(AdHandle) override {}
    AdHandle createInterstitial(std::string_view) override { return ++m_next; }
    void setInterstitialClosedHandler(AdHandle, std::function<void()>) override {}
    void loadInterstitial(AdHandle, const AdRequest&) override {}
    bool interstitialLoaded(AdHandle) const override { return false; }
    void showInterstitial(AdHandle) override {}
    void destroyInterstitial(AdHandle) override {}

private:
    AdHandle m_next = 0;
};

namespace AdsHub {
/// Makes `ads` the platform (not owned; it must outlive its installation); nullptr: the one without ads.
void install(AdsSdk* ads);
AdsSdk& current();
}  // namespace AdsHub
