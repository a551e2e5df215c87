#pragma once
// The 3D view to the window: stretched by a textured draw, or on software rasterisers read back,
// stretched on the CPU (only the rows that changed), uploaded and copied into the window's buffer
// by a blit the rasteriser does as a memory copy. Used only inside platform/render.

#include <utility>
#include <vector>

#include "platform/render/detail/GpuResources.h"
#include "platform/render/detail/RenderFrame.h"

namespace render::detail {

struct Present {
    bool cpuStretch = false;  // the driver can take the CPU's way (see softwareRasteriser)
    GLuint windowTex = 0, windowFbo = 0;
    int windowW = 0, windowH = 0;
    std::vector<uint8_t> sceneBytes, windowBytes;  // a band of view rows read back, and stretched
    std::pair<int, int> stretchedFrom{0, 0};       // the view size the window copy was made from
    std::vector<std::pair<int, int>> rows;         // window rows to stretch, top first
    bool windowValid = false;  // the window copy holds the view's picture stretched

    Present() = default;
    Present(const Present&) = delete;
    Present& operator=(const Present&) = delete;
    ~Present();

    /// Takes the view in `sceneFbo`/`sceneColor` to the window's buffer; `dirty` are the view's
    /// rectangles drawn this frame.
    void toWindow(const FrameView& view, GLuint sceneFbo, GLuint sceneColor, const std::vector<PixelRect>& dirty,
                  const RenderOptions& options, GpuResources& gpu, RenderStats& stats);

private:
    void destroyWindowCopy();
    bool ensureWindowCopy(int w, int h);
    bool stretchThroughCpu(int vw, int vh, int sw, int sh, GLuint sceneFbo, const std::vector<PixelRect>& dirty);
};

}  // namespace render::detail
