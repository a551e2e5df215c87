#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"

namespace {
struct Parsed {
    std::optional<int> exit;
    Options options;
    std::string info, err;
};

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.exit, 2);
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1);
    }
}
