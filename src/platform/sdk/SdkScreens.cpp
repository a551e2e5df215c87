/*
 * Runs delayed callbacks in time order and draws a banner, a full-screen ad and a two-button
 * dialog. Layout is kept apart from painting: dialog and interstitial turn a screen size into
 * rectangles, and the draw functions paint those same rectangles, so a press can be tested against
 * what is seen. The full-screen pieces are sized in units from unitScale, while the banner follows
 * the height of the rectangle it is given.
 */
#include "platform/sdk/SdkScreens.h"

#include <algorithm>
#include <utility>

#include "platform/render/Geometry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"

void SdkTimeline::after(double delaySeconds, std::function<void()> f) {
    // The delay counts from the time of the last advance, and a negative one counts as zero; even
    // then the call waits for advance. `order` keeps calls due at the same time in the order they
    // were added.
    m_items.push_back({m_now + std::max(0.0, delaySeconds), m_order++, std::move(f)});
}

void SdkTimeline::advance(double now) {
    m_now = std::max(m_now, now);
    for (;;) {
        // Searched afresh each round, so a call may add another that is already due and it runs in
        // this same advance. Delays count from the new time: advancing to 5 runs a call due at 2,
        // and a delay of 1 added there is due at 6, not 3.
        auto due = std::min_element(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == m_items.end() || due->due > m_now) return;
        // Taken out before it runs: the call may add to the list.
        std::function<void()> f = std::move(due->f);
        m_items.erase(due);
        f();
    }
}

namespace {
// Picked as sRGB, like the scenes' colours; the painter works in linear colour.
const Color kVeil = srgb(0x0B1530, 0.72f);
const Color kCard = srgb(0xFFFFFF);
const Color kInk = srgb(0x1F2540);
const Color kMuted = srgb(0x5A6178);
const Color kAccent = srgb(0x3D6FE0);
const Color kQuiet = srgb(0xE6E8EF);
const Color kDark = srgb(0x0D0D1A, 0.85f);
const Color kAdTop = srgb(0xFFB347);
const Color kAdBottom = srgb(0xF0506E);

void simulatedTag(UiPainter& p, const UiRect& corner, float size) {
    // A dark tag in the corner: readable on the bright house-ad colours.
    float w = p.measureText(SdkScreens::kSimulatedAd, size, true) + size;
    UiRect tag{corner.x + corner.w - w, corner.y, w, size * 1.5f};
    RectStyle s;
    s.fill = kDark;
    s.cornerRadius = size * 0.4f;
    p.drawRect(tag, s);
    TextStyle t;
    t.size = size;
    t.bold = true;
    p.drawText(tag, SdkScreens::kSimulatedAd, t);
}

void button(UiPainter& p, const UiRect& r, std::string_view label, bool primary) {
    RectStyle s;
    s.fill = primary ? kAccent : kQuiet;
    s.cornerRadius = r.h * 0.5f;
    p.drawRect(r, s);
    TextStyle t;
    t.size = r.h * 0.42f;
    t.bold = true;
    t.color = primary ? Color{1, 1, 1, 1} : kInk;
    p.drawText(r, label, t);
}
}  // namespace

// Follows the shorter side but never shrinks: 1080 by 1920 gives 1.5, while 640 by 360 gives 1,
// not 0.5.
float SdkScreens::unitScale(Vec2 screen) { return std::max(1.0f, std::min(screen.x, screen.y) / 720.0f); }

SdkScreens::DialogLayout SdkScreens::dialog(Vec2 screen) {
    float u = unitScale(screen);
    // At 1080 by 1920 u is 1.5, so the card is 840 by 630 at (120, 645). A smaller screen keeps 16
    // units free on each side instead.
    float w = std::min(screen.x - 32 * u, 560 * u), h = std::min(screen.y - 32 * u, 420 * u);
    UiRect card{(screen.x - w) / 2, (screen.y - h) / 2, w, h};
    // Three pads: left, between and right. The card above gives pad 36 and buttons 366 wide, so
    // accept spans 558 to 924, one pad short of the card's edge at 960.
    float pad = 24 * u, bh = 48 * u, bw = (w - 3 * pad) / 2;
    DialogLayout d;
    d.card = card;
    d.title = {card.x, card.y, w, 56 * u};
    d.body = {card.x + pad, card.y + 56 * u + pad, w - 2 * pad, h - 56 * u - 3 * pad - bh};
    d.cancel = {card.x + pad, card.y + h - pad - bh, bw, bh};
    d.accept = {card.x + 2 * pad + bw, card.y + h - pad - bh, bw, bh};
    return d;
}

SdkScreens::InterstitialLayout SdkScreens::interstitial(Vec2 screen) {
    float u = unitScale(screen);
    float m = 24 * u, c = 56 * u;
    // The close button sits 12 units inside the card's top right corner: at 720 by 1280 the card
    // ends at x 696 and the button spans 628 to 684.
    return {{m, m, screen.x - 2 * m, screen.y - 2 * m}, {screen.x - m - c - 12 * u, m + 12 * u, c, c}};
}

