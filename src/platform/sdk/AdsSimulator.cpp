/*
 * Plays an ad platform in memory: creating an ad makes a record under a handle, loading it
 * schedules an answer on the clock, and painting draws what is visible. A banner appears once it
 * is both shown and filled, in either order, while an interstitial must be loaded before its show.
 * Just one interstitial covers the screen at a time, and m_showing holds its handle, or 0. Both
 * kinds draw handles from one counter, so the load log needs only the handle as key. Clock
 * callbacks capture `this`, so none may run after the simulator is gone.
 */
#include "platform/sdk/AdsSimulator.h"

#include <algorithm>

#include "platform/ui/UiPainter.h"

AdHandle AdsSimulator::createBanner(std::string_view, AdSize size, AdPosition position) {
    AdHandle h = ++m_next;
    m_banners[h] = Banner{size, position};
    return h;
}

// Called before the mode is checked, so failed loads are logged and counted too.
void AdsSimulator::noteLoad(AdHandle h, const AdRequest& r) {
    Loads& l = m_loads[h];
    l.last = r;
    ++l.count;
}

void AdsSimulator::loadBanner(AdHandle banner, const AdRequest& request) {
    auto it = m_banners.find(banner);
    if (it == m_banners.end()) return;
    noteLoad(banner, request);
    // Numbers the loads so a late answer can be recognised: if load 2 starts while load 1 is
    // pending, the answer carrying 1 no longer matches. A banner that was already filled stays
    // filled meanwhile.
    unsigned load = ++it->second.load;
    if (m_mode == Mode::Fail) return;  // a failed load leaves the banner empty
    m_clock.after(m_delay, [this, banner, load] {
        // Destroyed meanwhile, or loaded again: this answer is out of date.
        auto b = m_banners.find(banner);
        if (b != m_banners.end() && b->second.load == load) b->second.filled = true;
    });
}

void AdsSimulator::showBanner(AdHandle banner) {
    if (auto it = m_banners.find(banner); it != m_banners.end()) it->second.shown = true;
}

void AdsSimulator::destroyBanner(AdHandle banner) {
    m_banners.erase(banner);
    m_loads.erase(banner);
}

AdHandle AdsSimulator::createInterstitial(std::string_view) {
    AdHandle h = ++m_next;
    m_interstitials[h] = Interstitial{};
    return h;
}

void AdsSimulator::setInterstitialClosedHandler(AdHandle interstitial, std::function<void()> onClosed) {
    if (auto it = m_interstitials.find(interstitial); it != m_interstitials.end()) it->second.onClosed = std::move(onClosed);
}

void AdsSimulator::loadInterstitial(AdHandle interstitial, const AdRequest& request) {
    auto it = m_interstitials.find(interstitial);
    if (it == m_interstitials.end()) return;
    noteLoad(interstitial, request);
    // Unlike a banner, an interstitial stops being ready as soon as a new load starts, even one
    // that fails.
    it->second.loaded = false;
    unsigned load = ++it->second.load;
    if (m_mode == Mode::Fail) return;
    m_clock.after(m_delay, [this, interstitial, load] {
        auto i = m_interstitials.find(interstitial);
        // An answer arriving while this very ad is on screen is dropped, so the ad needs another
        // load after it closes.
        if (i != m_interstitials.end() && i->second.load == load && m_showing != interstitial) i->second.loaded = true;
    });
}

bool AdsSimulator::interstitialLoaded(AdHandle interstitial) const {
    auto it = m_interstitials.find(interstitial);
    return it != m_interstitials.end() && it->second.loaded;
}

void AdsSimulator::showInterstitial(AdHandle interstitial) {
    auto it = m_interstitials.find(interstitial);
    if (it == m_interstitials.end() || !it->second.loaded || m_showing) return;
    // An ad is shown once: it has to be loaded again for the next show.
    it->second.loaded = false;
    m_showing = interstitial;
    ++m_shows;
}

void AdsSimulator::destroyInterstitial(AdHandle interstitial) {
    // Destroying the ad on screen uncovers the game without running its closed handler.
    if (m_showing == interstitial) m_showing = 0;
    m_interstitials.erase(interstitial);
    m_loads.erase(interstitial);
}

bool AdsSimulator::closeInterstitial() {
    if (!m_showing) return false;
    auto it = m_interstitials.find(m_showing);
    // Cleared before the handler runs, so the handler can show another ad straight away.
    m_showing = 0;
    if (it == m_interstitials.end()) return true;
    // A copy: the handler may load, replace its handler or destroy the ad.
    std::function<void()> onClosed = it->second.onClosed;
    if (onClosed) onClosed();
    return true;
}

// While an ad is up every press is consumed, wherever it lands; only one on the close button
// closes it.
bool AdsSimulator::press(Vec2 point, Vec2 screen) {
    if (!m_showing) return false;
    if (SdkScreens::interstitial(screen).close.contains(point)) closeInterstitial();
    return true;
}

size_t AdsSimulator::visibleBanners() const {
    return static_cast<size_t>(std::count_if(m_banners.begin(), m_banners.end(),
                                             [](const auto& b) { return b.second.shown && b.second.filled; }));
}

// Empty for a handle that was never loaded or has been destroyed.
std::optional<AdRequest> AdsSimulator::lastRequest(AdHandle handle) const {
    auto it = m_loads.find(handle);
    return it == m_loads.end() ? std::nullopt : it->second.last;
}

int AdsSimulator::loadsOf(AdHandle handle) const {
    auto it = m_loads.find(handle);
    return it == m_loads.end() ? 0 : it->second.count;
}

UiRect AdsSimulator::bannerRect(AdHandle banner, Vec2 screen) const {
    auto it = m_banners.find(banner);
    if (it == m_banners.end()) return {};
    float u = SdkScreens::unitScale(screen);
    // Ad sizes are in points: 320 x 50 at a scale of 2 is 640 x 100 pixels, and centred on a
    // screen 1080 wide it starts at x = 220.
    float w = static_cast<float>(it->second.size.width) * u, h = static_cast<float>(it->second.size.height) * u;
    switch (it->second.position) {
    case AdPosition::TopLeft: return {0, 0, w, h};
    case AdPosition::Top: return {(screen.x - w) / 2, 0, w, h};
    case AdPosition::Bottom: return {(screen.x - w) / 2, screen.y - h, w, h};
    }
    return {};
}

void AdsSimulator::paint(UiPainter& p, Vec2 screen) const {
    for (const auto& [h, b] : m_banners)
        if (b.shown && b.filled) SdkScreens::drawBanner(p, bannerRect(h, screen));
    // Drawn last so that it covers the banners.
    if (m_showing) SdkScreens::drawInterstitial(p, screen);
}
