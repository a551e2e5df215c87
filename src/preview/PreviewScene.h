#pragma once
// A play-scene-like layout made only of render items, for the render preview tool, the frame
// benchmark and the render tests: floor, pad with the ring at (0, -0.5, 0), aim marker, a rack of
// targets at z ≈ 22, a bonus platform with a toy, the fixed play camera, and a score bar.

#include <string>
#include <vector>

#include "platform/render/Renderer.h"

class GlPainter;

struct PreviewOptions {
    std::string floor = "wood";       ///< "wood", "court" or "hall"
    std::string ring = "ring_white";  ///< a ring material
    int mode = 1;                     ///< 1 bottles, 2 beer bottles, 3 pins, 4 bucket
    std::string toy = "toyA";
    /// "pad": low behind the pad; "fixed": the play camera at (0, 10.5, -7) pitched 42°;
    /// "follow": near the rack, as while following a thrown ring.
    std::string camera = "pad";
};

struct PreviewScene {
    std::vector<RenderItem> items;
    CameraParams camera;
    LightParams light;

    /// Lays the scene out; `aspect` is the view's width over height.
    static PreviewScene build(const PreviewOptions& options, float aspect);
    /// The score bar, labels and buttons of the play screen, sized to `painter.size()`.
    static void drawUi(GlPainter& painter, int score, int best);
};
