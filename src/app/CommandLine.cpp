/*
 * Turns argv into an Options and decides whether the program goes on. The loop handles one
 * argument at a time: it splits off an inline value at the first '=', compares the name with the
 * known flags and, where a flag takes a value, fetches it the same way for both spellings. The
 * first fault ends parsing with a message on err and code 2, leaving in Options what earlier
 * arguments stored. Help and version are noted in the loop and answered after it, so a bad
 * argument behind them still ends with 2.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstring>

namespace {
// from_chars skips no blanks and takes no sign here, so " 5", "+5" and "-5" fail, and so does a
// number above 64 bits. The end pointer must reach the end of the text, or "12x" would pass as 12.
bool parseUnsigned(std::string_view s, uint64_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x" fails on its empty half and
// "1x2x3" on "2x3". w and h are written after all checks, so a refused size leaves the caller's
// values alone.
bool parseSize(std::string_view s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    uint64_t a = 0, b = 0;
    if (!parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b)) return false;
    // The range is checked while the numbers are still 64 bits wide, so the casts to int below
    // cannot overflow.
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
}  // namespace

// The limits and names in this text are written by hand. They must follow parseSize (64 to 16384),
// the --mode check (1 to 4) and the scene names in GameInfo when those change.
std::string usageText() {
    return "Usage: movira-ring-toss [OPTION]...\n"
           "A casual 3D ring-toss game. It opens in the main menu \"MainMenu\".\n"
           "\n"
           "  --scene NAME      start in scene NAME (assets/scenes/NAME.json); the play scene is SwipeTest\n"
           "  --mode N          target mode: 1 bottles, 2 beer bottles, 3 bowling pins, 4 bucket\n"
           "                    (a start in the play scene without it plays mode 1)\n"
           "  --data-dir DIR    keep progress in DIR/progress.db instead of $XDG_DATA_HOME/movira-ring-toss\n"
           "  --seed N          seed the random draws, so a run can be repeated exactly\n"
           "  --headless        run without a window, at a fixed 1/60 s frame time\n"
           "  --script FILE     run script console commands from FILE (- for standard input) and exit\n"
           "                    with its status; only --scene loads a scene before the script\n"
           "  --window WxH      window size in pixels, 64 to 16384 (default 540x960); headless: the\n"
           "                    virtual screen\n"
           "  --fullscreen      start in fullscreen; F11 or Alt+Enter toggles it\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "A value may also follow its flag after '=' (--scene=SwipeTest). Without a display\n"
           "(no DISPLAY or WAYLAND_DISPLAY), run with --headless.\n";
}

std::optional<int> parseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& info, std::ostream& err) {
    // Takes the next argument as it stands, even with a leading dash, which is what lets "--script
    // -" through. It advances the loop's own i, so the value is not read again as an option.
    auto value = [&](int& i, const char* flag) -> const char* {
        if (i + 1 >= argc) {
            err << "movira-ring-toss: " << flag << " needs a value (see --help)\n";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        std::string_view inlineValue;
        bool hasInline = false;
        // Names with two dashes are split, so "-h=1" stays whole and ends as an unknown option.
        // The cut is at the first '=', so "--data-dir=/a=b" keeps "/a=b" as its value.
        if (a.starts_with("--") && a.find('=') != std::string_view::npos) {
            inlineValue = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
            hasInline = true;
        }
        // "--scene=" yields an empty string, not nullopt, which is why the text options below test
        // for empty themselves. nullopt means that value() has already printed the error.
        auto take = [&](const char* flag) -> std::optional<std::string> {
            if (hasInline) return std::string(inlineValue);
            const char* v = value(i, flag);
            if (!v) return std::nullopt;
            return std::string(v);
        };
        auto flagOnly = [&]() {
            if (hasInline) err << "movira-ring-toss: " << a << " takes no value\n";
            return !hasInline;
        };
        if (a == "--help" || a == "-h") {
            if (!flagOnly()) return 2;
            o.help = true;
        } else if (a == "--version") {
            if (!flagOnly()) return 2;
            o.version = true;
        } else if (a == "--headless") {
            if (!flagOnly()) return 2;
            o.headless = true;
        } else if (a == "--fullscreen") {
            if (!flagOnly()) return 2;
            o.fullscreen = true;
        } else if (a == "--scene") {
            auto v = take("--scene");
            if (!v) return 2;
            // Empty would quietly mean the first scene, which is not what was asked for.
            if (v->empty()) { err << "movira-ring-toss: --scene needs a scene name\n"; return 2; }
            o.scene = *v;
        } else if (a == "--data-dir") {
            auto v = take("--data-dir");
            if (!v) return 2;
            if (v->empty()) { err << "movira-ring-toss: --data-dir needs a folder\n"; return 2; }
            o.dataDir = *v;
        } else if (a == "--script") {
            auto v = take("--script");
            if (!v) return 2;
            if (v->empty()) { err << "movira-ring-toss: --script needs a file (or - for standard input)\n"; return 2; }
            o.script = *v;
        } else if (a == "--seed") {
            auto v = take("--seed");
            if (!v) return 2;
            uint64_t s = 0;
            // Parsed into a local first, so o.seed stays unset on a fault. Zero is a valid seed,
            // distinct from no seed because the field is optional.
            if (!parseUnsigned(*v, s)) { err << "movira-ring-toss: --seed expects a whole number, got \"" << *v << "\"\n"; return 2; }
            o.seed = s;
        } else if (a == "--window") {
            auto v = take("--window");
            if (!v) return 2;
            if (!parseSize(*v, o.windowWidth, o.windowHeight)) {
                err << "movira-ring-toss: --window expects WIDTHxHEIGHT (64 to 16384), got \"" << *v << "\"\n";
                return 2;
            }
        } else if (a == "--mode") {
            auto v = take("--mode");
            if (!v) return 2;
            uint64_t m = 0;
            if (!parseUnsigned(*v, m) || m < 1 || m > 4) { err << "movira-ring-toss: --mode expects 1, 2, 3 or 4, got \"" << *v << "\"\n"; return 2; }
            o.mode = static_cast<int>(m);
        } else {
            // Prints argv[i] and not a, which may have lost its "=value" part, so the user sees
            // the argument as typed.
            err << "movira-ring-toss: unknown option \"" << argv[i] << "\" (see --help)\n";
            return 2;
        }
    }
    // Help wins when both flags are given.
    if (o.help) { info << usageText(); return 0; }
    if (o.version) { info << "movira-ring-toss " << MRT_VERSION << "\n"; return 0; }
    return std::nullopt;
}
