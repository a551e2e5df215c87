// Every program the renderer and the UI painter build, checked by the reference GLSL compiler: a
// shader that does not compile, or a vertex and fragment pair that do not link, fails here rather
// than on a player's driver. No GL context is needed.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/detail/Shaders.h"
#include "support/Scratch.h"

using namespace render::detail;

namespace {

struct Program {
    std::string name, vertex, fragment;
};

// Every variant the game assembles: each material kind with and without shadow lookups, and the
// fixed programs.
std::vector<Program> gamePrograms() {
    std::vector<Program> all;
    for (int k = 0; k < int(MaterialKind::Count); ++k)
        for (bool shadowed : {false, true})
            all.push_back({std::string(Materials::kindName(MaterialKind(k))) + (shadowed ? "" : "-unshadowed"),
                           meshVertexSource(shadowed), meshFragmentSource(MaterialKind(k), shadowed)});
    all.push_back({"shadow", shadowVertexSource(), shadowFragmentSource()});
    all.push_back({"sky", skyVertexSource(), skyFragmentSource()});
    all.push_back({"upscale", upscaleVertexSource(), upscaleFragmentSource()});
    all.push_back({"resolve", resolveVertexSource(), resolveFragmentSource()});
    all.push_back({"particle", particleVertexSource(), particleFragmentSource()});
    all.push_back({"ui-shape", uiShapeVertexSource(), uiShapeFragmentSource()});
    all.push_back({"ui-sdf", uiSdfVertexSource(), uiSdfFragmentSource()});
    all.push_back({"ui-image", uiImageVertexSource(), uiImageFragmentSource()});
    return all;
}

struct Verdict {
    bool ok = false;
    std::string output;
};

// Compiles both stages and links them; the compiler's own messages come back on failure.
Verdict validate(const TempDir& dir, const Program& p) {
    std::string vert = dir / (p.name + ".vert"), frag = dir / (p.name + ".frag");
    std::ofstream(vert) << p.vertex;
    std::ofstream(frag) << p.fragment;
    std::string cmd = "'" MRT_GLSLANG "' -l '" + vert + "' '" + frag + "' 2>&1";
    Verdict v;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return v;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) v.output += buf;
    v.ok = pclose(pipe) == 0;
    return v;
}

class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(MRT_GLSLANG).empty()) FAIL() << "glslangValidator was not found at configure time (install glslang-tools)";
    }
    TempDir dir{"mrt-shaders"};
};

}  // namespace

TEST_F(ShaderTest, EveryProgramTheGameBuildsCompilesAndLinks) {
    for (const Program& p : gamePrograms()) {
        Verdict v = validate(dir, p);
        EXPECT_TRUE(v.ok) << p.name << ":\n" << v.output;
    }
}

// The check above is worth something only if the compiler is really asked: a broken shader and a
// pair whose interfaces disagree must both fail.
TEST_F(ShaderTest, BrokenShadersAreCaught) {
    const Program broken[] = {
        {"undefined-call", shadowVertexSource(), "#version 300 es\nvoid main() { undefinedFunction(); }\n"},
        {"mismatched-input", skyVertexSource(),
         "#version 300 es\nprecision mediump float;\nin vec3 vA;\nout vec4 c;\nvoid main() { c = vec4(vA, 1.0); }\n"},
    };
    for (const Program& p : broken) EXPECT_FALSE(validate(dir, p).ok) << p.name;
}
