#pragma once
// Animators: named boolean parameters choose states; states play clips; clips key, over seconds,
// the transforms, active flags and registered fields of the animator's object and its children,
// and fire animation events that call handlers bound in the scene.
//
//   Scene-file shapes ....... AnimParameter, AnimState, AnimTransition, AnimKey, AnimCurve, AnimEvent, AnimClip
//   Animator ................ designer values, parameters, playback, queries
//
// A scene writes an animator as one component:
//
//   {"type": "Animator", "entry": "Idle", "updateMode": "unscaledTime",
//    "parameters": [{"name": "RingUnlock"}],
//    "states": [{"name": "Idle"}, {"name": "Show", "clip": "Pop"}],
//    "transitions": [{"from": "Idle", "to": "Show", "when": ["RingUnlock"]},
//                    {"to": "Idle", "when": ["!RingUnlock"]}],
//    "clips": [{"name": "Pop", "length": 1.5,
//               "curves": [{"target": "Title.scale", "keys": [{"time": 0, "value": [0, 0, 0], "ease": "backOut"},
//                                                             {"time": 0.4, "value": [1, 1, 1]}]},
//                          {"target": "Title#Text.color.a", "keys": [{"time": 0, "value": 0}, {"time": 0.4, "value": 1}]}],
//               "events": [{"time": 1.5, "target": "Canvas/Panel#BBAchiv", "handler": "AnimEnd"}]}]}
//
// Activation (the first and every later one, or enabling the component) starts the entry state
// from its beginning with every parameter at its declared default: a banner shown again plays
// again. So code that shows an object and drives its animator sets parameters after showing it.

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Event.h"
#include "platform/content/Registry.h"
#include "platform/core/Component.h"

// --- Scene-file shapes ------------------------------------------------------------------------

/// A named boolean. A trigger is lowered again by the transition that it lets through.
struct AnimParameter {
    std::string name;
    bool value = false;  ///< the default, taken at every activation
    bool trigger = false;
    static RecordMembers<AnimParameter> describe();
};

/// A state plays one clip (or none: a resting state) at a speed, once or looping.
struct AnimState {
    std::string name;
    std::string clip;  ///< a name from the animator's `clips`; empty = no clip
    float speed = 1;   ///< 0 or more; 2 plays twice as fast
    bool loop = false;
    static RecordMembers<AnimState> describe();
};

/// A move to `to` once every condition holds and, with an exit time, the clip has played that far.
/// Conditions are parameter names ("RingUnlock" = true) or negated ("!RingUnlock" = false).
struct AnimTransition {
    std::string from;  ///< a state, or empty for "from any state" (never into the state already playing)
    std::string to;
    std::vector<std::string> when;
    float exitTime = -1;  ///< normalized clip time (1 = the end of the first play); negative = none
    static RecordMembers<AnimTransition> describe();
};

/// A key of a curve: at `time` seconds the target has `value`; `ease` shapes the way to the next key.
/// Values: a number (a float field or one channel), true/false (active flags and bool fields: always
/// step), [x, y, z] (position, rotation as Euler degrees, scale, Vec3 fields), a colour ([r, g, b, a] or "#RRGGBBAA").
struct AnimKey {
    float time = 0;
    FieldValue value = unset();
    std::string ease = "linear";  ///< see Easing.h for the names
    static RecordMembers<AnimKey> describe();
    /// A value the file did not give (kind Any).
    static FieldValue unset() {
        FieldValue v;
        v.kind = FieldKind::Any;
        return v;
    }
};

/// What a curve drives, relative to the animator's object ("" is the object itself):
///   "position" | "rotation" | "scale" | "active", after an optional "Child/Path.", e.g. "Title.scale";
///   one channel of a vector: "Title.position.y";
///   a registered field: "Title#Text.color", one channel of it: "Title#Image.color.a" (r g b a / x y z).
/// Transform values are local (relative to the parent).
struct AnimCurve {
    std::string target;
    std::vector<AnimKey> keys;  ///< in time order
    static RecordMembers<AnimCurve> describe();
};

/// At `time` seconds into the clip, call a handler: {"time": 1.5, "target": "Path#Class", "handler": "Name", "arg": ...}.
/// It fires once each time the playhead passes it (once per loop; a long frame that jumps past several
/// fires each once, in time order).
struct AnimEvent {
    float time = 0;
    Event call;
    static RecordMembers<AnimEvent> describe();
};

struct AnimClip {
    std::string name;
    float length = 0;  ///< seconds; 0 = up to the last key or event
    std::vector<AnimCurve> curves;
    std::vector<AnimEvent> events;
    static RecordMembers<AnimClip> describe();
};

namespace detail {
struct AnimatorRuntime;
}

// --- Animator ---------------------------------------------------------------------------------

class Animator : public Component {
public:
    // Designer values, in declaration order; scene files name them like this.
    std::string entry;                  ///< the state activation starts; empty = the first of `states`
    std::string updateMode = "normal";  ///< "normal" (scaled frame time) or "unscaledTime" (plays while paused)
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::vector<AnimClip> clips;

    Animator();
    ~Animator() override;

    // --- Parameters ---
    /// Sets a parameter; an undeclared name is kept too (for getBool) but no transition reads it.
    void setBool(const std::string& name, bool value);
    /// The parameter's value; false for one never declared or set.
    bool getBool(const std::string& name) const;
    /// Raises a trigger (a parameter lowered again by the transition it lets through).
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);

    // --- Playback ---
    /// Starts `state` from its beginning now (also the one playing). Unknown: logs once, returns false.
    bool play(const std::string& state);
    /// Takes at most one transition, then advances the playhead by `dt` seconds times the state's
    /// speed, fires the events it passes and writes the clip's values. The AnimationSystem calls it
    /// every frame with the frame time the update mode picks; does nothing while inactive or disabled.
    void update(float dt);
    /// Re-reads the designer values after code changed them and starts the entry state again.
    void rebuild();

    // --- Queries ---
    /// The state playing; empty when the animator has no states.
    const std::string& currentState() const;
    bool isPlaying(const std::string& state) const { return currentState() == state; }
    /// Clip time over clip length: 0 at the start, 1 at the end; grows past 1 with each loop.
    /// A state without a clip (or of length 0) reads 1 once it has been updated.
    float normalizedTime() const;
    /// Seconds into the current pass of the clip.
    float stateTime() const;
    bool unscaledTime() const { return updateMode == "unscaledTime"; }

    void onCreate() override;
    void onActivate() override;

    /// The loader's check of a scene's animator: states, transitions, parameters, clips, curve targets.
    bool validate(std::string& place, std::string& err) const;

private:
    friend class AnimationSystem;
    void ensureStarted();
    static std::vector<Animator*>& live();

    std::unique_ptr<detail::AnimatorRuntime> m_rt;
    bool m_startPending = true;
};
