#pragma once
// A local ad SDK: loads answer after a delay with a house ad (or, told to fail, never fill), the
// banner and the interstitial are drawn by SdkScreens, and the interstitial's close button ends it.

#include <map>
#include <optional>
#include <string>

#include "platform/sdk/Ads.h"
#include "platform/sdk/SdkScreens.h"

class UiPainter;

class AdsSimulator : public AdsSdk {
public:
    enum class Mode { Ok, Fail };

    AdsSimulator(SdkTimeline& clock, double delaySeconds) : m_clock(clock), m_delay(delaySeconds) {}

    void setMode(Mode m) { m_mode = m; }
    Mode mode() const { return m_mode; }

    AdHandle createBanner(std::string_view adUnitId, AdSize size, AdPosition position) override;
    void loadBanner(AdHandle banner, const AdRequest& request) override;
    void showBanner(AdHandle banner) override;
    void destroyBanner(AdHandle banner) override;
    AdHandle createInterstitial(std::string_view adUnitId) override;
    void setInterstitialClosedHandler(AdHandle interstitial, std::function<void()> onClosed) override;
    void loadInterstitial(AdHandle interstitial, const AdRequest& request) override;
    bool interstitialLoaded(AdHandle interstitial) const override;
    void showInterstitial(AdHandle interstitial) override;
    void destroyInterstitial(AdHandle interstitial) override;

    // The simulator's own side: what the screens show and what the player does.
    /// True while an interstitial covers the game.
    bool covering() const { return m_showing != 0; }
    /// The player closes the shown interstitial; false when none is shown.
    bool closeInterstitial();
    /// A press at `point`: the close button ends the interstitial. True when the press was taken
    /// (anywhere while the ad covers the game).
    bool press(Vec2 point, Vec2 screen);
    void paint(UiPainter& p, Vec2 screen) const;

    // For tests and the console.
    size_t bannerCount() const { return m_banners.size(); }
    /// Banners that are shown and filled, i.e. visible.
    size_t visibleBanners() const;
    /// The request of the last load of `handle` (banner or interstitial); none before the first.
    std::optional<AdRequest> lastRequest(AdHandle handle) const;
    int loadsOf(AdHandle handle) const;
    int shows() const { return m_shows; }
    /// Where a banner is drawn, in screen pixels; empty for an unknown handle.
    UiRect bannerRect(AdHandle banner, Vec2 screen) const;

private:
    struct Banner {
        AdSize size;
        AdPosition position;
        bool shown = false, filled = false;
        unsigned load = 0;
    };
    struct Interstitial {
        std::function<void()> onClosed;
        bool loaded = false;
        unsigned load = 0;
    };
    struct Loads {
        std::optional<AdRequest> last;
        int count = 0;
    };
    void noteLoad(AdHandle h, const AdRequest& r);

    SdkTimeline& m_clock;
    double m_delay;
    Mode m_mode = Mode::Ok;
    AdHandle m_next = 0;
    std::map<AdHandle, Banner> m_banners;
    std::map<AdHandle, Interstitial> m_interstitials;
    std::map<AdHandle, Loads> m_loads;
    AdHandle m_showing = 0;
    int m_shows = 0;
};
