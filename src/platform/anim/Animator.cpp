#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/detail/AnimatorRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

using detail::AnimatorRuntime;

namespace {
// A looping clip far shorter than a frame could otherwise call its events hundreds of times.
constexpr uint32_t kMaxPassesPerUpdate = 64;

std::string where(const Animator& a) { return "anim: " + a.object().path() + "#Animator"; }

void enter(AnimatorRuntime& rt, int state) {
    rt.current = state;
    rt.time = 0;
    rt.loops = 0;
    rt.fresh = true;
    rt.posed = false;
    ++rt.epoch;
}

float normalized(const AnimatorRuntime& rt) {
    if (rt.current < 0) return 0;
    const int clip = rt.states[static_cast<size_t>(rt.current)].clip;
    const float length = clip >= 0 ? rt.clips[static_cast<size_t>(clip)].length : 0;
    if (length <= 0) return rt.fresh ? 0.0f : 1.0f;
    return static_cast<float>(rt.loops) + rt.time / length;
}

/// Any-state transitions first, then the playing state's own, each list in scene order; at most one.
void takeTransition(AnimatorRuntime& rt) {
    const float nt = normalized(rt);
    auto holds = [&](const detail::AnimTransitionRt& t) {
        if (t.exitTime >= 0 && nt < t.exitTime) return false;
        for (uint32_t i = t.cond0; i < t.cond0 + t.condCount; ++i)
            if (rt.params[rt.conds[i].param].value != rt.conds[i].value) return false;
        return true;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const detail::AnimTransitionRt& t : rt.transitions) {
            const bool candidate = pass == 0 ? (t.from < 0 && t.to != rt.current) : t.from == rt.current;
            if (!candidate || !holds(t)) continue;
            for (uint32_t i = t.cond0; i < t.cond0 + t.condCount; ++i) {
                detail::AnimParamRt& p = rt.params[rt.conds[i].param];
                if (p.trigger && rt.conds[i].value) p.value = false;
            }
            enter(rt, t.to);
            return;
        }
    }
}

/// Fires the clip's events in [from, to] (from excluded unless `withFrom`). False when a handler
/// stopped, restarted or rebuilt the animator: the caller then touches nothing more.
bool fireEvents(Animator& a, AnimatorRuntime& rt, const detail::AnimClipRt& clip, float from, float to, bool withFrom) {
    const uint32_t epoch = rt.epoch;
    const uint32_t end = clip.event0 + clip.eventCount;
    for (uint32_t i = clip.event0; i < end; ++i) {
        const detail::AnimEventRt& e = rt.events[i];
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !withFrom)) continue;
        // Copies: the handler may rebuild this animator, which replaces `rt.events`.
        const Ref<Component> target = e.binding.target;
        const HandlerInfo* handler = e.binding.handler;
        const EventArg arg = e.binding.arg;
        if (Component* c = target.get(); c && handler) handler->call(*c, arg);
        if (rt.epoch != epoch || !a.isActiveAndEnabled() || a.destroyed()) return false;
    }
    return true;
}

void writePose(Animator& a, AnimatorRuntime& rt, const detail::AnimClipRt& clip) {
    const uint32_t epoch = rt.epoch;
    float v[4];
    for (uint32_t i = clip.track0; i < clip.track0 + clip.trackCount; ++i) {
        detail::AnimTrack& t = rt.tracks[i];
        if (t.gone) continue;
        detail::sampleKeys(&rt.keys[t.key0], t.keyCount, rt.time, v);
        if (!detail::writeTarget(t.target, v)) {
            t.gone = true;
            Log::line(where(a) + ": clip \"" + clip.name + "\" curve " + std::to_string(t.curve) +
                      ": its target was destroyed; the curve is skipped");
        }
        // Showing or hiding an object runs hooks, and a hook may restart this animator.
        if (rt.epoch != epoch) return;
    }
    rt.posed = true;
}

/// Moves the playhead, writes the pose at its new place, then fires the events it passed, pass by
/// pass for a looping clip (an update may span several passes).
void advance(Animator& a, AnimatorRuntime& rt, float dt) {
    const detail::AnimStateRt& state = rt.states[static_cast<size_t>(rt.current)];
    if (state.clip < 0) {
        rt.fresh = false;
        return;
    }
    const detail::AnimClipRt& clip = rt.clips[static_cast<size_t>(state.clip)];
    const float length = clip.length;
    const float step = std::max(0.0f, dt) * state.speed;
    const float from = rt.time;
    const bool withFrom = rt.fresh;
    const bool moved = rt.fresh || step > 0;
    rt.fresh = false;

    uint32_t passes = 0;  // pass ends crossed in this update
    if (state.loop && length > 0) {
        const float total = from + step;
        passes = static_cast<uint32_t>(std::floor(total / length));
        rt.time = std::max(0.0f, total - static_cast<float>(passes) * length);
        if (rt.time >= length) rt.time -= length, ++passes;  // rounding at a pass end
        rt.loops += passes;
    } else {
        rt.time = std::min(from + step, length);
    }

    const uint32_t epoch = rt.epoch;
    if (moved || !rt.posed) writePose(a, rt, clip);
    // A curve may have hidden the animator's own object: then, as for any hook, nothing more runs.
    if (rt.epoch != epoch || clip.eventCount == 0 || !a.isActiveAndEnabled() || a.destroyed()) return;

    if (passes > kMaxPassesPerUpdate) {
        Log::once(where(a) + ": clip \"" + clip.name + "\" loops " + std::to_string(passes) +
                  " times in one update; the events of the passes past " + std::to_string(kMaxPassesPerUpdate) + " are dropped");
        passes = kMaxPassesPerUpdate;
    }
    const float end = rt.time;  // a handler may restart the state; the windows stay as they were
    for (uint32_t p = 0; p <= passes; ++p) {
        const float lo = p == 0 ? from : 0.0f;
        const float hi = p == passes ? end : length;
        if (!fireEvents(a, rt, clip, lo, hi, p == 0 ? withFrom : true)) return;
    }
}
}  // namespace

