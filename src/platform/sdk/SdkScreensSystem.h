#pragma once
// The room of the engine where the ad and social-network simulators live: it installs them as the
// platforms the game calls, delivers their delayed answers on the main thread at the start of each
// frame's input, lets their screens take the pointer and the back key before the game's UI does, and
// paints their screens over everything.
//
// Settings: "services" ("simulated" or "off": every request answers "not available" at once and
// nothing is drawn), "sdkDelayMs", "sdkAds" ("ok", "fail"), "sdkSocial" ("ok", "fail",
// "cancel-login", "cancel-share"); the social app's "socialAppId" and "socialAppName".

#include <optional>
#include <string_view>

#include "platform/core/World.h"
#include "platform/sdk/AdsSimulator.h"
#include "platform/sdk/SdkScreens.h"
#include "platform/sdk/SocialSimulator.h"

class UiPainter;

class SdkScreensSystem : public System {
public:
    /// Reads the settings and installs the simulators (or, with the services off, leaves the
    /// platforms that are not available).
    SdkScreensSystem();
    ~SdkScreensSystem() override;
    SdkScreensSystem(const SdkScreensSystem&) = delete;
    SdkScreensSystem& operator=(const SdkScreensSystem&) = delete;

    void input(World& world) override;
    void paint(UiPainter& p, Vec2 screen) const;

    bool simulated() const { return m_simulated; }
    /// True while an SDK screen covers the game and takes its input.
    bool covering() const { return m_ads.covering() || m_social.dialog() != SocialSimulator::Dialog::None; }
    AdsSimulator& ads() { return m_ads; }
    SocialSimulator& social() { return m_social; }
    SdkTimeline& clock() { return m_clock; }

    static std::optional<AdsSimulator::Mode> adsMode(std::string_view name);
    static std::optional<SocialSimulator::Mode> socialMode(std::string_view name);

private:
    SdkTimeline m_clock;
    AdsSimulator m_ads;
    SocialSimulator m_social;
    bool m_simulated = true;
    bool m_swallowRelease = false;
};
