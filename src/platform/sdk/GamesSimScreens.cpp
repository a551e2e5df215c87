// The simulator's own screens: one canvas above every scene's, built by code once and kept across
// scene loads; a veil under each screen keeps presses from reaching the game while it is open.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/sdk/GamesSim.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {
constexpr int kSortOrder = 1000;  // above every scene canvas and the other simulators' banners
constexpr double kNoticeSeconds = 2.5;

// A widget of the UI toolkit, so a tap, the keyboard and the console's click all reach it, and the
// keyboard's focus stays on the open screen rather than the menu under the veil.
class CloseButton : public Selectable {
public:
    explicit CloseButton(GamesSim& sim) : m_sim(sim) {}
    bool click() override {
        m_sim.closeScreen();
        return true;
    }

protected:
    void pointerClick() override { click(); }

private:
    GamesSim& m_sim;
};

Object* rect(World& w, const std::string& name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    Object* o = w.createObject(name, parent);
    auto* rt = o->add<RectTransform>();
    rt->setAnchors(anchorMin, anchorMax);
    rt->setAnchoredPosition(pos);
    rt->setSize(size);
    return o;
}

Image* image(Object* o, const std::string& sprite, Color c) {
    auto* img = o->add<Image>();
    img->sprite = sprite;
    img->color = c;
    return img;
}

Text* text(Object* o, const std::string& s, float size, Color c, TextAlign align, bool bold = false) {
    auto* t = o->add<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    t->bold = bold;
    return t;
}

// Depth-first search that returns the first match, or null. Callers look up parts by the names
// buildScreens gave them, so renaming a part there means changing its lookup too.
Object* childNamed(Object* parent, const std::string& name) {
    for (Object* c : parent->children()) {
        if (c->name == name) return c;
        if (Object* below = childNamed(c, name)) return below;
    }
    return nullptr;
}

constexpr Color kInk{0.11f, 0.16f, 0.29f, 1};
constexpr Vec2 kFull0{0, 0}, kFull1{1, 1}, kMid{0.5f, 0.5f};
}  // namespace

// Runs once, from the constructor. The direct children of the root are the screens, and their
// names are the words showScreen and screenShown work with; anything else added there would be
// treated as a screen. Each starts hidden.
void GamesSim::buildScreens() {
    World& w = m_world;
    m_root = w.createObject("GameServicesScreens");
    // m_root is a raw pointer used for the simulator's whole life, so the object has to outlive
    // scene changes.
    m_root->keepAcrossScenes();
    m_root->add<RectTransform>();
    auto* canvas = m_root->add<Canvas>();
    canvas->sortOrder = kSortOrder;

    Object* notice = rect(w, "sign-in", m_root, {0.5f, 1}, {0.5f, 1}, {0, -170}, {860, 150});
    // Lets presses pass through the notice to the game, unlike the full-screen veils of the two
    // lists.
    image(notice, "panel", Color{1, 1, 1, 0.97f})->raycastTarget = false;
    text(rect(w, "Message", notice, kFull0, kFull1, {}, {-60, 0}), "", 40, kInk, TextAlign::MiddleCenter, true);
    notice->setActive(false);

    // Both lists share one layout and differ only in name and title; the player line and the rows
    // stay empty until fillList writes them.
    for (const char* which : {"achievements", "leaderboards"}) {
        Object* screen = rect(w, which, m_root, kFull0, kFull1, {}, {});
        image(screen, "square", Color{0.04f, 0.06f, 0.12f, 0.72f});
        Object* panel = rect(w, "Panel", screen, kMid, kMid, {}, {960, 1400});
        image(panel, "panel", Color{0.97f, 0.98f, 1, 1});
        bool ach = std::string(which) == "achievements";
        text(rect(w, "Title", panel, {0, 1}, {1, 1}, {0, -90}, {-80, 100}), ach ? "Achievements" : "Leaderboards", 60, kInk,
             TextAlign::MiddleCenter, true);
        text(rect(w, "Player", panel, {0, 1}, {1, 1}, {0, -165}, {-80, 50}), "", 32, Color{0.35f, 0.4f, 0.5f, 1},
             TextAlign::MiddleCenter);
        Object* list = rect(w, "List", panel, kFull0, kFull1, {0, -60}, {-100, -400});
        // fillList sets its own line breaks, so wrapping is off to keep each row on one line.
        text(list, "", 38, kInk, TextAlign::TopLeft)->wrap = false;
        Object* close = rect(w, "Close", panel, {0.5f, 0}, {0.5f, 0}, {0, 110}, {420, 120});
        image(close, "pill", Color{0.2f, 0.45f, 0.9f, 1});
        close->add<CloseButton>(*this);
        text(rect(w, "Label", close, kFull0, kFull1, {}, {}), "Close", 48, Color{1, 1, 1, 1}, TextAlign::MiddleCenter, true);
        screen->setActive(false);
    }
}

