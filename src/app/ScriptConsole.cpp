/*
 * Runs a text script against a World, one line at a time, until the input ends, a quit is read or
 * a command does not succeed. A line is split into words and goes to a built-in command or to one
 * registered in m_extra. Commands that act as the player change the world's Input or click a
 * component and then step one frame, so the game has run on it before the next line is read. The
 * helpers that resolve points and fields return false with the reason in m_message, and the
 * calling command passes that to fail, which adds the line number.
 */
#include "app/ScriptConsole.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/content/Registry.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Camera.h"
#include "platform/core/World.h"
#include "platform/sdk/SdkScreensSystem.h"
#include "platform/sdk/GamesSim.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/RectTransform.h"

namespace {
// Quotes mean nothing here: a quoted value with a space in it comes out as two words. Commands
// that need such a value whole go back to the raw line or join the words again. The casts to
// unsigned char are needed because isspace is undefined for negative char values.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

/// The rest of the line after the first `n` words, trimmed.
std::string restAfter(std::string_view line, size_t n) {
    // Works on the raw line, so blanks inside a value survive: two words into `set A.b "x  y"` the
    // result is `"x  y"` with both spaces. A line with fewer than n words gives an empty string.
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t end = line.size();
    while (end > i && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
    return std::string(line.substr(i, end - i));
}

// strtod needs a terminating zero, which a string_view does not promise, hence the copy. The whole
// text must be used up, and the finite test refuses "nan", "inf" and overflow such as "1e999". out
// is written even when the result is false.
bool number(std::string_view s, double& out) {
    if (s.empty()) return false;
    std::string tmp(s);
    char* end = nullptr;
    out = std::strtod(tmp.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Empty text, a leading '+', blanks, trailing characters and values beyond long long all fail.
// Callers narrow the range further before they cast.
bool integer(std::string_view s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

/// "1 2 3", "(1, 2, 3)", "[1,2,3]" -> numbers.
bool numberList(std::string_view text, std::vector<double>& out) {
    // Brackets and commas simply become blanks, so their pairing is not checked and "1,,2" gives
    // two numbers. Empty text succeeds with none, so the callers check the count.
    std::string cleaned;
    for (char c : text) cleaned += (c == '(' || c == ')' || c == '[' || c == ']' || c == ',') ? ' ' : c;
    for (const std::string& w : splitWords(cleaned)) {
        double d;
        if (!number(w, d)) return false;
        out.push_back(d);
    }
    return true;
}

/// `sdk ads ok|fail`, `sdk social ok|fail|cancel-login|cancel-share`: how the simulators answer from now on.
ScriptConsole::Status sdkAdsSocialCommand(const std::vector<std::string>& w, ScriptConsole& con) {
    // execute sends a line here only when its second word is "ads" or "social", so w[1] exists and
    // anything but "ads" is social.
    bool ads = w[1] == "ads";
    const char* usage = ads ? "usage: sdk ads ok|fail" : "usage: sdk social ok|fail|cancel-login|cancel-share";
    if (w.size() != 3) return con.fail(usage);
    auto* sdk = con.world().system<SdkScreensSystem>();
    if (!sdk) return con.fail("sdk: this run has no SDK simulators");
    if (!sdk->simulated()) return con.fail("sdk: the services are off (setting \"services\"), so nothing answers but \"not available\"");
    if (ads) {
        auto m = SdkScreensSystem::adsMode(w[2]);
        if (!m) return con.fail(usage);
        sdk->ads().setMode(*m);
    } else {
        auto m = SdkScreensSystem::socialMode(w[2]);
        if (!m) return con.fail(usage);
        sdk->social().setMode(*m);
    }
    return ScriptConsole::kOk;
}

// Strips one outer pair of quotes and leaves inner ones alone. The size test keeps a lone quote
// mark as it is, as it would otherwise count as both ends.
std::string unquote(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}
}  // namespace

// "sdk games ok|fail|signed-out" sets how the simulated game services answer from now on;
// "sdk games" alone tells how they stand.
static ScriptConsole::Status sdkGamesCommand(const std::vector<std::string>& args, ScriptConsole& c) {
    // args holds the words after the two-word name, so `sdk games fail` arrives as just "fail".
    GamesSim* sim = c.world().system<GamesSim>();
    if (!sim) return c.fail("sdk games: the game services are not simulated in this run");
    // The condition also does the work: setMode runs inside it, and only after the count has been
    // checked, so a line with too many words changes nothing. The status printed below therefore
    // shows the new mode.
    if (args.size() > 1 || (args.size() == 1 && !sim->setMode(args[0])))
        return c.fail("usage: sdk games [ok|fail|signed-out]");
    c.out() << "sdk games: " << (sim->available() ? GamesSim::modeWord(sim->mode()) : "off")
            << (sim->signedIn() ? ", signed in" : ", signed out") << ", " << sim->pendingCount() << " waiting"
            << (sim->screenShown().empty() ? "" : ", showing " + sim->screenShown()) << "\n";
    return ScriptConsole::kOk;
}

ScriptConsole::ScriptConsole(World& world, std::function<void()> stepFrame, std::ostream& out, std::ostream& err)
    : m_world(world), m_stepFrame(std::move(stepFrame)), m_out(out), m_err(err) {
    // The name has exactly one space, as in the key that execute builds from the first two words.
    addCommand("sdk games", sdkGamesCommand);
}

// Returns kBadCommand so that a command can report and end in one return statement. The line
// number comes from m_line, which execute sets before it does anything else.
ScriptConsole::Status ScriptConsole::fail(const std::string& message) {
    m_err << Log::clipped("script: line " + std::to_string(m_line) + ": " + message) << "\n";
    return kBadCommand;
}

// Blank and comment lines count too, so the numbers match the script as an editor shows it.
// Quitting turns into kOk, and other statuses are returned as they are. A failed expectation has
// already printed its own full line, so the "stopped at" line is added for bad commands alone.
int ScriptConsole::run(std::istream& in, std::string_view source) {
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        Status s = execute(line, n);
        if (s == kQuit) return kOk;
        if (s != kOk) {
            if (s == kBadCommand) m_err << "script: " << source << ": stopped at line " << n << "\n";
            return s;
        }
    }
    return kOk;
}

void ScriptConsole::step(int frames) {
    for (int i = 0; i < frames; ++i) m_stepFrame();
}

ScriptConsole::Status ScriptConsole::execute(std::string_view raw, int lineNumber) {
    m_line = lineNumber;
    std::string_view line = raw;
    // A '#' starts a comment only as the first character after blanks. Further in it is part of a
    // form such as PATH#Class.field.
    if (auto hash = line.find_first_not_of(" \t"); hash != std::string_view::npos && line[hash] == '#') return kOk;
    std::vector<std::string> w = splitWords(line);
    if (w.empty()) return kOk;
    const std::string& cmd = w[0];

    if (cmd == "load") {
        if (w.size() != 2) return fail("usage: load SCENE");
        if (!SceneLoader::validName(w[1])) return fail("\"" + w[1] + "\" is not a scene name");
        if (!m_world.loadSceneNow(w[1])) return fail("scene " + w[1] + " could not be loaded (see the log above)");
        return kOk;
    }
    // A typo of a few digits would otherwise stall a script for minutes before it carries on.
    constexpr long long kMaxFrames = 1'000'000;
    // An hour at 1/60 s a frame is 216000 frames, well under kMaxFrames. At a time scale of 0.1 it
    // would take 2160000, so there the frame limit ends the wait first.
    constexpr double kMaxWaitSeconds = 3600;
    if (cmd == "step") {
        long long n = 0;
        // A negative count is refused here and a huge one on the next line, so the cast to int
        // below always fits.
        if (w.size() != 2 || !integer(w[1], n) || n < 0) return fail("usage: step N (frames, 0 or more)");
        if (n > kMaxFrames) return fail("step: " + w[1] + " frames is more than the limit of 1000000 at once");
        step(static_cast<int>(n));
        return kOk;
    }
    if (cmd == "wait") {
        double s = 0;
        if (w.size() != 2 || !number(w[1], s) || !(s >= 0)) return fail("usage: wait SECONDS (game time)");
        if (s > kMaxWaitSeconds) return fail("wait: " + w[1] + " seconds is more than the limit of 3600 (one hour of game time)");
        // With the scale at 0 the loop below would run to its frame limit for nothing. `wait 0`
        // still passes, as it needs no time to go by.
        if (m_world.time().timeScale <= 0 && s > 0) return fail("wait: the time scale is 0, so game time does not advance");
        // The 1e-9 absorbs rounding in the summed frame times: sixty frames of 1/60 s may add up
        // to just under 1, and `wait 1` would then run a 61st. It also makes `wait 0` step no
        // frame.
        double until = m_world.time().gameTime + s - 1e-9;
        for (long long frames = 0; m_world.time().gameTime < until; ++frames) {
            // Catches a wait that stalls after it began, for example when the game sets its time
            // scale to 0 during one of these frames.
            if (frames == kMaxFrames) return fail("wait: game time did not pass " + w[1] + " seconds within 1000000 frames");
            m_stepFrame();
        }
        return kOk;
    }
    if (cmd == "press") return pointer(w, 0);
    if (cmd == "drag") return pointer(w, 1);
    if (cmd == "release") return pointer(w, 2);
    if (cmd == "wheel") return wheelCommand(w);
    if (cmd == "key") {
        if (w.size() != 2 || w[1] != "back") return fail("usage: key back");
        // Set before the step, so that the frame run next finds it.
        m_world.input().backPressed = true;
        m_stepFrame();
        return kOk;
    }
    if (cmd == "click") return clickCommand(w);
    if (cmd == "get") return getCommand(w);
    // The raw line goes along because the value may hold blanks that the split into words has
    // lost.
    if (cmd == "set") return setCommand(w, line);
    if (cmd == "active") {
        if (w.size() != 2) return fail("usage: active PATH");
        Object* o = m_world.find(w[1]);
        if (!o) return fail("no object at path \"" + w[1] + "\"");
        m_out << w[1] << " active = " << (o->activeInHierarchy() ? "true" : "false") << "\n";
        return kOk;
    }
    if (cmd == "store") return storeCommand(w, line);
    if (cmd == "expect") return expectCommand(w);
    if (cmd == "echo") {
        m_out << restAfter(line, 1) << "\n";
        return kOk;
    }
    if (cmd == "quit") return kQuit;
    // Checked ahead of m_extra, where `sdk games` is found by its two-word name.
    if (cmd == "sdk" && w.size() >= 2 && (w[1] == "ads" || w[1] == "social")) return sdkAdsSocialCommand(w, *this);
    // Two-word commands of other rooms ("sound log") are looked up by their full name first.
    if (w.size() >= 2) {
        // The handler gets the words after both parts of the name. Without such an entry the first
        // word is tried alone below, and the second word then becomes its first argument.
        if (auto it = m_extra.find(cmd + " " + w[1]); it != m_extra.end())
            return it->second(std::vector<std::string>(w.begin() + 2, w.end()), *this);
    }
    if (auto it = m_extra.find(cmd); it != m_extra.end())
        return it->second(std::vector<std::string>(w.begin() + 1, w.end()), *this);
    return fail("unknown command \"" + cmd + "\"");
}

// Reads a point from word `at` to the end of the line, as @PATH, world X Y Z or plain pixels. Each
// form demands its exact number of words, so leftovers are refused. On false, m_message holds the
// reason and out must not be used.
bool ScriptConsole::screenPoint(const std::vector<std::string>& w, size_t at, Vec2& out) {
    auto project = [&](Vec3 p) {
        Camera* cam = Camera::findMain(m_world);
        if (!cam) {
            m_message = "no camera is shown in the scene, so world points have no screen position";
            return false;
        }
        // Coordinates alone cannot tell a point behind the camera from one in front of it, so the
        // flag decides.
        bool front = false;
        out = cam->worldToScreen(p, m_world.screenSize(), &front);
        if (!front) {
            m_message = "that point is behind the camera";
            return false;
        }
        return true;
    };
    if (at < w.size() && w[at].starts_with("@")) {
        if (w.size() != at + 1) { m_message = "nothing may follow @PATH"; return false; }
        std::string path = w[at].substr(1);
        Object* o = m_world.find(path);
        if (!o) {
            // An object path comes first. If none matches, the name is tried as a component class,
            // and the object that holds its registered instance stands in.
            if (const ComponentType* t = Registry::find(path); t && t->instance) {
                Component* c = t->instance();
                if (!c) { m_message = "no " + path + " is registered"; return false; }
                o = &c->object();
            }
        }
        if (!o) { m_message = "no object or registered class \"" + path + "\""; return false; }
        // A UI element's place is its rectangle on the screen, not its 3D transform.
        if (auto* rt = o->get<RectTransform>()) {
            out = rt->screenCenter();
            return true;
        }
        return project(o->position());
    }
    if (at < w.size() && w[at] == "world") {
        double x, y, z;
        if (w.size() != at + 4 || !number(w[at + 1], x) || !number(w[at + 2], y) || !number(w[at + 3], z)) {
            m_message = "expected world X Y Z";
            return false;
        }
        return project({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    }
    double x, y;
    // The count is tested first, so a line that ends too early never reads w[at].
    if (w.size() != at + 2 || !number(w[at], x) || !number(w[at + 1], y)) {
        m_message = "expected X Y (screen pixels), @PATH or world X Y Z";
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// kind is 0 for press, 1 for drag and 2 for release, and also the index into names. The point is
// resolved before Input is touched, so a bad one changes nothing. One frame runs per command, so a
// press and a release on two lines fall into different frames.
ScriptConsole::Status ScriptConsole::pointer(const std::vector<std::string>& w, int kind) {
    static const char* names[] = {"press", "drag", "release"};
    Vec2 p;
    if (!screenPoint(w, 1, p)) return fail(std::string(names[kind]) + ": " + m_message);
    Input& in = m_world.input();
    if (kind == 0) in.press(p);
    else if (kind == 1) {
        if (!in.pointerHeld) return fail("drag: the pointer is not pressed (press first)");
        in.move(p);
    } else {
        if (!in.pointerHeld) return fail("release: the pointer is not pressed (press first)");
        in.release(p);
    }
    m_stepFrame();
    return kOk;
}

ScriptConsole::Status ScriptConsole::wheelCommand(const std::vector<std::string>& w) {
    double notches = 0;
    // Three words are the least that can hold the notches and a point such as @PATH. screenPoint
    // checks the exact count for the form used.
    if (w.size() < 3 || !number(w[1], notches) || !std::isfinite(notches) || std::fabs(notches) > 1000)
        return fail("usage: wheel NOTCHES X Y (or @PATH or world X Y Z), NOTCHES from -1000 to 1000, up above 0");
    Vec2 p;
    if (!screenPoint(w, 2, p)) return fail("wheel: " + m_message);
    Input& in = m_world.input();
    // Moving a pressed pointer would count as a drag, so the wheel is refused until it is
    // released.
    if (in.pointerHeld) return fail("wheel: the pointer is pressed (release first)");
    in.move(p);
    in.wheel.y += static_cast<float>(notches);
    m_stepFrame();
    return kOk;
}

// Calls the components directly instead of sending a pointer event, so the object's place on the
// screen does not matter, nor does what lies over it.
ScriptConsole::Status ScriptConsole::clickCommand(const std::vector<std::string>& w) {
    if (w.size() != 2) return fail("usage: click PATH");
    Object* o = m_world.find(w[1]);
    if (!o) return fail("no object at path \"" + w[1] + "\"");
    if (!o->activeInHierarchy()) return fail("\"" + w[1] + "\" is hidden and cannot be clicked");
    // The first enabled component that accepts the click ends the search. Going by index, with the
    // size read anew each round, keeps the loop valid if a click that was not accepted altered the
    // list.
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->isActiveAndEnabled() && c->click()) {
            m_stepFrame();
            return kOk;
        }
    }
    return fail("\"" + w[1] + "\" has no button or toggle that can be clicked");
}

// Finds the field and the component to use it on. The text is cut at the first '#' and then at the
// first '.' after it, so a path may hold dots: "A.b#C.d" is field d of class C on the object A.b.
// On false, m_message tells why.
bool ScriptConsole::resolveField(const std::string& form, Component*& comp, const FieldInfo*& field) {
    comp = nullptr;
    field = nullptr;
    size_t hash = form.find('#');
    std::string classAndField = hash == std::string::npos ? form : form.substr(hash + 1);
    size_t dot = classAndField.find('.');
    if (dot == std::string::npos) {
        m_message = "expected Class.field or PATH#Class.field, got \"" + form + "\"";
        return false;
    }
    std::string cls = classAndField.substr(0, dot), fieldName = classAndField.substr(dot + 1);
    const ComponentType* t = Registry::find(cls);
    if (!t) { m_message = "unknown component class \"" + cls + "\""; return false; }
    field = t->field(fieldName);
    if (!field) { m_message = cls + " has no field \"" + fieldName + "\""; return false; }
    if (hash != std::string::npos) {
        std::string path = form.substr(0, hash);
        Object* o = m_world.find(path);
        if (!o) { m_message = "no object at path \"" + path + "\""; return false; }
        for (auto& c : o->components())
            if (t->isA(c.get())) { comp = c.get(); break; }
        if (!comp) { m_message = "\"" + path + "\" has no " + cls; return false; }
        return true;
    }
    // Succeeds with comp still null, since a static field belongs to no component. Callers pass
    // that null on to the field's get or set.
    if (field->isStatic) return true;
    // Two different misses: this class offers no lookup of an instance at all, while on the lines
    // below it does but there is none at the moment.
    if (!t->instance) { m_message = cls + " has no registered instance; name the object: PATH#" + form; return false; }
    comp = t->instance();
    if (!comp) { m_message = "no " + cls + " is registered"; return false; }
    return true;
}

// Reads one value as text, from the store, an object's active state or a field. On success `at`
// moves past the words used, two for `store KEY` and `active PATH`, one for a field. The caller
// then finds the operator there, or checks that nothing follows.
bool ScriptConsole::readForm(const std::vector<std::string>& w, size_t& at, std::string& formText, std::string& value) {
    if (at >= w.size()) { m_message = "expected a form"; return false; }
    if (w[at] == "store") {
        if (at + 1 >= w.size()) { m_message = "expected store KEY"; return false; }
        formText = "store " + w[at + 1];
        value = std::to_string(Store::read(w[at + 1]));
        at += 2;
        return true;
    }
    if (w[at] == "active") {
        if (at + 1 >= w.size()) { m_message = "expected active PATH"; return false; }
        Object* o = m_world.find(w[at + 1]);
        if (!o) { m_message = "no object at path \"" + w[at + 1] + "\""; return false; }
        formText = "active " + w[at + 1];
        value = o->activeInHierarchy() ? "true" : "false";
        at += 2;
        return true;
    }
    Component* comp;
    const FieldInfo* field;
    if (!resolveField(w[at], comp, field)) return false;
    formText = w[at];
    value = Registry::format(field->get(comp));
    at += 1;
    return true;
}

ScriptConsole::Status ScriptConsole::getCommand(const std::vector<std::string>& w) {
    if (w.size() < 2) return fail("usage: get Class.field | get PATH#Class.field");
    size_t at = 1;
    std::string form, value;
    if (!readForm(w, at, form, value)) return fail("get: " + m_message);
    if (at != w.size()) return fail("get: unexpected \"" + w[at] + "\"");
    m_out << form << " = " << value << "\n";
    return kOk;
}

ScriptConsole::Status ScriptConsole::setCommand(const std::vector<std::string>& w, std::string_view rawLine) {
    if (w.size() < 3) return fail("usage: set Class.field VALUE | set PATH#Class.field VALUE");
    Component* comp;
    const FieldInfo* field;
    if (!resolveField(w[1], comp, field)) return fail("set: " + m_message);
    // Taken from the raw line after `set` and the field name, so blanks inside the value are kept.
    std::string text = restAfter(rawLine, 2);
    FieldValue v;
    // Only the member that belongs to this kind is filled in below, and kind tells which one that
    // is.
    v.kind = field->kind;
    auto bad = [&](const std::string& expected) { return fail("set " + w[1] + ": expected " + expected + ", got \"" + text + "\""); };
    switch (field->kind) {
    case FieldKind::Bool:
        if (text == "true" || text == "1") v.b = true;
        else if (text == "false" || text == "0") v.b = false;
        else return bad("true or false");
        break;
    case FieldKind::Int: {
        long long n;
        if (!integer(text, n) || n < INT32_MIN || n > INT32_MAX) return bad("a whole number");
        v.i = n;
        break;
    }
    case FieldKind::Float:
        if (!number(text, v.f)) return bad("a number");
        break;
    // Quotes are optional, but they are the way to give an empty string or one with blanks at its
    // ends, since the text has been trimmed.
    case FieldKind::String: v.s = unquote(text); break;
    case FieldKind::Vec3:
    // A rotation is given as three Euler angles, not as the four parts of a quaternion, so both
    // kinds take X Y Z.
    case FieldKind::Quat: {
        std::vector<double> n;
        if (!numberList(text, n) || n.size() != 3) return bad("X Y Z");
        Vec3 x{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
        if (field->kind == FieldKind::Vec3) v.v = x;
        else v.q = Quat::euler(x);
        break;
    }
    case FieldKind::Color: {
        std::vector<double> n;
        if (!numberList(text, n) || n.size() < 3 || n.size() > 4) return bad("R G B [A] in 0..1");
        // Alpha may be left out and is then 1, so "1 0 0" is opaque red.
        v.c = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), n.size() == 4 ? static_cast<float>(n[3]) : 1.0f};
        break;
    }
    case FieldKind::Object:
        // "null" skips the lookup, so an object of that name cannot be given this way.
        if (text != "null") {
            Object* o = m_world.find(text);
            if (!o) return bad("an object path or null");
            v.object = o;
        }
        break;
    case FieldKind::Component:
        if (text != "null") {
            // Without a '#' the whole text is the path, because substr(0, npos) keeps everything,
            // and the first component that the field accepts is taken. The class after a '#'
            // narrows the choice when an object holds several that fit.
            size_t hash = text.find('#');
            Object* o = m_world.find(text.substr(0, hash));
            if (!o) return bad("a component path PATH#Class or null");
            const ComponentType* t = hash == std::string::npos ? nullptr : Registry::find(text.substr(hash + 1));
            for (auto& c : o->components())
                if ((!t || t->isA(c.get())) && (!field->accepts || field->accepts(c.get()))) { v.component = c.get(); break; }
            if (!v.component) return bad("a component of the referenced kind");
        }
        break;
    case FieldKind::Event:
    case FieldKind::List:
    case FieldKind::Record:
    case FieldKind::Any: return fail("set " + w[1] + ": lists, records and event bindings are set in scene files, not from the console");
    }
    // comp is null here for a static field.
    field->set(comp, v);
    return kOk;
}

ScriptConsole::Status ScriptConsole::storeCommand(const std::vector<std::string>& w, std::string_view) {
    if (w.size() == 3 && w[1] == "get") {
        m_out << "store " << w[2] << " = " << Store::read(w[2]) << "\n";
        return kOk;
    }
    long long n;
    if (w.size() == 4 && w[1] == "set") {
        // Checked against the 32-bit range so that the cast to int below keeps the value.
        if (!integer(w[3], n) || n < INT32_MIN || n > INT32_MAX) return fail("store set: expected a 32-bit whole number, got \"" + w[3] + "\"");
        Store::write(w[2], static_cast<int>(n));
        // Flushed at once, so that the printed line can tell whether the value reached the disk.
        if (!Store::flush()) {
            // The game plays on from memory, and so does the script; a success line would be false.
            m_out << "store " << w[2] << " = " << n << " (in memory only: it did not reach the disk)\n";
            return kOk;
        }
        m_out << "store " << w[2] << " = " << n << "\n";
        return kOk;
    }
    return fail("usage: store get KEY | store set KEY VALUE");
}

// Compares the current value of a form with the rest of the line. A malformed line is a bad
// command, while a comparison that does not hold has its own status, so the caller of run can tell
// the two apart.
ScriptConsole::Status ScriptConsole::expectCommand(const std::vector<std::string>& w) {
    size_t at = 1;
    std::string form, actual;
    if (!readForm(w, at, form, actual)) return fail("expect: " + m_message);
    // The operator and at least one word of the value must follow the form.
    if (at + 2 > w.size()) return fail("usage: expect FORM OP VALUE, OP one of == != < <= > >=");
    const std::string& op = w[at];
    std::string wanted;
    // The value may run over several words: `expect A.b == Game over` wants "Game over". Quotes
    // around the whole are removed afterwards.
    for (size_t i = at + 1; i < w.size(); ++i) wanted += (i > at + 1 ? " " : "") + w[i];
    wanted = unquote(wanted);
    double a, b;
    // Compared as numbers only if both sides are numbers, so 10 is above 9 and "1.0" equals "1".
    // As text, "10" would sort before "9". When one side is not a number, as with true or false,
    // text order is used and a and b are not read.
    bool numeric = number(actual, a) && number(wanted, b);
    int cmp = numeric ? (a < b ? -1 : (a > b ? 1 : 0)) : actual.compare(wanted);
    bool ok;
    if (op == "==") ok = cmp == 0;
    else if (op == "!=") ok = cmp != 0;
    else if (op == "<") ok = cmp < 0;
    else if (op == "<=") ok = cmp <= 0;
    else if (op == ">") ok = cmp > 0;
    else if (op == ">=") ok = cmp >= 0;
    else return fail("expect: unknown operator \"" + op + "\" (== != < <= > >=)");
    if (ok) return kOk;
    std::ostringstream line;
    for (size_t i = 0; i < w.size(); ++i) line << (i ? " " : "") << w[i];
    // Does not go through fail, since the status differs and the line shows the actual value
    // beside the wanted one.
    m_err << "script: line " << m_line << ": expect failed: " << line.str() << " (" << form << " is " << actual << ", wanted " << op << " " << wanted << ")\n";
    return kExpectFailed;
}
