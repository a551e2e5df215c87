// Draws the play-scene-like preview and contact sheets of the toys, rings and floors, and writes
// them as PNG files. Runs under Xvfb or with SDL_VIDEODRIVER=offscreen.
//
//   render-preview [--out DIR] [--window WxH] [--scale S] [--floor wood|court|hall]
//                  [--ring ring_white|...] [--mode 1..4] [--toy toyA..toyK] [--camera pad|fixed|follow]
//                  [--sheets]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/os/Paths.h"
#include "platform/render/GlPainter.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Window.h"
#include "preview/PreviewScene.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: render-preview [--out DIR] [--window WxH] [--scale S] [--floor NAME] [--ring NAME]\n"
                 "                      [--mode 1..4] [--toy NAME] [--camera pad|fixed|follow] [--sheets]\n");
}

// A grid of thumbnails with their names.
bool sheet(Window& window, Renderer& r, const std::vector<std::string>& meshes, const std::vector<std::string>& materials,
           const std::vector<std::string>& labels, const std::string& path) {
    // The three lists run in parallel: index i picks the mesh, material and label of one card. The
    // count comes from labels alone, so meshes and materials must be at least as long or the loop
    // reads past their end.
    int n = int(labels.size());
    for (int i = 0; i < n; ++i) {
        // The drawing callback below asks for the image under this same name, so the two spellings
        // must stay alike. It comes from the label because several cards can share a mesh.
        std::string name = "sheet-" + labels[size_t(i)];
        // Rings and the marker lie flat, so they are tipped by 60 to show their face; the rest get
        // a slight three-quarter turn.
        bool flat = meshes[size_t(i)] == "torus" || meshes[size_t(i)] == "marker";
        Quat turn = flat ? Quat::euler({-60, 0, 0}) : Quat::euler({-12, 25, 0});
        // The beer and the bottle share the glass material, so the tint sets the beer's colour
        // apart.
        Color tint = labels[size_t(i)] == "beer" ? srgb(0xC9772B) : Color{1, 1, 1, 1};
        if (!r.makeThumbnail(name, Meshes::build(meshes[size_t(i)]), Materials::find(materials[size_t(i)]), tint, 256, turn))
            return false;
    }
    Vec2 size = window.drawableSize();
    CameraParams cam;
    cam.view = Mat4::view({0, 0, -10}, Quat::identity());
    LightParams light;
    // The item list is empty, so the whole sheet comes from the callback; the camera and light
    // only fill the call's parameters.
    r.drawFrame({}, cam, light, [&](GlPainter& p) {
        RectStyle bg;
        bg.fill = srgb(0xEAF4FF);
        bg.gradient = true;
        bg.gradientBottom = srgb(0xBFD9F5);
        p.drawRect({0, 0, size.x, size.y}, bg);
        int cols = 4;
        // Cells are square and sized by width alone. Twelve cards take three rows, so the drawable
        // must be at least three quarters as tall as it is wide to hold them.
        float cell = size.x / float(cols);
        for (int i = 0; i < n; ++i) {
            // Integer division gives the row: in a 540-wide drawable, card 5 is in column 1, row
            // 1, at (135, 135).
            float x = float(i % cols) * cell, y = float(i / cols) * cell;
            RectStyle card;
            card.fill = {1, 1, 1, 1};
            // The measures below are for a 135-pixel cell, which is a 540-wide drawable, and k
            // scales them to other widths.
            float k = cell / 135.0f;
            card.cornerRadius = 18 * k;
            card.shadow = 4 * k;
            p.drawRect({x + 8 * k, y + 8 * k, cell - 16 * k, cell - 16 * k}, card);
            p.drawImage("sheet-" + labels[size_t(i)], {x + 20 * k, y + 12 * k, cell - 40 * k, cell - 40 * k});
            TextStyle t;
            t.size = 17 * k;
            t.bold = true;
            t.color = srgb(0x1B2A4A);
            // The name's box starts at 97 in a 135 cell while the image ends at 107, so the text
            // is drawn last to stay on top.
            p.drawText({x, y + cell - 38 * k, cell, 24 * k}, labels[size_t(i)], t);
        }
    });
    return r.screenshot(path);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "shots", floor = "wood", ring = "ring_white", toy = "toyA", camera = "pad";
    int w = 540, h = 960, mode = 1;
    float scale = 0.75f;
    bool sheets = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own i, so the value is not read again as an option. An option with
        // nothing after it ends the program with status 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out") out = next();
        else if (a == "--window") {
            std::string v = next();
            // Both numbers must parse: "540x" yields one and is refused, while text after the
            // second number is ignored.
            if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
                usage();
                return 2;
            }
        } else if (a == "--scale") scale = std::strtof(next().c_str(), nullptr);
        else if (a == "--floor") floor = next();
        else if (a == "--ring") ring = next();
        else if (a == "--mode") mode = std::atoi(next().c_str());
        else if (a == "--toy") toy = next();
        else if (a == "--camera") camera = next();
        else if (a == "--sheets") sheets = true;
        else {
            usage();
            return 2;
        }
    }

    WindowDesc desc;
    desc.width = w;
    desc.height = h;
    desc.vsync = false;
    desc.maxFps = 0;
    desc.cacheDir = Paths::cacheDir();
    TextRenderer::shared().setCacheFolder(desc.cacheDir);
    std::string error;
    auto window = Window::create(desc, &error);
    if (!window) {
        std::fprintf(stderr, "render-preview: %s\n", error.c_str());
        return 1;
    }
    auto renderer = Renderer::create(*window);
    if (!renderer) return 1;
    renderer->setSceneScale(scale);
    // Goes to stderr, leaving stdout with just the paths of the images written.
    std::fprintf(stderr, "render-preview: %s on %s\n", window->glDescription().c_str(), window->driver().c_str());

    // The aspect ratio and file name use the drawable's real pixels, which can differ from the
    // requested window size.
    Vec2 d = window->drawableSize();
    PreviewOptions o;
    o.floor = floor;
    o.ring = ring;
    o.mode = mode;
    o.toy = toy;
    o.camera = camera;
    PreviewScene scene = PreviewScene::build(o, d.x / d.y);
    auto ui = [](GlPainter& p) { PreviewScene::drawUi(p, 3, 12); };
    renderer->drawFrame(scene.items, scene.camera, scene.light, ui);
    // The defaults give shots/render-preview-540x960-wood-m1-pad.png when the drawable matches the
    // window. Ring, toy and scale are not in the name, so runs that differ only in those share one
    // path.
    std::string name = out + "/render-preview-" + std::to_string(int(d.x)) + "x" + std::to_string(int(d.y)) + "-" +
                       floor + "-m" + std::to_string(mode) + "-" + camera + ".png";
    if (!renderer->screenshot(name)) return 1;
    std::printf("%s\n", name.c_str());

    if (sheets) {
        std::vector<std::string> meshes, mats, labels;
        for (char c = 'A'; c <= 'K'; ++c) {
            std::string t = std::string("toy") + c;
            meshes.push_back(t);
            mats.push_back("plastic");
            labels.push_back(t);
        }
        if (!sheet(*window, *renderer, meshes, mats, labels, out + "/render-sheet-toys.png")) return 1;
        std::printf("%s\n", (out + "/render-sheet-toys.png").c_str());
        // These three lists must keep the same order and length, twelve each. The five torus
        // entries differ only in material and label.
        meshes = {"torus", "torus", "torus", "torus", "torus", "bottle", "beer", "pin", "bucket", "pad", "platform", "marker"};
        mats = {"ring_white", "ring_blue", "ring_life", "ring_nepal", "ring_donut", "glass", "glass", "plastic", "metal",
                "painted", "painted", "unlit"};
        labels = {"ring_white", "ring_blue", "ring_life", "ring_nepal", "ring_donut", "bottle", "beer", "pin", "bucket",
                  "pad", "platform", "marker"};
        if (!sheet(*window, *renderer, meshes, mats, labels, out + "/render-sheet-props.png")) return 1;
        std::printf("%s\n", (out + "/render-sheet-props.png").c_str());
    }
    return 0;
}
