/*
 * Checks when a camera widens its vertical angle to keep a minimum horizontal one.
 */
#include <gtest/gtest.h>

#include "platform/core/Camera.h"

struct FovCase {
    float vertical, minHorizontal, aspect, expected;
};

// At aspect 1 the horizontal angle is 62 degrees, already above 44, so nothing widens; a minimum
// of 0 never widens it.
TEST(CameraFieldOfView, NarrowScreensWidenTheVerticalAngleToKeepTheHorizontal) {
    const float portrait = 540.0f / 960.0f, landscape = 1280.0f / 720.0f;
    // 2 atan(tan(22 deg) / (540 / 960)) = 71.38 degrees
    for (auto c : {FovCase{62, 44, portrait, 71.38f}, FovCase{62, 44, landscape, 62}, FovCase{62, 0, portrait, 62},
                   FovCase{62, 44, 1, 62}}) {
        SCOPED_TRACE(c.aspect);
        Camera cam;
        cam.fieldOfView = c.vertical;
        cam.minHorizontalFieldOfView = c.minHorizontal;
        EXPECT_NEAR(cam.verticalFieldOfView(c.aspect), c.expected, 0.01f);
    }
}
