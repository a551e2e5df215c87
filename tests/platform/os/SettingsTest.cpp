// The shipped settings, the user's overrides, and the refusal of a bad file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/os/Settings.h"

namespace fs = std::filesystem;

namespace {
// Gives each test its own temporary folder with a shipped settings file under assets and an empty
// config folder where the user's file may go. Settings are global and are cleared afterwards.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        Log::setEcho(false);
        std::string tmpl = (fs::temp_directory_path() / "mrt-settings-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and the
        // finished name is read from there.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        fs::create_directories(root / "assets");
        fs::create_directories(root / "config");
        write(root / "assets" / "settings.json",
              "{\n  \"webBaseAddress\": \"https://movira.example/ringtoss\",\n  \"adUnitBanner\": \"banner-1\",\n"
              "  \"bannerSeconds\": 30\n}\n");
    }
    void TearDown() override {
        Settings::clear();
        Log::setEcho(true);
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load reads it.
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    bool load() { return Settings::load((root / "assets").string(), (root / "config").string()); }
    std::string userFile() const { return (root / "config" / "settings.json").string(); }
    // Picks out the log lines that start with the settings prefix, so messages from other parts do
    // not disturb the counts.
    std::vector<std::string> settingsLines() const {
        std::vector<std::string> lines;
        for (const auto& l : Log::tail())
            if (l.rfind("settings:", 0) == 0) lines.push_back(l);
        return lines;
    }
    fs::path root;
};
}  // namespace

TEST(ShippedSettings, NameEverySettingTheGameNeedsAsText) {
    Log::setEcho(false);
    // The empty second argument leaves out the user's folder, so a developer's own overrides
    // cannot hide a key missing from the shipped file.
    ASSERT_TRUE(Settings::load(MRT_SOURCE_ASSETS, ""));
    for (const char* key : {"webBaseAddress", "adUnitBanner", "adUnitInterstitial", "adTestDevice",
                            "leaderboard_easy", "leaderboard_normal", "leaderboard_hard", "leaderboard_fun",
                            "achievement_ring_novice", "achievement_ring_adept", "achievement_ring_expert",
                            "achievement_ring_master", "socialAppId", "socialAppName"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Settings::get(key).empty());
    }
    EXPECT_EQ(Settings::get("webBaseAddress").rfind("https://", 0), 0u);
    Settings::clear();
    Log::setEcho(true);
}

TEST_F(SettingsTest, UserFileOverridesSingleKeys) {
    // There is no user file yet, and that is not an error.
    EXPECT_TRUE(load());
    EXPECT_EQ(Settings::get("adUnitBanner"), "banner-1");
    write(userFile(), "{ \"adUnitBanner\": \"my-banner\", \"bannerSeconds\": 5 }");
    EXPECT_TRUE(load());
    EXPECT_EQ(Settings::get("adUnitBanner"), "my-banner");
    EXPECT_EQ(Settings::getInt("bannerSeconds"), 5);
    // The key the user's file does not mention keeps its shipped value.
    EXPECT_EQ(Settings::get("webBaseAddress"), "https://movira.example/ringtoss");
    EXPECT_TRUE(settingsLines().empty());
}

TEST_F(SettingsTest, BadUserFileIsRefusedWholeWithOneLineNamingFileLineAndKey) {
    struct Case {
        const char* name;
        std::string text;
        std::string where;  // expected "file:line" suffix and key in the log line
        const char* key;
    };
    const Case cases[] = {
        {"not JSON", "{\n  \"adUnitBanner\": \"x\",\n}\n", ":3:", nullptr},
        {"unclosed text", "{\n  \"adUnitBanner\": \"x\n}", ":2:", nullptr},
        {"not an object", "[\"adUnitBanner\"]", ":1:", nullptr},
        {"text where a number belongs", "{\n  \"adUnitBanner\": \"x\",\n  \"bannerSeconds\": \"thirty\"\n}", ":3:",
         "\"bannerSeconds\""},
        {"number where text belongs", "{\n  \"adUnitBanner\": 42\n}", ":2:", "\"adUnitBanner\""},
        {"fraction where a whole number belongs", "{ \"bannerSeconds\": 2.5 }", ":1:", "\"bannerSeconds\""},
        {"unknown key", "{\n  \"adUnitBanner\": \"x\",\n\n  \"colour\": \"red\"\n}", ":4:", "\"colour\""},
        {"number beyond any range", "{\n  \"adUnitBanner\": \"x\",\n  \"bannerSeconds\": -1e400\n}", ":3:", "\"bannerSeconds\""},
        {"nesting that would overflow the stack",
         "{\n  \"adUnitBanner\":\n" + std::string(100000, '[') + std::string(100000, ']') + "}", ":3:", "\"adUnitBanner\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so the count of one line below belongs to this load
        // alone.
        Log::clear();
        write(userFile(), c.text);
        EXPECT_FALSE(load());
        // After the refusal the shipped values are in force, including for keys the bad file had
        // set correctly.
        EXPECT_EQ(Settings::get("adUnitBanner"), "banner-1");
        EXPECT_EQ(Settings::getInt("bannerSeconds"), 30);
        std::vector<std::string> lines = settingsLines();
        // This has to stop the test when it fails, since the next line reads the first element.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(userFile() + c.where), std::string::npos) << lines[0];
        if (c.key) {
            EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
        }
    }
}

TEST_F(SettingsTest, BadShippedFileLeavesNoSettingsAndUnknownKeysReadEmpty) {
    // A list is not an accepted value, and with the shipped file refused there is nothing to fall
    // back on, so the load leaves the key unset.
    write(root / "assets" / "settings.json", "{ \"adUnitBanner\": [1, 2] }");
    EXPECT_FALSE(load());
    EXPECT_FALSE(Settings::has("adUnitBanner"));
    // Reading an absent key is no error: text comes back empty and a number as 0. Use has to tell
    // a missing key from an empty one.
    EXPECT_EQ(Settings::get("adUnitBanner"), "");
    EXPECT_EQ(Settings::getInt("adUnitBanner"), 0);
    std::vector<std::string> lines = settingsLines();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NE(lines[0].find("assets/settings.json:1: \"adUnitBanner\":"), std::string::npos) << lines[0];
}

TEST_F(SettingsTest, TestsCanSetValuesDirectly) {
    ASSERT_TRUE(load());
    Settings::set("webBaseAddress", "http://localhost:8080");
    // This key is not in the fixture's shipped file; setting values directly is not held to the
    // keys known there, unlike a user file.
    Settings::setInt("adDelayMs", 10);
    EXPECT_EQ(Settings::get("webBaseAddress"), "http://localhost:8080");
    EXPECT_EQ(Settings::getInt("adDelayMs"), 10);
    EXPECT_EQ(Settings::get("adDelayMs"), "");  // a number is not text
}
