/*
 * Runs argument lists through parseCommandLine and checks the three outcomes: options filled in
 * with no exit code, exit 0 with text on the info stream, or exit 2 with a one-line message on the
 * error stream. The parse helper gathers all of this into one Parsed value. The last test compares
 * the flags found in the help text, the README and the man page as sets, then feeds the help's
 * flags back to the parser.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/CommandLine.h"

namespace {
// An empty exit means that parsing found no reason to stop, so options can be used; a number is
// the code to exit with.
struct Parsed {
    std::optional<int> exit;
    Options options;
    std::string info, err;
};

// Puts a program name in front, since argument 0 is not an option, and captures both streams as
// strings. The list is taken by value so that the insert leaves the caller's copy alone.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "movira-ring-toss");
    Parsed p;
    std::ostringstream info, err;
    p.exit = parseCommandLine(static_cast<int>(args.size()), args.data(), p.options, info, err);
    p.info = info.str();
    p.err = err.str();
    return p;
}
}  // namespace

// Mixes both spellings of a value, "--seed 42" as two arguments and "--mode=3" as one.
TEST(CommandLine, AcceptsTheDocumentedFlags) {
    Parsed p = parse({"--scene", "MainMenu", "--data-dir", "/tmp/x", "--seed", "42", "--headless", "--script", "-",
                      "--window", "1080x1920", "--fullscreen", "--mode=3"});
    ASSERT_FALSE(p.exit) << p.err;
    EXPECT_EQ(p.options.scene, "MainMenu");
    EXPECT_EQ(p.options.dataDir, "/tmp/x");
    EXPECT_EQ(p.options.seed, 42u);
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.script, "-");
    EXPECT_EQ(p.options.windowWidth, 1080);
    EXPECT_EQ(p.options.windowHeight, 1920);
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.mode, 3);
}

TEST(CommandLine, HelpAndVersionExitZero) {
    Parsed h = parse({"--help"});
    EXPECT_EQ(h.exit, 0);
    EXPECT_NE(h.info.find("--data-dir DIR"), std::string::npos);
    Parsed v = parse({"--version"});
    // Comparing the optional with 0 also fails when it is empty, so a run that would carry on does
    // not pass here.
    EXPECT_EQ(v.exit, 0);
    EXPECT_EQ(v.info.rfind("movira-ring-toss ", 0), 0u);
}

TEST(CommandLine, FaultsGiveOneLineAndExitTwo) {
    struct Case { std::vector<const char*> args; const char* message; };
    const Case cases[] = {
        {{"--fly"}, "unknown option \"--fly\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed expects a whole number"},
        {{"--window", "big"}, "--window expects WIDTHxHEIGHT"},
        {{"--window", "10x10"}, "--window expects WIDTHxHEIGHT"},
        {{"--mode", "7"}, "--mode expects 1, 2, 3 or 4"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"extra"}, "unknown option \"extra\""},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--scene="}, "--scene needs a scene name"},
        {{"--script", ""}, "--script needs a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.exit, 2);
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        // Exactly one newline means that a fault prints its message and no usage text after it.
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1);
    }
}

// The help, the README's command-line section and the man page name the same flags, and the parser
// takes every one of them: a flag added, renamed or dropped in one place shows up here.
TEST(CommandLine, HelpReadmeAndManPageNameTheFlagsTheParserTakes) {
    auto flagsIn = [](const std::string& text) {
        std::set<std::string> flags;
        // The flag is group 2. Group 1 demands the start of the text or a character that is not a
        // word character, backslash or hyphen, so the hyphen inside a name such as "ring-toss"
        // never starts a match.
        static const std::regex flag(R"((^|[^\w\\-])(--[a-z][a-z-]*|-h)\b)");
        for (std::sregex_iterator it(text.begin(), text.end(), flag), end; it != end; ++it) flags.insert((*it)[2]);
        return flags;
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::set<std::string> help = flagsIn(usageText());
    std::string readme = read(MRT_TEST_DIR "/../README.md");
    // The section runs to the next second-level heading. If it is the last one, `to` is npos and
    // substr simply takes the rest of the text.
    const size_t from = readme.find("## Command line"), to = readme.find("\n## ", from + 1);
    ASSERT_NE(from, std::string::npos);
    std::string man = read(MRT_TEST_DIR "/../data/movira-ring-toss.6");
    // The man page writes a hyphen as \-, which the flag pattern would not match, so this must
    // come before flagsIn.
    man = std::regex_replace(man, std::regex(R"(\\-)"), "-");
    man = man.substr(0, man.find(".SH KEYS"));
    EXPECT_EQ(flagsIn(readme.substr(from, to - from)), help);
    EXPECT_EQ(flagsIn(man), help);

    // A new flag that needs a value must be added here too, or it is parsed alone and reports an
    // error. Those without an entry in `sample` get "x", so a flag with a checked format needs a
    // sample as well.
    const std::set<std::string> takeValue = {"--scene", "--mode", "--data-dir", "--seed", "--script", "--window"};
    const std::map<std::string, const char*> sample = {{"--mode", "2"}, {"--seed", "7"}, {"--window", "300x400"}};
    for (const std::string& f : help) {
        SCOPED_TRACE(f);
        std::vector<const char*> args = {f.c_str()};
        if (takeValue.count(f)) args.push_back(sample.count(f) ? sample.at(f) : "x");
        Parsed p = parse(args);
        EXPECT_EQ(p.err.find("unknown option"), std::string::npos) << p.err;
        EXPECT_TRUE(p.err.empty()) << p.err;
    }
}