void SdkScreens::drawBanner(UiPainter& p, const UiRect& where) {
    RectStyle bg;
    bg.fill = kAdTop;
    bg.gradient = true;
    bg.gradientBottom = kAdBottom;
    p.drawRect(where, bg);
    float h = where.h;
    // The ring sits in a square as wide as the banner is high, and both texts start after it.
    p.drawIcon("ring", {where.x + h * 0.15f, where.y + h * 0.15f, h * 0.7f, h * 0.7f}, {1, 1, 1, 1}, false, false);
    TextStyle t;
    t.size = h * 0.3f;
    t.bold = true;
    t.align = TextAlign::MiddleLeft;
    p.drawText({where.x + h, where.y, where.w - h, h * 0.62f}, "Movira Ring Toss", t);
    t.size = h * 0.22f;
    t.bold = false;
    p.drawText({where.x + h, where.y + h * 0.5f, where.w - h, h * 0.45f}, "Toss rings, win toys!", t);
    simulatedTag(p, where, h * 0.22f);
}

void SdkScreens::drawInterstitial(UiPainter& p, Vec2 screen) {
    float u = unitScale(screen);
    RectStyle veil;
    veil.fill = {0, 0, 0, 0.85f};
    p.drawRect({0, 0, screen.x, screen.y}, veil);
    InterstitialLayout l = interstitial(screen);
    RectStyle card;
    card.fill = kAdTop;
    card.gradient = true;
    card.gradientBottom = kAdBottom;
    card.cornerRadius = 18 * u;
    p.drawRect(l.card, card);
    float art = std::min(l.card.w, l.card.h) * 0.34f;
    p.drawIcon("ring", {l.card.center().x - art / 2, l.card.y + l.card.h * 0.16f, art, art}, {1, 1, 1, 1}, false, false);
    // Sized to the card: a narrow portrait screen must still fit the title on one line.
    float title = std::min(54 * u, l.card.w / 10.5f), line = std::min(26 * u, l.card.w / 22);
    TextStyle t;
    t.size = title;
    t.bold = true;
    float y = l.card.y + l.card.h * 0.56f;
    p.drawText({l.card.x, y, l.card.w, title * 1.3f}, "Movira Ring Toss", t);
    t.size = line;
    t.bold = false;
    p.drawText({l.card.x, y + title * 1.4f, l.card.w, line * 1.5f}, "Toss a ring, catch a toy, beat your best!", t);
    simulatedTag(p, {l.card.x + 16 * u, l.card.y + l.card.h - 56 * u, l.card.w - 32 * u, 40 * u}, 22 * u);
    RectStyle close;
    close.fill = kDark;
    close.ellipse = true;
    p.drawRect(l.close, close);
    float in = l.close.w * 0.28f;
    p.drawIcon("close", {l.close.x + in, l.close.y + in, l.close.w - 2 * in, l.close.h - 2 * in}, {1, 1, 1, 1}, false, false);
}

void SdkScreens::drawDialog(UiPainter& p, Vec2 screen, std::string_view title, const std::vector<std::string>& lines,
                            std::string_view cancelLabel, std::string_view acceptLabel) {
    float u = unitScale(screen);
    RectStyle veil;
    veil.fill = kVeil;
    p.drawRect({0, 0, screen.x, screen.y}, veil);
    DialogLayout d = dialog(screen);
    RectStyle card;
    card.fill = kCard;
    card.cornerRadius = 16 * u;
    card.shadow = 6 * u;
    p.drawRect(d.card, card);
    RectStyle bar;
    bar.fill = kAccent;
    bar.cornerRadius = 16 * u;
    p.drawRect(d.title, bar);
    // Squares off the bar's lower corners so it meets the body flat, while the upper ones stay
    // rounded like the card.
    p.drawRect({d.title.x, d.title.y + d.title.h * 0.5f, d.title.w, d.title.h * 0.5f}, RectStyle{kAccent});
    TextStyle t;
    t.size = 24 * u;
    t.bold = true;
    p.drawText(d.title, title, t);
    float y = d.body.y;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextStyle b;
        b.size = (i == 0 ? 22.0f : 18.0f) * u;
        b.bold = i == 0;
        b.color = i == 0 ? kInk : kMuted;
        b.align = TextAlign::TopLeft;
        // Each entry is offered only the height left below `y`, with an ellipsis for text that
        // does not fit.
        std::string broken = breakTextLines(lines[i], b.size, b.bold, d.body.w, d.body.y + d.body.h - y, true,
                                            TextOverflow::Ellipsis, p);
        // Rows are one more than the line breaks: two breaks make three rows.
        float h = static_cast<float>(std::count(broken.begin(), broken.end(), '\n') + 1) * b.size * kTextLineHeight;
        p.drawText({d.body.x, y, d.body.w, h}, broken, b);
        y += h + 10 * u;
        // Entries past the body are dropped so they cannot run into the buttons.
        if (y >= d.body.y + d.body.h) break;
    }
    button(p, d.cancel, cancelLabel, false);
    button(p, d.accept, acceptLabel, true);
}
