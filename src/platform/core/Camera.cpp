/*
 * Chooses the camera to draw from and maps between world points and screen pixels. Rays and
 * projected points use the same projection times view, so for one screen size a point along a
 * pixel's ray lands back on that pixel. The widening for narrow screens sits inside the projection
 * and so reaches both.
 */
#include "platform/core/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"

Camera* Camera::findMain(const World& world) {
    Camera* fallback = nullptr;
    for (Component* c : world.components()) {
        auto* cam = dynamic_cast<Camera*>(c);
        if (!cam || !cam->isActiveAndEnabled() || cam->destroyed()) continue;
        if (cam->main) return cam;
        if (!fallback) fallback = cam;
    }
    return fallback;
}

Mat4 Camera::view() const { return Mat4::view(object().position(), object().rotation()); }

float Camera::verticalFieldOfView(float aspect) const {
    if (minHorizontalFieldOfView <= 0 || aspect <= 0) return fieldOfView;
    float halfH = std::min(minHorizontalFieldOfView, 179.0f) * 0.5f * kDegToRad;
    // With a minimum of 60 and aspect 0.5, tan(30°) / 0.5 = 1.155 gives about 98 degrees vertical,
    // which beats a `fieldOfView` of 60.
    float needed = 2 * std::atan(std::tan(halfH) / aspect) / kDegToRad;
    return std::max(fieldOfView, needed);
}

Mat4 Camera::projection(float aspect) const {
    return Mat4::perspective(verticalFieldOfView(aspect), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 point, Vec2 size) const {
    float aspect = size.y > 0 ? size.x / size.y : 1;
    float nx = size.x > 0 ? point.x / size.x * 2 - 1 : 0;
    float ny = size.y > 0 ? 1 - point.y / size.y * 2 : 0;
    Mat4 inv = (projection(aspect) * view()).inverse();
    // Depths -1 and 1 are the near and far planes, so the ray starts on the near plane, not at the
    // camera's position.
    Vec3 nearP = inv.transformPoint({nx, ny, -1});
    Vec3 farP = inv.transformPoint({nx, ny, 1});
    return {nearP, (farP - nearP).normalized()};
}

Vec2 Camera::worldToScreen(Vec3 p, Vec2 size, bool* inFront) const {
    float aspect = size.y > 0 ? size.x / size.y : 1;
    Vec4 clip = (projection(aspect) * view()).transform({p.x, p.y, p.z, 1});
    if (inFront) *inFront = clip.w > 0;
    float w = clip.w != 0 ? clip.w : 1e-6f;
    return {(clip.x / w * 0.5f + 0.5f) * size.x, (0.5f - clip.y / w * 0.5f) * size.y};
}
