/*
 * Feeds short scripts to a ScriptConsole over a small test world and checks the exit code, the two
 * output streams and the state left behind. Exit 0 means that the script ran through, 1 that an
 * expect failed, and 2 that a line could not be carried out. The registered Counter component
 * gives the scripts fields of several types to read and write, and its frame count shows how far
 * the world has stepped. World and pointer state last from one run to the next within a test,
 * while the captured output starts afresh.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptConsole.h"
#include "platform/content/Registry.h"
#include "platform/core/Camera.h"
#include "platform/store/ProgressStore.h"
#include "support/Scratch.h"
#include "support/TestWorld.h"

namespace {
// A probe component: it counts its frames, remembers a click and offers an int, a float, a vector,
// a bool and a static field to the console.
class Counter : public Component {
public:
    static Instance<Counter> instance;
    static int total;
    int frames = 0;
    float rate = 1;
    Vec3 where{};
    bool clicked = false;
    // Claiming the instance is what lets the tests reach the component as Counter::instance after
    // the scene loads.
    void onCreate() override { instance.claim(this); }
    void onFrame(float) override { ++frames; }
    bool click() override { clicked = true; return true; }
};
Instance<Counter> Counter::instance;
int Counter::total = 0;
}  // namespace

// The console finds classes and fields by these registered names, so a field left out here could
// not be named in a script.
REGISTER_COMPONENT(Counter, field("frames", &Counter::frames), field("rate", &Counter::rate),
                   field("where", &Counter::where), field("clicked", &Counter::clicked),
                   staticField("total", &Counter::total));

namespace {
// Lid is a child of Box, to exercise paths with a slash. Hidden starts inactive, and Corner is a
// UI element pinned to the top left of its canvas.
const char* kScene = R"({"objects": [
  {"name": "Cam", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
  {"name": "Box", "children": [{"name": "Lid", "position": [0, 0, 3], "components": [{"type": "Counter"}]}]},
  {"name": "Hidden", "active": false},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1080, 1920, 0]}],
   "children": [{"name": "Corner", "components": [
     {"type": "RectTransform", "anchorMin": [0, 1, 0], "anchorMax": [0, 1, 0], "pivot": [0, 1, 0], "size": [200, 100, 0]}]}]}
]})";

class Console : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The instance, the total and the store are static and outlive a test, so they are reset
        // before loadText creates a new Counter.
        Counter::instance.reset();
        Counter::total = 0;
        Store::resetMemory();
        loadText(kScene);
        // The console advances the world only through this callback, one sixtieth of a second a
        // call. It keeps writing to `out` and `err`, which are therefore members of the fixture.
        console = std::make_unique<ScriptConsole>(*world, [this] { world->frame(1.0f / 60); }, out, err);
    }
    // Runs a script and returns its exit code. Both streams are emptied first, so a check after it
    // sees the output of this run alone.
    int run(const std::string& script) {
        std::istringstream in(script);
        out.str("");
        err.str("");
        return console->run(in, "test");
    }
    std::ostringstream out, err;
    std::unique_ptr<ScriptConsole> console;
};
}  // namespace

// The three steps come first, so frames reads 3. The rate is read before it is set and prints 1,
// while the later expect sees 2.5. Field writes and passing expects print nothing, which is why
// the output has just six lines.
TEST_F(Console, ReadsAndWritesFieldsStoreAndState) {
    EXPECT_EQ(run("# a comment\n"
                  "step 3\n"
                  "get Counter.frames\n"
                  "get Box/Lid#Counter.rate\n"
                  "set Counter.rate 2.5\n"
                  "set Counter.where (1, 2, 3)\n"
                  "set Counter.total 9\n"
                  "get Counter.where\n"
                  "active Hidden\n"
                  "store set shotsSave 12\n"
                  "expect store shotsSave == 12\n"
                  "expect Counter.rate > 2\n"
                  "expect Counter.total == 9\n"
                  "expect active Box/Lid == true\n"
                  "echo done here\n"),
              0)
        << err.str();
    EXPECT_EQ(out.str(),
              "Counter.frames = 3\n"
              "Box/Lid#Counter.rate = 1\n"
              "Counter.where = (1, 2, 3)\n"
              "Hidden active = false\n"
              "store shotsSave = 12\n"
              "done here\n");
    EXPECT_EQ(Store::read("shotsSave"), 12);
    // At least one flush shows that `store set` asked for the value to be saved at once, not just
    // kept in memory.
    EXPECT_GE(Store::flushCount(), 1);
}

TEST_F(Console, StoreSetSaysSoWhenTheValueDidNotReachTheDisk) {
    TempDir dataDir;
    // Order matters: the first store opens the directory, so the second one on the same path is
    // the one that cannot save.
    ProgressStore first(dataDir.str());
    ProgressStore second(dataDir.str());  // a second copy of the game: it never saves
    Store::install(&second);
    // The expect passes because reads are answered from memory, even though nothing was written.
    EXPECT_EQ(run("store set shotsSave 12\nexpect store shotsSave == 12\n"), 0) << err.str();
    // The installed pointer refers to a local object, so it is taken out before that object is
    // destroyed.
    Store::install(nullptr);
    EXPECT_EQ(out.str(), "store shotsSave = 12 (in memory only: it did not reach the disk)\n");
}

TEST_F(Console, WaitAdvancesGameTimeAndClickReachesTheElement) {
    EXPECT_EQ(run("wait 0.5\nclick Box/Lid\n"), 0) << err.str();
    // Half a second is 30 frames of 1/60, and the clock is expected to stand one frame beyond
    // that.
    EXPECT_NEAR(world->time().gameTime, 0.5 + 1.0 / 60, 1e-3);
    EXPECT_TRUE(Counter::instance->clicked);
}

// The scripts cover unknown names, malformed values, commands that do not fit the pointer's state,
// and amounts over a limit. Two of them fail on their second line, to show that the number
// reported is that of the bad line and not always 1.
TEST_F(Console, BadLinesStopTheRunWithTheirLineNumber) {
    struct Case { const char* script; const char* message; };
    const Case cases[] = {
        {"step 1\nfly away\n", "line 2: unknown command \"fly\""},
        {"get Nope.field\n", "line 1: get: unknown component class \"Nope\""},
        {"get Counter.nope\n", "line 1: get: Counter has no field \"nope\""},
        {"get Box/Gone#Counter.rate\n", "line 1: get: no object at path \"Box/Gone\""},
        {"set Counter.rate fast\n", "line 1: set Counter.rate: expected a number, got \"fast\""},
        {"step many\n", "line 1: usage: step N"},
        {"press 10\n", "line 1: press: expected X Y (screen pixels), @PATH or world X Y Z"},
        {"press @Nowhere\n", "line 1: press: no object or registered class \"Nowhere\""},
        {"drag 1 2\n", "line 1: drag: the pointer is not pressed"},
        {"wheel up @Canvas/Corner\n", "line 1: usage: wheel NOTCHES X Y"},
        {"wheel 1e9 1 1\n", "line 1: usage: wheel NOTCHES X Y"},
        {"press 1 1\nwheel 1 2 3\n", "line 2: wheel: the pointer is pressed (release first)"},
        {"click Hidden\n", "line 1: \"Hidden\" is hidden"},
        {"load ../x\n", "line 1: \"../x\" is not a scene name"},
        {"expect Counter.rate ~ 1\n", "line 1: expect: unknown operator \"~\""},
        {"store set k many\n", "line 1: store set: expected a 32-bit whole number"},
        {"step 100000000\n", "line 1: step: 100000000 frames is more than the limit of 1000000 at once"},
        {"wait 1e9\n", "line 1: wait: 1e9 seconds is more than the limit of 3600"},
        {"wait nan\n", "line 1: usage: wait SECONDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST_F(Console, FailedExpectPrintsBothValuesAndExitsOne) {
    // Two steps give 2 frames, which is less than 5. The empty output below shows that the echo
    // after the failed line did not run.
    EXPECT_EQ(run("step 2\nexpect Counter.frames >= 5\necho never\n"), 1);
    EXPECT_EQ(err.str(), "script: line 2: expect failed: expect Counter.frames >= 5 (Counter.frames is 2, wanted >= 5)\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(Console, PointerCommandsTakePixelsPathsAndWorldPoints) {
    // "@Counter" names a registered class, not an object path; the point comes from the object
    // that carries it, the lid.
    EXPECT_EQ(run("press @Counter\n"), 0) << err.str();
    Vec2 p = world->input().pointerPosition;
    // The lid is straight ahead of the camera: the middle of the screen, a little below centre.
    EXPECT_NEAR(p.x, 270, 0.5);
    // Screen y grows downwards and the middle of a 960-pixel height is 480, so a larger value is
    // lower.
    EXPECT_GT(p.y, 480);
    // This release needs the press of the earlier run: the pointer stayed down between the two
    // scripts.
    EXPECT_EQ(run("release @Canvas/Corner\n"), 0) << err.str();
    // A UI element's point is the middle of its rectangle: 200 x 100 reference pixels at the top left, half size on 540 x 960.
    EXPECT_EQ(world->input().pointerPosition, Vec2(50, 25));
    // One gesture mixes the forms: pressed at a pixel, dragged to a world point, released at
    // another pixel, where the pointer stays.
    EXPECT_EQ(run("press 1 1\ndrag world 0 5 20\nrelease 10 20\n"), 0) << err.str();
    EXPECT_EQ(world->input().pointerPosition, Vec2(10, 20));
    EXPECT_FALSE(world->input().pointerHeld);
    // The wheel is accepted because the pointer is up again, and it moves the pointer to the
    // element's middle.
    EXPECT_EQ(run("wheel -2 @Canvas/Corner\n"), 0) << err.str();
    EXPECT_EQ(world->input().pointerPosition, Vec2(50, 25));
}
