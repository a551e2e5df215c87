#pragma once
// The camera the 3D view is drawn from and pointer rays are cast from.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  ///< unit length
};

class Camera : public Component {
public:
    // Designer values.
    float fieldOfView = 60;  ///< vertical, degrees
    /// Horizontal degrees kept in view on screens narrower than this needs: there the vertical
    /// angle widens beyond `fieldOfView`, so one scene frames both portrait and landscape. 0 = off.
    float minHorizontalFieldOfView = 0;
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background{0.55f, 0.75f, 0.95f, 1};
    bool main = true;  ///< candidates for the main camera; the first shown one wins

    /// The main camera: the first shown Camera with `main` set, else the first shown Camera; or nullptr.
    static Camera* findMain(const World& world);

    /// The vertical angle used on a screen of `aspect` (width over height), degrees.
    float verticalFieldOfView(float aspect) const;
    Mat4 view() const;
    Mat4 projection(float aspect) const;
    /// A ray from the camera through a screen point (pixels, origin top left) of a screen of `size`.
    Ray screenPointToRay(Vec2 point, Vec2 size) const;
    /// Screen pixels of a world point; `inFront` false when the point is behind the camera.
    Vec2 worldToScreen(Vec3 p, Vec2 size, bool* inFront = nullptr) const;
};
