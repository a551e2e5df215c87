// Turning an animator's designer values into its working form. The same walk checks a scene's
// animator when it loads (stopping at the first fault) and builds the runtime at activation
// (leaving faulty items out, one log line each).

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/anim/Animator.h"
#include "platform/anim/detail/AnimatorRuntime.h"
#include "platform/core/Object.h"

namespace detail {
namespace {

// Each piece starts with its own dot, so places chain by plain concatenation: `at("clips", 0)` +
// `at("curves", 1)` + ".target" reads ".clips[0].curves[1].target".
std::string at(const char* list, size_t i) { return std::string(".") + list + "[" + std::to_string(i) + "]"; }
std::string quoted(const std::string& s) { return "\"" + s + "\""; }
std::string seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", static_cast<double>(s));
    return buf;
}
bool finite(float f) { return std::isfinite(f); }

// Lists what a message can offer as valid choices. It reads the runtime's lists, so items already
// left out as faulty are not offered.
template <class T>
std::string namesOf(const std::vector<T>& items) {
    std::string out;
    for (const T& i : items) out += (out.empty() ? "" : ", ") + i.name;
    return out.empty() ? "none" : out;
}

/// A clip's keys and events, checked and added to `rt`. Returns false when told to stop.
bool buildClip(Object& owner, const AnimClip& c, const std::string& place, AnimatorRuntime& rt, const AnimFault& fault) {
    // The clip is assembled locally and appended last, once its track and event ranges are known.
    // With a bad length, the answer of `fault` is passed straight back: true means this clip is
    // skipped and the build goes on.
    AnimClipRt clip;
    clip.name = c.name;
    if (!finite(c.length) || c.length < 0) return fault(place + ".length", "expected 0 or more seconds");
    // A length of 0 means "as long as the content": keys up to 1.5 s and an event at 2 s give a
    // length of 2. A NaN time never wins the comparison and negative ones stay below the starting
    // 0; both are reported further down.
    float span = 0;
    for (const AnimCurve& cv : c.curves)
        for (const AnimKey& k : cv.keys) span = std::max(span, k.time);
    for (const AnimEvent& e : c.events) span = std::max(span, e.time);
    clip.length = c.length > 0 ? c.length : span;

    // Tracks of all clips share one vector, and a clip owns the run from `track0` on. Nothing else
    // may append tracks until `trackCount` is taken.
    clip.track0 = static_cast<uint32_t>(rt.tracks.size());
    for (size_t j = 0; j < c.curves.size(); ++j) {
        const AnimCurve& cv = c.curves[j];
        const std::string cp = place + at("curves", j);
        AnimTrack track;
        track.curve = static_cast<uint32_t>(j);
        std::string err;
        // Binding comes before the keys because it settles the target's shape, which decides how
        // each key value is converted.
        if (!bindTarget(owner, cv.target, track.target, err)) {
            if (!fault(cp + ".target", err)) return false;
            continue;
        }
        if (cv.keys.empty()) {
            if (!fault(cp + ".keys", "a curve needs at least one key")) return false;
            continue;
        }
        // Remembered so that a curve with a bad key can take back the keys it has already added.
        const size_t firstKey = rt.keys.size();
        std::string where;
        // A non-empty `where` marks a fault and ends the loop, so one curve reports at most its
        // first bad key.
        for (size_t k = 0; k < cv.keys.size() && where.empty(); ++k) {
            const AnimKey& key = cv.keys[k];
            const std::string kp = cp + at("keys", k);
            AnimKeyRt out;
            out.time = key.time;
            // The finite test must come first: comparisons with NaN are false, so a NaN time would
            // slip through the order and end checks. Equal times pass, so keys at 0, 1, 1 are
            // accepted.
            if (!finite(key.time) || key.time < 0) where = kp + ".time", err = "expected 0 or more seconds";
            else if (k > 0 && key.time < cv.keys[k - 1].time) where = kp + ".time", err = "keys go in time order; this one comes before the key above it";
            else if (key.time > clip.length) where = kp + ".time", err = "lies past the clip's end (" + seconds(clip.length) + ")";
            else if (!keyValue(track.target.shape, key.value, out.v, err)) where = kp + ".value";
            else if (!easingFromName(key.ease, out.ease))
                where = kp + ".ease", err = "unknown easing " + quoted(key.ease) + " (" + std::string(easingNames()) + ")";
            // Flags cannot be blended, so they step whatever easing was written. This comes after
            // the name check, so a misspelt easing on a flag curve is still reported.
            if (track.target.shape == KeyShape::Flag) out.ease = Easing::Step;
            if (where.empty()) rt.keys.push_back(out);
        }
        if (!where.empty()) {
            rt.keys.resize(firstKey);
            if (!fault(where, err)) return false;
            continue;
        }
        // Getting here means every key passed, so the designer's key count is also the number
        // stored.
        track.key0 = static_cast<uint32_t>(firstKey);
        track.keyCount = static_cast<uint32_t>(cv.keys.size());
        rt.tracks.push_back(std::move(track));
    }
    clip.trackCount = static_cast<uint32_t>(rt.tracks.size()) - clip.track0;

    clip.event0 = static_cast<uint32_t>(rt.events.size());
    for (size_t j = 0; j < c.events.size(); ++j) {
        const AnimEvent& e = c.events[j];
        if (!finite(e.time) || e.time < 0 || e.time > clip.length) {
            if (!fault(place + at("events", j) + ".time", "expected a time from 0 to the clip's end (" + seconds(clip.length) + ")"))
                return false;
            continue;
        }
        // Each binding becomes an entry of its own: an event at 0.5 s with three bindings adds
        // three entries at 0.5, and one without bindings adds none. `eventCount` therefore counts
        // bindings.
        for (const EventBinding& b : e.call.bindings) rt.events.push_back({e.time, b});
    }
    clip.eventCount = static_cast<uint32_t>(rt.events.size()) - clip.event0;
    // Only this clip's entries are sorted; they are the tail of the shared vector, so earlier
    // clips' ranges stay valid. The stable sort keeps entries with equal times in the order they
    // were written.
    std::stable_sort(rt.events.begin() + clip.event0, rt.events.end(),
                     [](const AnimEventRt& a, const AnimEventRt& b) { return a.time < b.time; });
    rt.clips.push_back(std::move(clip));
    return true;
}

}  // namespace