// The first active child is the answer because showScreen hides every screen before it opens one.
std::string GamesSim::screenShown() const {
    if (!m_root) return "";
    for (Object* child : m_root->children())
        if (child->activeSelf()) return child->name;
    return "";
}

void GamesSim::closeScreen() {
    if (!m_root) return;
    for (Object* child : m_root->children()) child->setActive(false);
    // -1 means no notice is timed; animate then skips its closing check.
    m_noticeUntil = -1;
}

void GamesSim::showScreen(const std::string& which) {
    if (!m_root) return;
    // A notice never covers an open list; a list replaces the notice.
    std::string shown = screenShown();
    // Returns before closeScreen, so the open list stays and the notice is dropped, not postponed.
    if (which == "sign-in" && !shown.empty() && shown != "sign-in") return;
    // Everything is hidden first, keeping at most one screen open; showing the notice again
    // restarts its time.
    closeScreen();
    for (Object* child : m_root->children()) {
        if (child->name != which) continue;
        if (which == "sign-in") {
            childNamed(child, "Message")->get<Text>()->setText("Signed in as Player 1");
            // animate closes the notice once this time is reached: shown at 10.0, it ends at 12.5.
            m_noticeUntil = m_world.time().unscaledTime + kNoticeSeconds;
        } else {
            // The text is a snapshot taken at opening; a score recorded while the list is open
            // appears only when it is shown again.
            fillList(which == "achievements");
        }
        child->setActive(true);
    }
}

void GamesSim::fillList(bool achievementsList) {
    Object* panel = nullptr;
    for (Object* child : m_root->children())
        if (child->name == (achievementsList ? "achievements" : "leaderboards")) panel = childNamed(child, "Panel");
    if (!panel) return;
    childNamed(panel, "Player")->get<Text>()->setText(m_signedIn ? "Player 1 - kept on this computer"
                                                           : "Not signed in - nothing new is recorded");
    std::string lines;
    char buf[160];
    if (achievementsList) {
        for (const Achievement& a : achievements()) {
            // Progress is the better of steps and reported percent, so 3 of 10 steps with 50
            // percent reported shows 50. The total test avoids dividing by zero for an
            // unconfigured achievement.
            double pct = a.total > 0 ? 100.0 * static_cast<double>(a.steps) / static_cast<double>(a.total) : 0;
            pct = std::max(pct, a.percent);
            if (a.unlocked()) pct = 100;
            // Rounded down, or a locked achievement could read 100%: 199 of 200 steps is 99.5,
            // which %.0f alone would print as 100, while floor gives 99.
            std::snprintf(buf, sizeof buf, "%s\n   %s  %lld / %lld steps  %.0f%%\n", title(a.id).c_str(),
                          a.unlocked() ? "Unlocked" : "Locked", static_cast<long long>(a.steps),
                          static_cast<long long>(a.total), std::floor(pct));
            lines += buf;
        }
    } else {
        // The configured boards first, in their order, then any other board a score was sent to.
        std::vector<std::string> boards = m_boards;
        for (const auto& entry : m_scores)
            if (std::find(boards.begin(), boards.end(), entry.first) == boards.end()) boards.push_back(entry.first);
        for (const std::string& id : boards) {
            auto it = m_scores.find(id);
            // A board without an entry is told apart from one whose best is 0; best() returns 0
            // for both.
            if (it == m_scores.end()) std::snprintf(buf, sizeof buf, "%s\n   No score yet\n", title(id).c_str());
            else std::snprintf(buf, sizeof buf, "%s\n   Best: %lld\n", title(id).c_str(), static_cast<long long>(it->second));
            lines += buf;
        }
    }
    // Reached only when nothing is configured and nothing has been recorded.
    if (lines.empty()) lines = achievementsList ? "No achievements yet." : "No scores yet.";
    childNamed(panel, "List")->get<Text>()->setText(lines);
}

// Opens at once, without the request delay and without needing a sign-in; the list's player line
// tells whether anyone is signed in.
void GamesSim::showAchievements() {
    if (!m_available) return (void)Log::once("game services: not available (services is off); no screen to show");
    showScreen("achievements");
}

void GamesSim::showLeaderboards() {
    if (!m_available) return (void)Log::once("game services: not available (services is off); no screen to show");
    showScreen("leaderboards");
}
