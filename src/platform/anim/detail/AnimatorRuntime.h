#pragma once
// The animator's working form, built from its designer values at each activation: indices in
// place of names, keys as plain floats, curve targets bound to handles. Inside the anim room only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Easing.h"
#include "platform/content/Event.h"
#include "platform/content/Registry.h"
#include "platform/core/Ref.h"

class Animator;
class Object;

namespace detail {

enum class AnimProp : uint8_t { Position, Rotation, Scale, Active, Field };
/// What the keys of a curve hold: one number, a flag (always stepped), three numbers, a colour.
enum class KeyShape : uint8_t { Number, Flag, Vector, Colour };

/// A curve's target, bound to the object (and component) it drives.
struct AnimTarget {
    AnimProp prop = AnimProp::Position;
    int channel = -1;  ///< one component of a vector or colour; -1 = all of it
    KeyShape shape = KeyShape::Vector;
    ObjectRef object;
    Ref<Component> component;
    const FieldInfo* field = nullptr;
};

/// Binds "Child/Path.position.y" or "Child/Path#Class.field.a" (relative to `owner`). On a fault sets `err`.
bool bindTarget(Object& owner, std::string_view written, AnimTarget& out, std::string& err);
/// Converts a key's value for a target of `shape` into up to four floats.
bool keyValue(KeyShape shape, const FieldValue& v, float out[4], std::string& err);
/// Writes a sampled value; false when the target is gone.
bool writeTarget(const AnimTarget& t, const float v[4]);

struct AnimKeyRt {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
    Easing ease = Easing::Linear;
};
/// The value of keys [k, k + n) at time `t`: held before the first and after the last.
void sampleKeys(const AnimKeyRt* k, uint32_t n, float t, float out[4]);

struct AnimTrack {
    AnimTarget target;
    uint32_t key0 = 0, keyCount = 0;
    uint32_t curve = 0;  ///< index in the clip's designer curves, for messages
    bool gone = false;   ///< its target was destroyed; skipped until the next rebuild
};
struct AnimEventRt {
    float time = 0;
    EventBinding binding;
};
struct AnimClipRt {
    std::string name;
    float length = 0;
    uint32_t track0 = 0, trackCount = 0;
    uint32_t event0 = 0, eventCount = 0;  ///< sorted by time
};
struct AnimStateRt {
    std::string name;
    int clip = -1;
    float speed = 1;
    bool loop = false;
};
struct AnimParamRt {
    std::string name;
    bool value = false, def = false, trigger = false, declared = false;
};
struct AnimCondRt {
    uint32_t param = 0;
    bool value = true;
};
struct AnimTransitionRt {
    int from = -1;  ///< -1 = from any state
    int to = 0;
    uint32_t cond0 = 0, condCount = 0;
    float exitTime = -1;
};

struct AnimatorRuntime {
    std::vector<AnimParamRt> params;
    std::vector<AnimStateRt> states;
    std::vector<AnimTransitionRt> transitions;
    std::vector<AnimCondRt> conds;
    std::vector<AnimClipRt> clips;
    std::vector<AnimTrack> tracks;
    std::vector<AnimKeyRt> keys;
    std::vector<AnimEventRt> events;
    int entry = -1;

    // Playback.
    int current = -1;
    float time = 0;       ///< seconds into the current pass, 0..length
    uint32_t loops = 0;   ///< passes completed (looping states)
    bool fresh = true;    ///< the state was just entered: its time-0 events and first pose are due
    bool posed = false;   ///< the pose for `time` has been written
    /// Grows whenever the state is entered anew or the runtime is rebuilt; a handler called from
    /// inside an update that changes it stops that update.
    uint32_t epoch = 0;

    int findState(std::string_view name) const;
    int findClip(std::string_view name) const;
    int findParam(std::string_view name) const;
};

/// Called on a fault in the designer values with the place (".clips[0].curves[1].target") and the
/// message; returns whether to go on without the faulty item.
using AnimFault = std::function<bool(const std::string& place, const std::string& err)>;
/// Builds `rt` from `a`'s designer values; parameters start at their defaults. Returns false when
/// `fault` asked to stop.
bool buildRuntime(const Animator& a, AnimatorRuntime& rt, const AnimFault& fault);

}  // namespace detail