// Returns the first match or -1. During the build the list holds only the items accepted so far,
// which is what lets the same lookup detect duplicates.
int AnimatorRuntime::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}
int AnimatorRuntime::findClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}
int AnimatorRuntime::findParam(std::string_view name) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return static_cast<int>(i);
    return -1;
}

// The order of the passes matters: states look up clips, and transitions look up states and
// parameters, so each list must be complete before the next pass turns names into indices. When
// `fault` asks to stop, `rt` is left partly filled.
bool buildRuntime(const Animator& a, AnimatorRuntime& rt, const AnimFault& fault) {
    rt.params.clear();
    rt.states.clear();
    rt.transitions.clear();
    rt.conds.clear();
    rt.clips.clear();
    rt.tracks.clear();
    rt.keys.clear();
    rt.events.clear();
    rt.entry = rt.current = -1;
    // Raised before any check can end the build, so even a stopped build counts as a change.
    ++rt.epoch;
    Object& owner = a.object();

    // `fault` is called only for an unknown mode, and the function returns only if the answer is
    // to stop; otherwise the build carries on.
    if (a.updateMode != "normal" && a.updateMode != "unscaledTime" &&
        !fault(".updateMode", "expected \"normal\" or \"unscaledTime\", got " + quoted(a.updateMode)))
        return false;

    for (size_t i = 0; i < a.parameters.size(); ++i) {
        const AnimParameter& p = a.parameters[i];
        // The first declaration of a name wins and later ones are dropped. A duplicate's message
        // gets the name in front, as in "\"jump\" is declared twice".
        const char* bad = p.name.empty() ? "a parameter needs a name" : rt.findParam(p.name) >= 0 ? "is declared twice" : nullptr;
        if (bad) {
            if (!fault(at("parameters", i) + ".name", p.name.empty() ? bad : quoted(p.name) + " " + bad)) return false;
            continue;
        }
        // The designer value goes in twice, as the current value and as the default.
        rt.params.push_back({p.name, p.value, p.value, p.trigger, true});
    }

    for (size_t i = 0; i < a.clips.size(); ++i) {
        const AnimClip& c = a.clips[i];
        const std::string place = at("clips", i);
        // Only clips already accepted count as duplicates: if the first "walk" was dropped for a
        // bad length, a second "walk" is taken.
        if (c.name.empty() || rt.findClip(c.name) >= 0) {
            if (!fault(place + ".name", c.name.empty() ? "a clip needs a name" : quoted(c.name) + " is used twice")) return false;
            continue;
        }
        if (!buildClip(owner, c, place, rt, fault)) return false;
    }

    for (size_t i = 0; i < a.states.size(); ++i) {
        const AnimState& s = a.states[i];
        const std::string place = at("states", i);
        std::string bad;
        std::string where = ".name";
        // Stays -1 for a state that names no clip, which is allowed. A named clip is looked up
        // inside the condition below, so one that was itself left out is a fault here too.
        int clip = -1;
        if (s.name.empty()) bad = "a state needs a name";
        else if (rt.findState(s.name) >= 0) bad = quoted(s.name) + " is used twice";
        else if (!s.clip.empty() && (clip = rt.findClip(s.clip)) < 0)
            where = ".clip", bad = "no clip " + quoted(s.clip) + " (clips: " + namesOf(rt.clips) + ")";
        else if (!finite(s.speed) || s.speed < 0) where = ".speed", bad = "expected 0 or more";
        if (!bad.empty()) {
            if (!fault(place + where, bad)) return false;
            continue;
        }
        rt.states.push_back({s.name, clip, s.speed, s.loop});
    }

    // An unknown entry name is reported, but going on leaves -1, which the fallback below turns
    // into the first state. With no states at all the entry remains -1.
    if (!a.entry.empty()) {
        rt.entry = rt.findState(a.entry);
        if (rt.entry < 0 && !fault(".entry", "no state " + quoted(a.entry) + " (states: " + namesOf(rt.states) + ")")) return false;
    }
    if (rt.entry < 0 && !rt.states.empty()) rt.entry = 0;

    for (size_t i = 0; i < a.transitions.size(); ++i) {
        const AnimTransition& t = a.transitions[i];
        const std::string place = at("transitions", i);
        AnimTransitionRt out;
        out.exitTime = t.exitTime;
        // Conditions go straight into the shared vector while being checked; this start index
        // serves both as the range's beginning and as the point to roll back to.
        out.cond0 = static_cast<uint32_t>(rt.conds.size());
        std::string where, bad;
        if (!t.from.empty() && (out.from = rt.findState(t.from)) < 0)
            where = ".from", bad = "no state " + quoted(t.from) + " (states: " + namesOf(rt.states) + "; leave it out for any state)";
        else if ((out.to = rt.findState(t.to)) < 0)
            where = ".to", bad = "no state " + quoted(t.to) + " (states: " + namesOf(rt.states) + ")";
        else if (!finite(t.exitTime)) where = ".exitTime", bad = "expected a number";
        else if (t.when.empty() && t.exitTime < 0) bad = "needs a condition (\"when\") or an exit time";
        // Skipped if the checks above found a fault. A leading '!' asks for false: "!grounded"
        // looks up "grounded" and stores the value false.
        for (size_t k = 0; bad.empty() && k < t.when.size(); ++k) {
            std::string_view name = t.when[k];
            bool value = true;
            if (name.starts_with('!')) name.remove_prefix(1), value = false;
            int p = rt.findParam(name);
            if (p < 0) {
                where = ".when[" + std::to_string(k) + "]";
                bad = "no parameter " + quoted(std::string(name)) + " (declare it in \"parameters\"; declared: " + namesOf(rt.params) + ")";
            } else {
                rt.conds.push_back({static_cast<uint32_t>(p), value});
            }
        }
        // `where` is empty when a transition has neither condition nor exit time, so that fault
        // points at the transition itself, such as ".transitions[2]".
        if (!bad.empty()) {
            rt.conds.resize(out.cond0);
            if (!fault(place + where, bad)) return false;
            continue;
        }
        out.condCount = static_cast<uint32_t>(rt.conds.size()) - out.cond0;
        rt.transitions.push_back(out);
    }
    return true;
}

}  // namespace detail
