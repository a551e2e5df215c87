/*
 * Turns text settings into a configured pair of ad and social simulators, hands them to their
 * hubs, then feeds them time and player input. Settings are read once, in the constructor. On each
 * input() call the shared clock advances first, which may open a screen, and then presses and the
 * back key go to the simulator whose screen covers the game. The hubs are given plain pointers to
 * members, so the destructor withdraws them.
 */
#include "platform/sdk/SdkScreensSystem.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/os/Settings.h"

namespace {
constexpr int kDefaultDelayMs = 300;

// The delay in seconds, from a setting in milliseconds: 1500 gives 1.5, a missing key gives 0.3,
// and 70000 is logged and gives 0.3 too. Zero is allowed.
double delaySetting() {
    if (!Settings::has("sdkDelayMs")) return kDefaultDelayMs / 1000.0;
    int ms = Settings::getInt("sdkDelayMs");
    if (ms < 0 || ms > 60'000) {
        Log::line("settings.json: \"sdkDelayMs\" is " + std::to_string(ms) + ", outside 0..60000; using " +
                  std::to_string(kDefaultDelayMs));
        ms = kDefaultDelayMs;
    }
    return ms / 1000.0;
}

/// The text setting `key` read as one of the names `parse` knows; `fallback` (with one log line
/// naming the key and the allowed values) when it is something else.
template <class Mode, class Parse>
Mode modeSetting(std::string_view key, Parse parse, Mode fallback, std::string_view allowed) {
    if (!Settings::has(key)) return fallback;
    std::string value = Settings::get(key);
    if (auto m = parse(value)) return *m;
    // The log text names ok whatever `fallback` is; the two agree because both callers pass Ok.
    Log::line("settings.json: \"" + std::string(key) + "\" is \"" + value + "\"; expected " + std::string(allowed) +
              " (using ok)");
    return fallback;
}
}  // namespace

// The social simulator keeps a reference to m_clock, so the clock must stay declared ahead of it
// in the class.
SdkScreensSystem::SdkScreensSystem() : m_ads(m_clock, delaySetting()), m_social(m_clock, delaySetting()) {
    if (Settings::has("services")) {
        std::string s = Settings::get("services");
        if (s == "off") m_simulated = false;
        else if (s != "simulated") Log::line("settings.json: \"services\" is \"" + s + "\"; expected simulated or off (using simulated)");
    }
    m_ads.setMode(modeSetting("sdkAds", adsMode, AdsSimulator::Mode::Ok, "ok or fail"));
    m_social.setMode(modeSetting("sdkSocial", socialMode, SocialSimulator::Mode::Ok, "ok, fail, cancel-login or cancel-share"));
    // Both keys are needed; with just one, the default app name and empty id stay.
    if (Settings::has("socialAppId") && Settings::has("socialAppName"))
        m_social.setApp(Settings::get("socialAppId"), Settings::get("socialAppName"));
    if (m_simulated) {
        AdsHub::install(&m_ads);
        SocialHub::install(&m_social);
    }
}

SdkScreensSystem::~SdkScreensSystem() {
    // Withdraws a simulator only while it is still the installed one, so a platform installed
    // since then stays in place.
    if (&AdsHub::current() == &m_ads) AdsHub::install(nullptr);
    if (&SocialHub::current() == &m_social) SocialHub::install(nullptr);
}

std::optional<AdsSimulator::Mode> SdkScreensSystem::adsMode(std::string_view name) {
    if (name == "ok") return AdsSimulator::Mode::Ok;
    if (name == "fail") return AdsSimulator::Mode::Fail;
    return std::nullopt;
}

std::optional<SocialSimulator::Mode> SdkScreensSystem::socialMode(std::string_view name) {
    if (name == "ok") return SocialSimulator::Mode::Ok;
    if (name == "fail") return SocialSimulator::Mode::Fail;
    if (name == "cancel-login") return SocialSimulator::Mode::CancelLogin;
    if (name == "cancel-share") return SocialSimulator::Mode::CancelShare;
    return std::nullopt;
}

void SdkScreensSystem::input(World& world) {
    // Answers run before the covering() check, so a dialog opened by one of them already takes
    // this frame's press.
    m_clock.advance(world.time().unscaledTime);
    Input& in = world.input();
    // A press taken by a screen ends with a release nobody under it expects, even once the screen is gone.
    if (m_swallowRelease && (in.pointerUp || !in.pointerHeld)) {
        in.pointerUp = false;
        m_swallowRelease = false;
    }
    if (!covering()) return;
    // The screens are modal: the game under them sees no press, release or back key.
    Vec2 screen = world.screenSize();
    if (in.pointerDown) {
        if (m_ads.covering()) m_ads.press(in.pointerPosition, screen);
        else m_social.press(in.pointerPosition, screen);
    }
    if (in.backPressed) {
        if (m_ads.covering()) m_ads.closeInterstitial();
        else m_social.answerDialog(false);
    }
    // Set even when the press has just closed the screen: the release may come in a later frame,
    // when covering() is already false.
    if (in.pointerDown) m_swallowRelease = true;
    in.pointerDown = in.pointerUp = in.backPressed = false;
    in.activate = in.focusNext = in.focusPrev = false;
    in.pressTakenByUi = true;
}

void SdkScreensSystem::paint(UiPainter& p, Vec2 screen) const {
    if (!m_simulated) return;
    m_ads.paint(p, screen);
    m_social.paint(p, screen);
}
