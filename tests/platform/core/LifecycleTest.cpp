/*
 * Checks when component hooks run, and in what order, as objects are created, hidden, disabled and
 * destroyed. Each Probe writes its label and hook name to a shared log, and the tests compare that
 * log with the exact list they expect. take empties the log as it reads, so every check covers
 * only what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/World.h"
#include "support/TestWorld.h"
#include "Probe.h"

namespace {
/// Destroys a target object from its own per-frame hook, to show destruction mid-frame.
class Destroyer : public Component {
public:
    ObjectRef target;
    // The handle turns false as soon as the target is destroyed, so later frames do nothing here.
    void onFrame(float) override {
        if (target) target->destroy();
    }
};

std::vector<std::string> take() {
    auto out = probeLog();
    probeLog().clear();
    return out;
}

// Passes the label to the constructor, so that even the create hook logs under it.
Probe* probe(Object* o, const char* label) { return o->add<Probe>(label); }

class Lifecycle : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The log is shared between tests, so entries left by an earlier one must go first.
        probeLog().clear();
    }
};
}  // namespace

TEST_F(Lifecycle, HooksRunInOrderWithFirstFrameBeforeAnyStep) {
    Object* o = world->createObject("A");
    Probe* p = o->add<Probe>();
    p->label = std::string("a");  // set after the add: creation already ran under the empty label
    EXPECT_EQ(take(), (std::vector<std::string>{".create", ".activate"}));
    // 0.02 s frame: one physics step, which must come after the first-frame hook.
    world->frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.first", "a.physics", "a.frame"}));
    // The first frame used up its 0.02 s in one physics step. This one adds only about 0.0083 s,
    // too little for another, so just the frame hook runs.
    world->frame(1.0f / 120);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.frame"}));
}

TEST_F(Lifecycle, ComponentsUnderAnInactiveParentAreCreatedWhenFirstShown) {
    Object* parent = world->createObject("P");
    parent->setActive(false);
    Object* child = world->createObject("C", parent);
    probe(child, "c");
    frames(2);
    EXPECT_TRUE(take().empty()) << "nothing runs under a hidden parent";

    parent->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.create", "c.activate"}));
    parent->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.deactivate", "c.activate"})) << "creation once, activation every time";
    world->frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.first", "c.physics", "c.frame"}));
}

TEST_F(Lifecycle, DestroyedMidFrameRunsNoHookAfterwards) {
    Object* killer = world->createObject("Killer");
    Object* victim = world->createObject("Victim");
    Object* victimChild = world->createObject("Child", victim);
    probe(victim, "v");
    probe(victimChild, "vc");
    ObjectRef victimRef = victim;
    frames(1);
    // Throws away the start-up hooks, so the log below holds only the frame with the destruction.
    take();

    // The destroyer may run before or after the victim in this frame; either way nothing of the
    // victim runs once it is destroyed, and its handle is false at once.
    killer->add<Destroyer>()->target = victim;
    frames(1);
    auto log = take();
    // Entries before the first deactivate may include the victim's own frame hook, depending on
    // who ran first. From there on only the four teardown hooks may appear; they are sorted
    // because their order is not part of this check.
    auto first = std::find_if(log.begin(), log.end(), [](const std::string& s) { return s.ends_with(".deactivate"); });
    ASSERT_NE(first, log.end());
    std::vector<std::string> tail(first, log.end());
    std::sort(tail.begin(), tail.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"v.deactivate", "v.destroy", "vc.deactivate", "vc.destroy"}));
    EXPECT_FALSE(victimRef);
    frames(3);
    EXPECT_TRUE(take().empty());
    // Only the killer is left, as the child was freed along with the victim.
    EXPECT_EQ(world->objectCount(), 1u);
}

TEST_F(Lifecycle, DestroyCallMakesHandlesFalseBeforeTheEndOfFrame) {
    Object* o = world->createObject("O");
    Probe* p = probe(o, "o");
    ObjectRef ref = o;
    Ref<Probe> pref = p;
    o->destroy();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(world->objectCount(), 1u) << "freed only at the end of the frame";
    frames(1);
    EXPECT_EQ(world->objectCount(), 0u);
    auto log = take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "o.frame"), 0);
}

TEST_F(Lifecycle, DisabledComponentWaitsForItsFirstFrame) {
    Object* o = world->createObject("O");
    Probe* p = probe(o, "o");
    p->setEnabled(false);
    frames(2);
    // Creation and activation ran at the add, before the component was disabled, but two whole
    // frames passed without its first-frame hook.
    EXPECT_EQ(take(), (std::vector<std::string>{"o.create", "o.activate", "o.deactivate"}));
    p->setEnabled(true);
    world->frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"o.activate", "o.first", "o.physics", "o.frame"}));
}
