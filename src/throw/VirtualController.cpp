/*
 * Turns pointer positions over the background image into a direction and moves the knob to match.
 * The first frame finds the two images, press and drag both go through stick, and the release sets
 * direction and knob back to the centre. If either image is missing, stick leaves the direction as
 * it was.
 */
#include "throw/VirtualController.h"

#include <cmath>
#include <cstdio>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

Instance<VirtualController> VirtualController::instance;

namespace {
std::string text(Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}

// Searches depth first: an object's own image wins over those below it, and an earlier child's
// branch over a later one's.
Image* firstImageAtOrBelow(Object& o) {
    if (Image* img = o.get<Image>()) return img;
    for (Object* c : o.children())
        if (Image* img = firstImageAtOrBelow(*c)) return img;
    return nullptr;
}
}  // namespace

void VirtualController::onCreate() { instance.claim(this); }

void VirtualController::onFirstFrame() {
    bgImg = Ref<Image>(object().get<Image>());
    // Only the first child's branch is searched; the check guards front(), which must not be
    // called on an empty list.
    if (!object().children().empty()) joystickImg = Ref<Image>(firstImageAtOrBelow(*object().children().front()));
    if (!bgImg.get() || !joystickImg.get())
        Log::line("VirtualController on " + object().path() +
                  ": needs an image on its own object and one on or under its first child; the stick does nothing");
}

void VirtualController::stick(const PointerEvent& e) {
    // Logged before the new reading, so the line shows the direction left by the previous event.
    Log::line(text(InputDirection));
    Image* bg = bgImg.get();
    Image* knob = joystickImg.get();
    if (!bg || !knob) return;
    RectTransform* bgRect = bg->object().get<RectTransform>();
    RectTransform* knobRect = knob->object().get<RectTransform>();
    Vec2 p;
    if (!bgRect || !knobRect || !bgRect->screenPointToLocal(e.position, p)) return;
    Vec2 size{bgRect->width(), bgRect->height()};
    // Keeps the divisions below from dividing by zero on a rectangle without area.
    if (size.x <= 0 || size.y <= 0) return;
    p = {p.x / size.x, p.y / size.y};
    // Across the background the point runs from 0 to 1 with the pivot at 0, and from -1 to 0 with
    // it at 1. Both become -1..1: 0.75 from a pivot at 0 gives 0.5.
    Vec2 d{2 * p.x + (bgRect->pivot().x == 1 ? 1.0f : -1.0f), 2 * p.y + (bgRect->pivot().y == 1 ? 1.0f : -1.0f)};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A corner at (1, 1) is pulled back to about (0.71, 0.71); shorter directions keep their
    // length.
    if (len > 1) d = {d.x / len, d.y / len};
    InputDirection = d;
    // At full deflection on a background 300 wide the knob moves 100 from its anchor.
    knobRect->setAnchoredPosition({d.x * size.x / 3, d.y * size.y / 3});
}

void VirtualController::onPointerUp(const PointerEvent&) {
    Log::line("UP");
    InputDirection = {};
    if (Image* knob = joystickImg.get())
        if (auto* r = knob->object().get<RectTransform>()) r->setAnchoredPosition({0, 0});
}

// The field kinds know no 2-vectors; the console and scenes see the direction as (x, y, 0).
REGISTER_COMPONENT(VirtualController,
                   detail::makeField<Vec3>(
                       "InputDirection", false,
                       [](Component* c, Vec3 v) { static_cast<VirtualController*>(c)->InputDirection = {v.x, v.y}; },
                       [](const Component* c) {
                           Vec2 d = static_cast<const VirtualController*>(c)->InputDirection;
                           return Vec3{d.x, d.y, 0};
                       }),
                   field("leftBtn", &VirtualController::leftBtn), field("rightBtn", &VirtualController::rightBtn));
