/*
 * Works out which pixel rectangles of a view must be drawn again since the last frame. plan()
 * hashes the settings that affect the whole picture, has buildTraces() reduce the items to a state
 * hash plus screen rectangle, and lets diffTraces() compare that sorted list with the previous
 * frame's. The two lists are swapped afterwards, so each incremental frame becomes the baseline of
 * the next. The result is left in `dirty`, which holds the full view whenever comparing is
 * impossible or not worth it.
 */
#include "platform/render/detail/ChangeTracking.h"

#include <algorithm>

#include "platform/core/Hash.h"

namespace render::detail {

void sortTraces(std::vector<ItemTrace>& traces) {
    std::sort(traces.begin(), traces.end(), [](const ItemTrace& a, const ItemTrace& b) { return a.state < b.state; });
}

// Both lists must be sorted by state, as sortTraces() leaves them. False means the changes cover
// more than 60% of the view and the caller should redraw everything.
bool diffTraces(const std::vector<ItemTrace>& now, const std::vector<ItemTrace>& before, int w, int h,
                std::vector<PixelRect>& dirty) {
    dirty.clear();
    size_t i = 0, j = 0;
    while (i < now.size() || j < before.size()) {
        // A merge walk: a state found on one side only is a change. A moved item has a new hash,
        // so it counts twice, dirtying both the place it left and the place it reached.
        if (j == before.size() || (i < now.size() && now[i].state < before[j].state)) {
            if (!now[i].rect.empty()) dirty.push_back(now[i].rect);
            ++i;
        } else if (i == now.size() || before[j].state < now[i].state) {
            if (!before[j].rect.empty()) dirty.push_back(before[j].rect);
            ++j;
        } else {
            // Equal states cancel one for one, so a second identical copy of an item still shows
            // up as a change.
            ++i;
            ++j;
        }
    }
    // Rectangles that touch, or waste little when joined, become one; at most four stay.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < dirty.size() && !joined; ++a)
            for (size_t b = a + 1; b < dirty.size() && !joined; ++b) {
                PixelRect u = unite(dirty[a], dirty[b]);
                // The union may be up to a quarter larger than the two areas together: two of 100
                // pixels join if their union is 250 or less.
                if (touch(dirty[a], dirty[b]) || u.area() * 4 <= (dirty[a].area() + dirty[b].area()) * 5) {
                    dirty[a] = u;
                    dirty.erase(dirty.begin() + long(b));
                    // The grown rectangle may now reach ones already passed over, so the search
                    // starts again from the first pair.
                    joined = true;
                }
            }
    }
    while (dirty.size() > 4) {
        size_t ba = 0, bb = 1;
        long best = -1;
        for (size_t a = 0; a < dirty.size(); ++a)
            for (size_t b = a + 1; b < dirty.size(); ++b) {
                long grow = unite(dirty[a], dirty[b]).area() - dirty[a].area() - dirty[b].area();
                if (best < 0 || grow < best) {
                    best = grow;
                    ba = a;
                    bb = b;
                }
            }
        dirty[ba] = unite(dirty[ba], dirty[bb]);
        dirty.erase(dirty.begin() + long(bb));
    }
    // Overlapping pixels count twice, which only tips the choice towards a full redraw. No change
    // at all gives 0 and returns true with `dirty` empty.
    long total = 0;
    for (const PixelRect& r : dirty) total += r.area();
    return total * 10 <= long(w) * long(h) * 6;
}