// --- Records as scene files write them --------------------------------------------------------

RecordMembers<AnimParameter> AnimParameter::describe() {
    return {member("name", &AnimParameter::name), member("value", &AnimParameter::value), member("trigger", &AnimParameter::trigger)};
}
RecordMembers<AnimState> AnimState::describe() {
    return {member("name", &AnimState::name), member("clip", &AnimState::clip), member("speed", &AnimState::speed),
            member("loop", &AnimState::loop)};
}
RecordMembers<AnimTransition> AnimTransition::describe() {
    return {member("from", &AnimTransition::from), member("to", &AnimTransition::to), member("when", &AnimTransition::when),
            member("exitTime", &AnimTransition::exitTime)};
}
RecordMembers<AnimKey> AnimKey::describe() {
    return {member("time", &AnimKey::time), member("value", &AnimKey::value), member("ease", &AnimKey::ease)};
}
RecordMembers<AnimCurve> AnimCurve::describe() {
    return {member("target", &AnimCurve::target), member("keys", &AnimCurve::keys)};
}
RecordMembers<AnimEvent> AnimEvent::describe() {
    return {member("time", &AnimEvent::time), inlineBinding("call", &AnimEvent::call)};
}
RecordMembers<AnimClip> AnimClip::describe() {
    return {member("name", &AnimClip::name), member("length", &AnimClip::length), member("curves", &AnimClip::curves),
            member("events", &AnimClip::events)};
}

// --- Animator ---------------------------------------------------------------------------------

std::vector<Animator*>& Animator::live() {
    // Never freed: animators of a world that outlives static destruction still find it.
    static auto* all = new std::vector<Animator*>();
    return *all;
}

Animator::Animator() : m_rt(std::make_unique<AnimatorRuntime>()) {}

Animator::~Animator() {
    auto& all = live();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Listed from creation on (its object is set and shown by then); the system walks this list.
void Animator::onCreate() { live().push_back(this); }

void Animator::onActivate() {
    m_startPending = true;
    ++m_rt->epoch;  // an update in progress (this came from one of its handlers) stops
}

void Animator::ensureStarted() {
    if (!m_startPending || !isActiveAndEnabled()) return;
    m_startPending = false;
    const std::string prefix = where(*this);
    detail::buildRuntime(*this, *m_rt, [&prefix](const std::string& place, const std::string& err) {
        Log::once(prefix + place + ": " + err + "; left out");
        return true;
    });
    if (m_rt->entry >= 0) enter(*m_rt, m_rt->entry);
}

void Animator::rebuild() {
    m_startPending = true;
    ++m_rt->epoch;
    ensureStarted();
}

void Animator::setBool(const std::string& name, bool value) {
    ensureStarted();
    int i = m_rt->findParam(name);
    if (i >= 0) m_rt->params[static_cast<size_t>(i)].value = value;
    else m_rt->params.push_back({name, value, false, false, false});
}

bool Animator::getBool(const std::string& name) const {
    // Before the pending start the runtime still holds the last activation's values.
    if (!(m_startPending && isActiveAndEnabled()))
        if (int i = m_rt->findParam(name); i >= 0) return m_rt->params[static_cast<size_t>(i)].value;
    for (const AnimParameter& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

void Animator::setTrigger(const std::string& name) { setBool(name, true); }
void Animator::resetTrigger(const std::string& name) { setBool(name, false); }

bool Animator::play(const std::string& state) {
    if (!isActiveAndEnabled()) {
        Log::once(where(*this) + " is not active; play(\"" + state + "\") was ignored (show the object first)");
        return false;
    }
    ensureStarted();
    int i = m_rt->findState(state);
    if (i < 0) {
        Log::once(where(*this) + ": no state \"" + state + "\"; play() was ignored");
        return false;
    }
    enter(*m_rt, i);
    return true;
}

void Animator::update(float dt) {
    if (!isActiveAndEnabled() || destroyed()) return;
    ensureStarted();
    if (m_rt->current < 0) return;
    takeTransition(*m_rt);
    advance(*this, *m_rt, dt);
}

const std::string& Animator::currentState() const {
    static const std::string none;
    const int s = m_startPending && isActiveAndEnabled() ? -1 : m_rt->current;
    if (s >= 0) return m_rt->states[static_cast<size_t>(s)].name;
    if (m_startPending && isActiveAndEnabled()) {
        // The entry state it is about to start.
        if (!entry.empty()) return entry;
        if (!states.empty()) return states.front().name;
    }
    return none;
}

float Animator::normalizedTime() const { return m_startPending && isActiveAndEnabled() ? 0.0f : normalized(*m_rt); }

float Animator::stateTime() const { return m_startPending && isActiveAndEnabled() ? 0.0f : m_rt->time; }

bool Animator::validate(std::string& place, std::string& err) const {
    AnimatorRuntime scratch;
    return detail::buildRuntime(*this, scratch, [&](const std::string& p, const std::string& e) {
        place = p;
        err = e;
        return false;
    });
}

REGISTER_COMPONENT(Animator, field("entry", &Animator::entry), field("updateMode", &Animator::updateMode),
                   field("parameters", &Animator::parameters), field("states", &Animator::states),
                   field("transitions", &Animator::transitions), field("clips", &Animator::clips),
                   validator(&Animator::validate));
