/*
 * Scenes with small state machines are loaded as JSON, stepped by a known number of frames, and
 * then checked for the state, the pose of the objects and the handler calls that a probe component
 * recorded. A default frame lasts 1/60 s, so the expected poses and times follow from the frame
 * counts. The tests cover transitions, curves, events, restarts, pausing, copying and the refusal
 * of faulty data. Some call update() directly, to cross several events in one step that is longer
 * than a frame may be.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Easing.h"
#include "platform/content/Registry.h"
#include "support/TestWorld.h"

namespace {
/// Fields for curves to drive and handlers for events to call.
class AnimProbe : public Component {
public:
    // The fields cover three kinds of curve target: a number, a colour with separate channels, and
    // a flag. The handlers add to calls in the order they run, so a test can check both the number
    // of events and their order.
    float level = 0;
    Color tint{1, 1, 1, 1};
    bool lit = false;
    std::vector<std::string> calls;
    void AnimEnd() { calls.push_back("end"); }
    void Mark(std::string what) { calls.push_back(what); }
    void HideMe() {
        calls.push_back("hide");
        // Deactivates the animator's own object while that animator is still firing events, which
        // is the case the ceremony panel test needs.
        object().setActive(false);
    }
    void Replay() {
        calls.push_back("replay");
        // Calls back into the animator from inside its own event, so play() must cope with being
        // entered during an update.
        object().get<Animator>()->play("Show");
    }
    int count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
};
}  // namespace

// Registration is what lets scene text reach the probe by name, as in "C#AnimProbe.level" for a
// curve or "P#AnimProbe" with "Mark" for an event. A field or handler left out here is refused
// when the scene loads.
REGISTER_COMPONENT(AnimProbe, field("level", &AnimProbe::level), field("tint", &AnimProbe::tint), field("lit", &AnimProbe::lit),
                   handler("AnimEnd", &AnimProbe::AnimEnd), handler("Mark", &AnimProbe::Mark),
                   handler("HideMe", &AnimProbe::HideMe), handler("Replay", &AnimProbe::Replay));

namespace {
class AnimatorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world->ownSystem(std::make_unique<AnimationSystem>());
    }
    // Both helpers dereference unchecked, so a wrong path crashes the test instead of failing it.
    // The references last only until the next scene load.
    Animator& animator(const char* path) { return *world->find(path)->get<Animator>(); }
    AnimProbe& probe(const char* path) { return *world->find(path)->get<AnimProbe>(); }

    /// One object "P" with a probe and the animator written as `animatorJson`, and a child "C" with a probe.
    static std::string single(const std::string& animatorJson) {
        // The animator text must be one complete JSON object, since it is placed in the component
        // list right after the probe. Targets may then name "P", "C" or the probe on either.
        return R"({"objects": [{"name": "P", "components": [{"type": "AnimProbe"}, )" + animatorJson +
               R"(], "children": [{"name": "C", "components": [{"type": "AnimProbe"}]}]}]})";
    }
};
}  // namespace

TEST_F(AnimatorTest, ParametersDriveTransitions) {
    loadText(readFixture("fixtures/anim/panel.json"), "panel.json");
    Animator& a = animator("Canvas/Panel");
    frames(5);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_EQ(world->find("Canvas/Panel/Title")->localPosition(), Vec3(0, 0, 0));  // Idle has no clip: nothing moves

    a.setBool("RingUnlock", true);
    EXPECT_TRUE(a.getBool("RingUnlock"));
    frames(1);
    EXPECT_EQ(a.currentState(), "Show");
    frames(70);  // past the clip's end: the exit-time transition has been taken
    EXPECT_EQ(a.currentState(), "Done");

    a.setBool("RingUnlock", false);  // any state -> Idle
    frames(1);
    EXPECT_EQ(a.currentState(), "Idle");
    frames(3);
    EXPECT_EQ(a.currentState(), "Idle");  // an any-state transition never restarts the state it leads to

    // A trigger lets one transition through and is lowered by it.
    a.setTrigger("Pop");
    // No reset is needed afterwards: taking the transition lowers the trigger, and getBool() reads
    // triggers as well as plain parameters.
    frames(1);
    EXPECT_EQ(a.currentState(), "Popped");
    EXPECT_FALSE(a.getBool("Pop"));
    // A plain parameter stays as set.
    a.setBool("RingUnlock", true);
    frames(2);
    EXPECT_TRUE(a.getBool("RingUnlock"));
    // Asking for an undeclared parameter gives false and is not an error.
    EXPECT_FALSE(a.getBool("NeverDeclared"));
}

TEST_F(AnimatorTest, ClipMovesTheChildAndSetsRegisteredFields) {
    loadText(readFixture("fixtures/anim/panel.json"), "panel.json");
    Animator& a = animator("Canvas/Panel");
    Object* title = world->find("Canvas/Panel/Title");
    Object* star = world->find("Canvas/Panel/Title/Star");
    AnimProbe& p = probe("Canvas/Panel/Title");
    a.setBool("RingUnlock", true);
    // The frame that takes the transition also plays its own time, so this frame and the 14 after
    // it make 15/60 = 0.25 s.
    frames(1);
    EXPECT_FALSE(star->activeSelf());  // the first pose is written at once
    frames(14);                        // a quarter second in
    // The poses are compared with the time the animator reports, so rounding in the summed frame
    // times does not add to their error.
    float t = a.stateTime();
    ASSERT_NEAR(t, 0.25f, 1e-4f);
    EXPECT_NEAR(title->localPosition().x, 2 * t, 1e-5f);
    EXPECT_NEAR(p.level, ease(Easing::EaseOut, t), 1e-5f);
    // Alpha rises from 0 to 1 in the first half second, so at 0.25 s it is 0.5.
    EXPECT_NEAR(p.tint.a, t / 0.5f, 1e-5f);
    EXPECT_EQ(p.tint.r, 1.0f);  // one channel only
    EXPECT_FALSE(star->activeSelf());
    // The clip is one second long, so the normalized time equals the time in seconds.
    EXPECT_NEAR(a.normalizedTime(), t, 1e-5f);

    frames(30);  // three quarters
    EXPECT_TRUE(star->activeSelf());  // flags step at their key
    EXPECT_EQ(p.tint.a, 1.0f);        // held after its last key

    frames(30);  // ended: the last key's values stay
    // The comparison is exact because the end pose is the last key's own value and not an
    // interpolation that stops just short of it. By now 75 frames, or 1.25 s, have passed.
    EXPECT_EQ(title->localPosition(), Vec3(2, 0, 0));
    EXPECT_EQ(p.level, 1.0f);
}

TEST_F(AnimatorTest, EventsFireExactlyOnceEvenAcrossLongFrames) {
    // Frame lengths from a normal 60 Hz to the longest frame the clock allows (a third of a second);
    // 0 is one update that jumps past both events at once.
    for (float dt : {1.0f / 60, 0.1f, 0.3f, 1.0f / 3, 0.0f}) {
        SCOPED_TRACE(dt);
        // The scene is loaded afresh for each length, so the probe starts with no calls, and both
        // references must be fetched again because the old objects are gone.
        loadText(readFixture("fixtures/anim/panel.json"), "panel.json");
        Animator& a = animator("Canvas/Panel");
        AnimProbe& p = probe("Canvas/Panel");
        a.setBool("RingUnlock", true);
        if (dt > 0) {
            // The added frame makes up for the cut-off fraction: at 0.3 s, 2 / 0.3 gives 6, and 7
            // frames cover 2.1 s.
            frames(static_cast<int>(2 / dt) + 1, dt);  // over 2 s: the whole clip and well past its end
        } else {
            a.update(0);  // enters Show
            // One step from 0 to 1.5 s passes both events and the clip's end. The second step
            // would show any event that fired again.
            a.update(1.5f);
            a.update(1.5f);
        }
        EXPECT_EQ(p.calls, (std::vector<std::string>{"half", "end"}));  // time order, the end of a one-shot clip too
        EXPECT_EQ(a.currentState(), "Done");
    }
}

TEST_F(AnimatorTest, LoopingClipsFireTheirEventsOncePerPass) {
    loadText(single(R"({"type": "Animator", "states": [{"name": "Spin", "clip": "Spin", "loop": true}],
        "clips": [{"name": "Spin", "length": 0.5,
          "curves": [{"target": "C.rotation.y", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 360}]}],
          "events": [{"time": 0, "target": "P#AnimProbe", "handler": "Mark", "arg": "start"},
                     {"time": 0.25, "target": "P#AnimProbe", "handler": "Mark", "arg": "mid"},
                     {"time": 0.5, "target": "P#AnimProbe", "handler": "Mark", "arg": "end"}]}]})"));
    // 1.1 s of play: passes start at 0, 0.5 and 1.0. A frame count of 0 is one update of 1.1 s.
    struct Case { float dt; int frames; };
    // Each pair multiplies to the same 1.1 s, for example 66 / 60, 5 * 0.22 and 4 * 0.275, so
    // every case must give the same counts and the same pose.
    for (auto [dt, n] : {Case{1.0f / 60, 66}, Case{0.1f, 11}, Case{0.22f, 5}, Case{0.275f, 4}, Case{1.1f, 0}}) {
        SCOPED_TRACE(dt);
        Animator& a = animator("P");
        AnimProbe& p = probe("P");
        // The scene is not reloaded between cases, so play() has to restart a state that is
        // already running. The calls are cleared after it, yet "start" is still expected three
        // times: the event at time 0 must fire in the next update, not inside play().
        a.play("Spin");
        p.calls.clear();
        if (n > 0) {
            frames(n, dt);
        } else {
            // Fires the event at time 0 alone; the next update then crosses two whole passes and
            // part of a third.
            a.update(0);
            a.update(dt);
        }
        // In 1.1 s "start" is due at 0, 0.5 and 1.0, "mid" at 0.25 and 0.75, and "end" at 0.5 and
        // 1.0. The wrap at 0.5 therefore owes both the "end" of one pass and the "start" of the
        // next.
        EXPECT_EQ(p.count("start"), 3);
        EXPECT_EQ(p.count("mid"), 2);
        EXPECT_EQ(p.count("end"), 2);
        // 1.1 s over a length of 0.5 s is 2.2 passes. The time within the pass is 0.1 s, and the
        // angle is 360 * 0.1 / 0.5 = 72 degrees.
        EXPECT_NEAR(a.normalizedTime(), 2.2f, 1e-3f);
        EXPECT_NEAR(a.stateTime(), 0.1f, 1e-3f);
        EXPECT_NEAR(world->find("P/C")->localEulerAngles().y, 72, 0.05f);
    }
}

TEST_F(AnimatorTest, ShowingAgainRestartsTheEntryStateWithDefaults) {
    // A ceremony panel: plays on being shown, and its end event hides it (the handler's own object).
    loadText(single(R"({"type": "Animator", "parameters": [{"name": "RingUnlock"}],
        "states": [{"name": "Show", "clip": "Show"}, {"name": "Glow"}],
        "transitions": [{"from": "Show", "to": "Glow", "when": ["RingUnlock"]}],
        "clips": [{"name": "Show", "length": 0.5,
          "curves": [{"target": "C.scale", "keys": [{"time": 0, "value": [0, 0, 0], "ease": "backOut"}, {"time": 0.5, "value": [1, 1, 1]}]}],
          "events": [{"time": 0.5, "target": "P#AnimProbe", "handler": "HideMe"},
                     {"time": 0.5, "target": "P#AnimProbe", "handler": "Mark", "arg": "after hiding"}]}]})"));
    Object* panel = world->find("P");
    Animator& a = animator("P");
    AnimProbe& p = probe("P");
    // 40 frames are about 0.67 s, past the end event at 0.5 s.
    frames(40);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(p.calls, (std::vector<std::string>{"hide"}));  // an event after the one that hid it does not run

    panel->setActive(true);
    // No frame has run since the panel was shown, so the restart has to happen in the activation
    // itself.
    EXPECT_EQ(a.currentState(), "Show");
    EXPECT_EQ(a.normalizedTime(), 0.0f);
    a.setBool("RingUnlock", true);  // set after showing: kept
    frames(1);
    EXPECT_EQ(a.currentState(), "Glow");

    // Hiding and showing without a frame between them must still count as a new activation. It
    // brings the state back from "Glow" to "Show" and lowers the parameter; with the parameter
    // still set, the first update would leave "Show" and the second "hide" would not come.
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_FALSE(a.getBool("RingUnlock"));  // back to its default
    frames(40);
    // Of three showings only the first and the last reached the end event; the middle one left for
    // "Glow" after one frame.
    EXPECT_EQ(p.count("hide"), 2);
    // The clip starts from scale 0, so a full scale shows that the end pose is written even though
    // the end event hides the panel.
    EXPECT_EQ(world->find("P/C")->localScale(), Vec3(1, 1, 1));
}

TEST_F(AnimatorTest, PlayFromAHandlerStartsOverCleanly) {
    loadText(single(R"({"type": "Animator", "states": [{"name": "Show", "clip": "Show"}],
        "clips": [{"name": "Show", "length": 0.2,
          "events": [{"time": 0.1, "target": "P#AnimProbe", "handler": "Replay"},
                     {"time": 0.15, "target": "P#AnimProbe", "handler": "Mark", "arg": "late"}]}]})"));
    Animator& a = animator("P");
    frames(1, 0.2f);  // passes 0.1: Replay restarts the state; the rest of this update (0.15) is dropped
    EXPECT_EQ(probe("P").calls, (std::vector<std::string>{"replay"}));
    // The restarted state has played none of the 0.2 s, so nothing from the interrupted update is
    // carried over.
    EXPECT_EQ(a.stateTime(), 0.0f);
    // An unknown state name is reported through the return value and the log.
    EXPECT_FALSE(a.play("Nope"));
    EXPECT_TRUE(Log::contains("P#Animator: no state \"Nope\""));
}

TEST_F(AnimatorTest, UnscaledAnimatorsPlayWhileTheGameIsPaused) {
    // This is the tail of an animator object, closing brace included, so it can follow either
    // opening below and both objects play the same clip.
    const char* clip = R"("states": [{"name": "S", "clip": "S", "loop": true}],
        "clips": [{"name": "S", "length": 1, "curves": [{"target": "position.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}]})";
    loadText(std::string(R"({"objects": [{"name": "Game", "components": [{"type": "Animator", )") + clip +
             R"(]}, {"name": "Menu", "components": [{"type": "Animator", "updateMode": "unscaledTime", )" + clip + "]}]}");
    world->setTimeScale(0);
    frames(30);
    EXPECT_EQ(world->find("Game")->localPosition().x, 0.0f);
    // 30 unscaled frames are 0.5 s, half of the one-second clip, while the animator on game time
    // has not moved.
    EXPECT_NEAR(world->find("Menu")->localPosition().x, 0.5f, 1e-4f);
    world->setTimeScale(1);
    frames(6);
    // Six frames after the pause give 6/60 = 0.1, so the paused time is not caught up.
    EXPECT_NEAR(world->find("Game")->localPosition().x, 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, DisabledAnimatorsHoldStill) {
    loadText(single(R"({"type": "Animator", "states": [{"name": "S", "clip": "S"}],
        "clips": [{"name": "S", "length": 1, "curves": [{"target": "C.position.z", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}]})"));
    Animator& a = animator("P");
    frames(6);
    a.setEnabled(false);
    // Six frames have brought z to about 0.1. Holding still means exactly this value, hence the
    // exact comparison.
    float z = world->find("P/C")->localPosition().z;
    frames(6);
    EXPECT_EQ(world->find("P/C")->localPosition().z, z);
    a.setEnabled(true);  // enabling is an activation: from the start again
    frames(1);
    // Resuming from where it stopped would give about 7/60; one frame from the start gives 1/60.
    EXPECT_NEAR(world->find("P/C")->localPosition().z, 1.0f / 60, 1e-5f);
}

TEST_F(AnimatorTest, SpawnedCopiesAnimateThemselves) {
    loadText(R"({"objects": [{"name": "Banner", "active": false, "components": [{"type": "AnimProbe"},
        {"type": "Animator", "states": [{"name": "S", "clip": "S"}],
         "clips": [{"name": "S", "length": 0.1, "curves": [{"target": "Label.scale", "keys": [{"time": 0.1, "value": [3, 3, 3]}]}],
                    "events": [{"time": 0.1, "target": "Banner#AnimProbe", "handler": "AnimEnd"}]}]}],
        "children": [{"name": "Label"}]}]})");
    Object* original = world->find("Banner");
    // Curve and event targets must be resolved again for the copy. The event names
    // "Banner#AnimProbe" in both objects, but in the copy it has to reach the copy's own probe;
    // the checks on the source banner would catch a shared target.
    Object* copy = world->spawn(*original);
    copy->setActive(true);
    frames(10);
    EXPECT_EQ(copy->findChild("Label")->localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(copy->get<AnimProbe>()->calls, (std::vector<std::string>{"end"}));
    EXPECT_EQ(original->findChild("Label")->localScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(original->get<AnimProbe>()->calls.empty());
}

TEST_F(AnimatorTest, FaultyAnimatorsAreRefusedWithThePlace) {
    struct Case { const char* animator; const char* message; };
    // Each entry has one fault, and its message names the place down to the list index. Messages
    // are matched as substrings, so some entries give only the part after the place.
    const Case cases[] = {
        {R"("clips": [{"name": "A", "curves": [{"target": "Nope.scale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}])",
         "P#Animator.clips[0].curves[0].target: target \"Nope.scale\": no child \"Nope\" under \"P\""},
        {R"("clips": [{"name": "A", "curves": [{"target": "C#AnimProbe.nope", "keys": [{"time": 0, "value": 1}]}]}])",
         "P#Animator.clips[0].curves[0].target: target \"C#AnimProbe.nope\": AnimProbe has no field \"nope\""},
        {R"("clips": [{"name": "A", "curves": [{"target": "C.wobble", "keys": [{"time": 0, "value": 1}]}]}])",
         "target \"C.wobble\": unknown property \"wobble\""},
        {R"("clips": [{"name": "A", "curves": [{"target": "C.scale", "keys": [{"time": 0, "value": 1}]}]}])",
         "P#Animator.clips[0].curves[0].keys[0].value: expected [x, y, z], got 1"},
        {R"("clips": [{"name": "A", "curves": [{"target": "C#AnimProbe.tint.q", "keys": [{"time": 0, "value": 1}]}]}])",
         "no channel \"q\" (r, g, b, a)"},
        {R"("clips": [{"name": "A", "curves": [{"target": "C#AnimProbe.lit", "keys": [{"time": 0}]}]}])",
         "P#Animator.clips[0].curves[0].keys[0].value: a key needs a \"value\""},
        {R"("clips": [{"name": "A", "curves": [{"target": "C.active", "keys": [{"time": 0, "value": true, "ease": "bouncy"}]}]}])",
         "P#Animator.clips[0].curves[0].keys[0].ease: unknown easing \"bouncy\""},
        {R"("clips": [{"name": "A", "curves": [{"target": "C.position.x", "keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 2}]}]}])",
         "P#Animator.clips[0].curves[0].keys[1].time: keys go in time order"},
        {R"("clips": [{"name": "A", "length": 1, "events": [{"time": 2, "target": "P#AnimProbe", "handler": "AnimEnd"}]}])",
         "P#Animator.clips[0].events[0].time: expected a time from 0 to the clip's end"},
        {R"("clips": [{"name": "A", "events": [{"time": 0, "target": "P#AnimProbe", "handler": "Nope"}]}])",
         "P#Animator.clips[0].events[0]: \"P#AnimProbe\" has no handler \"Nope\""},
        {R"("clips": [{"name": "A", "events": [{"time": 0, "handler": "AnimEnd"}]}])",
         "P#Animator.clips[0].events[0]: a binding needs \"target\" and \"handler\" strings"},
        {R"("states": [{"name": "S", "speeed": 2}])", "P#Animator.states[0]: unknown key \"speeed\""},
        {R"("states": [{"name": "S", "clip": "Gone"}])", "P#Animator.states[0].clip: no clip \"Gone\" (clips: none)"},
        {R"("states": [{"name": "S"}], "transitions": [{"to": "Gone", "when": ["X"]}])", "P#Animator.transitions[0].to: no state \"Gone\" (states: S)"},
        {R"("parameters": [{"name": "RingUnlock"}], "states": [{"name": "S"}], "transitions": [{"to": "S", "when": ["!RingUnlok"]}])",
         "P#Animator.transitions[0].when[0]: no parameter \"RingUnlok\""},
        {R"("states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S"}])",
         "P#Animator.transitions[0]: needs a condition (\"when\") or an exit time"},
        {R"("entry": "Idle", "states": [{"name": "S"}])", "P#Animator.entry: no state \"Idle\" (states: S)"},
        {R"("updateMode": "paused")", "P#Animator.updateMode: expected \"normal\" or \"unscaledTime\", got \"paused\""},
        {R"("states": {"name": "S"})", "P#Animator.states: expected a list"},
    };
    // Loaded first, so that every refused load has a scene it could damage.
    loadText(R"({"objects": [{"name": "Keep"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animator);
        // Declared inside the loop so that the message of one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(SceneLoader::loadText(*world, "bad.json", single(std::string(R"({"type": "Animator", )") + c.animator + "}"), error));
        EXPECT_NE(error.find("scene: bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(world->find("Keep"), nullptr);  // the scene in place stays
    }
}

TEST_F(AnimatorTest, CodeBuiltAnimatorsReportFaultsOnceAndPlayTheRest) {
    // Without scene text there is no load to refuse, so a fault goes to the log and the rest of
    // the clip is still used.
    Object* o = world->createObject("Coded");
    auto* a = o->add<Animator>();
    AnimClip clip;
    clip.name = "Grow";
    clip.length = 1;
    AnimCurve good{"scale", {{0, {}, "linear"}, {1, {}, "linear"}}};
    // The curves are built with empty key values, so the kind has to be set by hand to match the
    // three-part scale they drive.
    good.keys[0].value.kind = good.keys[1].value.kind = FieldKind::Vec3;
    good.keys[1].value.v = {2, 2, 2};
    AnimCurve bad{"Missing.position", {{0, {}, "linear"}}};
    // The faulty curve comes first, which shows that the ones after it are still bound.
    clip.curves = {bad, good};
    a->clips = {clip};
    a->states = {{"Grow", "Grow", 1, false}};
    // Has to come after clips and states are filled in, since the animator was added to the object
    // while both were empty.
    a->rebuild();
    frames(60);
    EXPECT_NEAR(o->localScale().x, 2, 1e-3f);
    EXPECT_TRUE(Log::contains("anim: Coded#Animator.clips[0].curves[0].target: target \"Missing.position\": no child"));
    EXPECT_EQ(a->currentState(), "Grow");
}

TEST_F(AnimatorTest, DestroyedTargetsAreSkippedWithOneLine) {
    loadText(single(R"({"type": "Animator", "states": [{"name": "S", "clip": "S", "loop": true}],
        "clips": [{"name": "S", "length": 1, "curves": [
          {"target": "C.position.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
          {"target": "position.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}]})"));
    frames(3);
    // The curve is already bound and playing, so the lost target is met during an update and not
    // while loading.
    world->find("P/C")->destroy();
    frames(30);
    EXPECT_NEAR(world->find("P")->localPosition().y, 33.0f / 60, 1e-4f);  // the other curve plays on
    const auto tail = Log::tail();
    // 30 frames ran after the target was gone, so a line for each update would give a count far
    // above 1.
    EXPECT_EQ(std::count_if(tail.begin(), tail.end(), [](const std::string& l) { return l.find("target was destroyed") != std::string::npos; }), 1);
}