void ViewChanges::buildTraces(const std::vector<RenderItem>& items, const Mat4& viewProj, int vw, int vh, bool shadows,
                              Vec3 lightT, float shadowMargin, GpuResources& gpu) {
    traces.clear();
    worldBoxes.clear();
    // The lowest point of all drawn items is needed before any shadow can be bounded, hence two
    // passes over the items.
    float ground = 1e30f;
    for (const RenderItem& it : items) {
        const GpuMesh* g = it.mesh == kNoMesh || it.tint.a <= 0.0f ? nullptr : gpu.gpuMesh(it.mesh);
        if (!g || g->empty) {
            // An inverted box keeps worldBoxes in step with the items' indices; the second pass
            // recognises it by min above max.
            worldBoxes.push_back({{1, 1, 1}, {0, 0, 0}});  // empty
            continue;
        }
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        Vec3 corners[8];
        boxCorners(it.model, g->boundsMin, g->boundsMax, corners);
        for (Vec3 p : corners) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        worldBoxes.push_back({lo, hi});
        ground = std::min(ground, lo.y);
    }
    for (size_t k = 0; k < items.size(); ++k) {
        const RenderItem& it = items[k];
        const std::pair<Vec3, Vec3>& box = worldBoxes[k];
        if (box.first.x > box.second.x) continue;  // nothing drawn
        const MaterialDesc* mat = Materials::get(it.material);
        Fnv1a h;
        h.add(it.mesh);
        h.add(Meshes::revision(it.mesh));
        h.add(it.material);
        if (mat) {
            h.add(mat->kind);
            h.add(mat->color);
            h.add(mat->gloss);
            h.add(mat->specular);
            h.add(mat->patternScale);
        }
        h.add(it.model);
        h.add(it.tint);
        bool casts = shadows && it.castsShadow && it.tint.a >= 0.999f;
        h.add(casts);
        Vec3 lo = box.first, hi = box.second;
        Vec3 pts[16];
        int n = 0;
        PixelRect r;
        if (casts) {
            lo -= Vec3{shadowMargin, shadowMargin, shadowMargin};
            hi += Vec3{shadowMargin, shadowMargin, shadowMargin};
        }
        for (int i = 0; i < 8; ++i) pts[n++] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        // The limit also keeps the division by -lightT.y below away from zero.
        if (casts && lightT.y > -0.05f) {
            r = {0, 0, vw, vh};  // a grazing light throws shadows too far to bound
        } else {
            // Slides each corner along the light down to ground level: 2 above it with lightT.y at
            // -0.5 gives 4 times lightT. Corners below ground stay put.
            if (casts)
                for (int i = 0; i < 8; ++i) pts[n + i] = pts[i] + lightT * (std::max(0.0f, pts[i].y - ground) / -lightT.y);
            r = coverage(viewProj, pts, casts ? 16 : 8, vw, vh);
        }
        traces.push_back({h.h, r});
    }
    sortTraces(traces);
}

bool ViewChanges::plan(const std::vector<RenderItem>& items, const CameraParams& cam, const LightParams& light,
                       const FrameView& view, const ShadowFrame& shadow, Vec3 lightT, float shadowMargin,
                       const RenderOptions& options, GpuResources& gpu, RenderStats& stats) {
    // What to draw: the whole view, or only where something changed since the last frame.
    bool incremental = view.offscreen && options.incremental;
    Fnv1a key;
    key.add(cam.view);
    key.add(cam.position);
    for (float f : {cam.fovY, cam.nearClip, cam.farClip, cam.fogStart, cam.fogEnd, light.intensity, light.shadowDistance}) key.add(f);
    for (Color c : {cam.skyHorizon, cam.skyTop, light.color, light.ambient, light.groundAmbient}) key.add(c);
    key.add(light.direction);
    key.add(view.vw);
    key.add(view.vh);
    // A target made anew for other samples holds no picture.
    key.add(view.samples);
    key.add(shadow.on);
    if (shadow.on) key.add(shadow.lightVP);
    key.add(options.shadowCulling);
    key.add(options.tinyMeshes);
    bool whole = true;
    if (incremental) {
        buildTraces(items, view.viewProj, view.vw, view.vh, shadow.on, lightT, shadowMargin, gpu);
        // The order matters: diffTraces() runs only if the previous traces belong to the same view
        // key.
        whole = !viewValid || key.h != viewKey || !diffTraces(traces, lastTraces, view.vw, view.vh, dirty);
        std::swap(traces, lastTraces);
    }
    viewKey = key.h;
    // A frame that is not incremental leaves lastTraces outdated, so the next incremental one must
    // draw the whole view.
    viewValid = incremental;
    if (whole) {
        dirty.assign(1, PixelRect{0, 0, view.vw, view.vh});
        stats.wholeView = true;
    }
    for (const PixelRect& r : dirty) stats.redrawnPixels += int(r.area());
    return whole;
}

}  // namespace render::detail
