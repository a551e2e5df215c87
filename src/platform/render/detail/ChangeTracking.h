#pragma once
// Redrawing only what changed. Each item leaves a trace: its state and the pixels it (and its
// shadow) cover. Where this frame's traces differ from the last one's, the picture is redrawn under
// a scissor; the rest of the target still holds the last frame. Used only inside platform/render.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/render/detail/GpuResources.h"
#include "platform/render/detail/RenderFrame.h"

namespace render::detail {

struct ItemTrace {
    uint64_t state;
    PixelRect rect;
};

/// Puts traces in the order diffTraces() walks them.
void sortTraces(std::vector<ItemTrace>& traces);

/// The rectangles to redraw, into `dirty`: wherever an item was last frame and is no more, or is
/// now and was not (both lists sorted by state). False when that is most of the w x h pixels (it is
/// then cheaper to draw them all).
bool diffTraces(const std::vector<ItemTrace>& now, const std::vector<ItemTrace>& before, int w, int h,
                std::vector<PixelRect>& dirty);

/// The 3D view's traces from frame to frame.
struct ViewChanges {
    std::vector<ItemTrace> traces, lastTraces;
    uint64_t viewKey = 0;    // camera, light, sizes and options the target's picture was drawn with
    bool viewValid = false;  // the target holds a whole picture for viewKey
    std::vector<PixelRect> dirty;  // this frame's rectangles to draw
    std::vector<std::pair<Vec3, Vec3>> worldBoxes;

    /// Fills `dirty` with what to draw this frame; true when that is the whole view. `lightT` and
    /// `shadowMargin` are the shadow pass's, for where shadows fall.
    bool plan(const std::vector<RenderItem>& items, const CameraParams& cam, const LightParams& light,
              const FrameView& view, const ShadowFrame& shadow, Vec3 lightT, float shadowMargin,
              const RenderOptions& options, GpuResources& gpu, RenderStats& stats);

private:
    void buildTraces(const std::vector<RenderItem>& items, const Mat4& viewProj, int vw, int vh, bool shadows,
                     Vec3 lightT, float shadowMargin, GpuResources& gpu);
};

}  // namespace render::detail
