// Curve targets: parsing "Child/Path.scale" and "Child/Path#Class.field.a", binding them to the
// object or registered field they drive, sampling keys and writing the sampled value.

#include <algorithm>
#include <cmath>

#include "platform/anim/detail/AnimatorRuntime.h"
#include "platform/core/Object.h"

namespace detail {
namespace {

// Returns -1 for anything but one exact letter, the empty string included; callers test the sign
// to tell a channel from a name.
int vectorChannel(std::string_view c) { return c == "x" ? 0 : c == "y" ? 1 : c == "z" ? 2 : -1; }
int colourChannel(std::string_view c) { return c == "r" ? 0 : c == "g" ? 1 : c == "b" ? 2 : c == "a" ? 3 : -1; }

// Leaves `out` untouched when the name is none of the four.
bool transformProp(std::string_view name, AnimProp& out) {
    if (name == "position") out = AnimProp::Position;
    else if (name == "rotation") out = AnimProp::Rotation;
    else if (name == "scale") out = AnimProp::Scale;
    else if (name == "active") out = AnimProp::Active;
    else return false;
    return true;
}

// An index outside 0 to 2 falls through to z, so callers must check that the channel is not
// negative first.
float& at(Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
float& at(Color& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

std::string quoted(std::string_view s) { return std::string("\"").append(s).append("\""); }

// An empty path means the owner itself. `written` serves only the message, so an error quotes the
// whole target as the scene gives it.
bool findObject(Object& owner, std::string_view path, std::string_view written, Object*& out, std::string& err) {
    out = path.empty() ? &owner : owner.findChild(path);
    if (!out) err = "target " + quoted(written) + ": no child " + quoted(path) + " under " + quoted(owner.name);
    return out != nullptr;
}

// Splits at the '#', then at the dots after it: "Title#Text.color.a" gives path "Title", class
// "Text", field "color" and channel "a". On failure `out` may already be partly filled, so only
// the return value tells whether it can be used.
bool bindField(Object& owner, std::string_view written, size_t hash, AnimTarget& out, std::string& err) {
    std::string_view rest = written.substr(hash + 1);
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos) {
        err = "target " + quoted(written) + " names no field: write \"Path#Class.field\"";
        return false;
    }
    std::string_view cls = rest.substr(0, dot), fieldName = rest.substr(dot + 1), channel;
    // The channel is cut off first, because the next line shortens `fieldName` and drops that
    // part.
    if (size_t d = fieldName.find('.'); d != std::string_view::npos) {
        channel = fieldName.substr(d + 1);
        fieldName = fieldName.substr(0, d);
    }
    Object* o;
    if (!findObject(owner, written.substr(0, hash), written, o, err)) return false;
    const ComponentType* type = Registry::find(cls);
    if (!type) {
        err = "target " + quoted(written) + ": unknown component " + quoted(cls);
        return false;
    }
    Component* comp = nullptr;
    // With several matching components on the object, the first in its list is driven.
    for (auto& c : o->components())
        if (type->isA(c.get())) { comp = c.get(); break; }
    if (!comp) {
        err = "target " + quoted(written) + ": " + quoted(o->name) + " has no " + std::string(cls);
        return false;
    }
    const FieldInfo* f = type->field(fieldName);
    if (!f || f->isStatic) {
        err = "target " + quoted(written) + ": " + std::string(cls) + " has no field " + quoted(fieldName);
        return false;
    }
    out.prop = AnimProp::Field;
    out.object = o;
    // Held as a Ref apart from the object, since a component can go while its object stays;
    // writeTarget looks both up again at every write.
    out.component = Ref<Component>(comp);
    out.field = f;
    switch (f->kind) {
    case FieldKind::Float: out.shape = KeyShape::Number; break;
    case FieldKind::Bool: out.shape = KeyShape::Flag; break;
    // A rotation field takes the same three-number keys as a vector; writeTarget turns them from
    // Euler angles into a quaternion.
    case FieldKind::Vec3:
    case FieldKind::Quat: out.shape = KeyShape::Vector; break;
    case FieldKind::Color: out.shape = KeyShape::Colour; break;
    default:
        err = "target " + quoted(written) + ": curves drive number, true/false, vector and colour fields, not this one";
        return false;
    }
    // Only Vec3 and Color fields have channels. writeTarget relies on this: a channel on a field
    // that is not Vec3 is written as a colour's.
    if (!channel.empty()) {
        int ch = f->kind == FieldKind::Vec3 ? vectorChannel(channel) : f->kind == FieldKind::Color ? colourChannel(channel) : -1;
        if (ch < 0) {
            err = "target " + quoted(written) + ": no channel " + quoted(channel) +
                  (f->kind == FieldKind::Vec3 ? " (x, y, z)" : f->kind == FieldKind::Color ? " (r, g, b, a)" : " on this field");
            return false;
        }
        out.channel = ch;
        // One channel is keyed with plain numbers, whatever the shape of the whole field.
        out.shape = KeyShape::Number;
    }
    return true;
}

}  // namespace

// A '#' anywhere selects the field form; without one the target is a transform property or the
// active flag. `out` is reset first, so nothing of an earlier binding survives.
bool bindTarget(Object& owner, std::string_view written, AnimTarget& out, std::string& err) {
    out = AnimTarget{};
    if (size_t hash = written.find('#'); hash != std::string_view::npos) return bindField(owner, written, hash, out, err);

    // "[Path.]property[.channel]"; object names may hold dots, so the property is found from the end.
    std::string_view head = written, last = written;
    // Moves the last dotted part of `head` into `last`; with no dot left, `last` takes all of it
    // and `head` becomes empty, meaning the owner.
    auto splitLast = [&] {
        size_t d = head.rfind('.');
        last = d == std::string_view::npos ? head : head.substr(d + 1);
        head = d == std::string_view::npos ? std::string_view{} : head.substr(0, d);
    };
    splitLast();
    std::string_view channel;
    // "Title.position.y" first gives `last` "y" and `head` "Title.position"; the second split
    // leaves "position" and "Title", with "y" kept as the channel.
    if (vectorChannel(last) >= 0 && !head.empty()) {
        std::string_view keepHead = head, keepLast = last;
        splitLast();
        if (last == "position" || last == "rotation" || last == "scale") {
            channel = keepLast;
        } else {
            // The letter did not follow a vector property, so the split is undone and the error
            // below names the letter itself: "Title.active.x" reports "x".
            head = keepHead;
            last = keepLast;
        }
    }
    if (!transformProp(last, out.prop)) {
        err = "target " + quoted(written) + ": unknown property " + quoted(last) +
              " (position, rotation, scale, active, or \"Path#Class.field\")";
        return false;
    }
    Object* o;
    if (!findObject(owner, head, written, o, err)) return false;
    out.object = o;
    out.shape = out.prop == AnimProp::Active ? KeyShape::Flag : KeyShape::Vector;
    if (!channel.empty()) {
        out.channel = vectorChannel(channel);
        out.shape = KeyShape::Number;
    }
    return true;
}

// Packs a key into four floats whatever its shape, so sampling can blend all keys alike. Unused
// places keep the defaults 0, 0, 0, 1.
bool keyValue(KeyShape shape, const FieldValue& v, float out[4], std::string& err) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    if (v.kind == FieldKind::Any) {
        err = "a key needs a \"value\"";
        return false;
    }
    switch (shape) {
    case KeyShape::Number:
        // A value of the wrong kind leaves the switch for the shared message at the end.
        if (v.kind != FieldKind::Float) break;
        out[0] = static_cast<float>(v.f);
        return true;
    case KeyShape::Flag:
        if (v.kind != FieldKind::Bool) break;
        out[0] = v.b ? 1.0f : 0.0f;
        return true;
    case KeyShape::Vector:
        if (v.kind != FieldKind::Vec3) break;
        out[0] = v.v.x, out[1] = v.v.y, out[2] = v.v.z;
        return true;
    case KeyShape::Colour:
        if (v.kind == FieldKind::Vec3) {  // [r, g, b]: opaque
            out[0] = v.v.x, out[1] = v.v.y, out[2] = v.v.z;
            return true;
        }
        if (v.kind != FieldKind::Color) break;
        out[0] = v.c.r, out[1] = v.c.g, out[2] = v.c.b, out[3] = v.c.a;
        return true;
    }
    // Indexed by the number of the shape, so the order must match the KeyShape enum.
    static constexpr const char* kExpected[] = {"a number", "true or false", "[x, y, z]", "a colour [r, g, b, a] or \"#RRGGBBAA\""};
    err = std::string("expected ") + kExpected[static_cast<int>(shape)] + ", got " + Registry::format(v);
    return false;
}

// Needs at least one key, in time order. Before the first key and after the last, the nearest
// key's value holds.
void sampleKeys(const AnimKeyRt* k, uint32_t n, float t, float out[4]) {
    const AnimKeyRt* pick = nullptr;
    if (n == 1 || t <= k[0].time) pick = &k[0];
    else if (t >= k[n - 1].time) pick = &k[n - 1];
    if (pick) {
        std::copy(pick->v, pick->v + 4, out);
        return;
    }
    // The segment [a, b) holding t; equal times make an instant jump, never a division by zero.
    const AnimKeyRt* b = std::upper_bound(k, k + n, t, [](float x, const AnimKeyRt& key) { return x < key.time; });
    // `t` lies strictly between the first and last times here, so both neighbours exist. With keys
    // at 0, 0.4, 0.4 and 1, t = 0.4 picks the second 0.4 key as `a` and the key at 1 as `b`.
    const AnimKeyRt* a = b - 1;
    if (a->ease == Easing::Step) {
        std::copy(a->v, a->v + 4, out);
        return;
    }
    // Between keys at 0 and 0.4, t = 0.1 is a quarter of the way, so linear easing from 0 to 1
    // gives 0.25. An ease that returns more than 1 carries the value past `b`.
    float e = ease(a->ease, (t - a->time) / (b->time - a->time));
    for (int i = 0; i < 4; ++i) out[i] = a->v[i] + (b->v[i] - a->v[i]) * e;
}

// False means nothing was written; writePose then skips the curve from that point on, until the
// runtime is rebuilt.
bool writeTarget(const AnimTarget& t, const float v[4]) {
    Object* o = t.object.get();
    if (!o) return false;
    const Vec3 whole{v[0], v[1], v[2]};
    switch (t.prop) {
    case AnimProp::Position: {
        Vec3 p = whole;
        // A single channel arrives in v[0]. The current vector is read first so that the other two
        // axes keep their values.
        if (t.channel >= 0) { p = o->localPosition(); at(p, t.channel) = v[0]; }
        o->setLocalPosition(p);
        return true;
    }
    case AnimProp::Rotation: {
        Vec3 e = whole;
        if (t.channel >= 0) { e = o->localEulerAngles(); at(e, t.channel) = v[0]; }
        o->setLocalRotation(Quat::euler(e));
        return true;
    }
    case AnimProp::Scale: {
        Vec3 s = whole;
        if (t.channel >= 0) { s = o->localScale(); at(s, t.channel) = v[0]; }
        o->setLocalScale(s);
        return true;
    }
    // Flags are stored as 0 or 1, so one half separates them. Hooks may run inside this call, and
    // `o` is not used after it.
    case AnimProp::Active: o->setActive(v[0] >= 0.5f); return true;
    case AnimProp::Field: break;
    }
    Component* c = t.component.get();
    if (!c || !t.field) return false;
    FieldValue fv;
    if (t.channel >= 0) {
        // The whole field is read, changed in one channel and set back, so a curve on "color.a"
        // leaves r, g and b as they are.
        fv = t.field->get(c);
        if (fv.kind == FieldKind::Vec3) at(fv.v, t.channel) = v[0];
        else at(fv.c, t.channel) = v[0];
    } else {
        fv.kind = t.field->kind;
        switch (t.field->kind) {
        case FieldKind::Float: fv.f = v[0]; break;
        case FieldKind::Bool: fv.b = v[0] >= 0.5f; break;
        case FieldKind::Vec3: fv.v = whole; break;
        case FieldKind::Quat: fv.q = Quat::euler(whole); break;
        case FieldKind::Color: fv.c = {v[0], v[1], v[2], v[3]}; break;
        // bindField refuses all other kinds, so a target it has bound does not get here.
        default: return false;
        }
    }
    t.field->set(c, fv);
    return true;
}

}  // namespace detail
