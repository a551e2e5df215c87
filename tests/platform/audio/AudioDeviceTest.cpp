/*
 * Checks that sounds keep time and come to an end whether or not a sound driver starts. Every test
 * pairs a Mixer with an AudioDevice and starts sounds through an AudioPlayer, which is given the
 * mixer but not the device. A silent device moves the mixer on through advance(), while a real
 * driver pulls from it on its own thread, so those tests poll with a time limit instead of
 * stepping.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Log.h"

namespace {
AudioDeviceDesc desc(std::string driver, bool silent = false, int bufferFrames = 512) {
    AudioDeviceDesc d;
    d.driver = std::move(driver);
    d.silent = silent;
    d.bufferFrames = bufferFrames;
    return d;
}

// Counts lines, not occurrences: a line adds one however often it holds the needle, so an expected
// 1 also proves that a message was not repeated.
int linesContaining(const std::string& needle) {
    int n = 0;
    for (const std::string& line : Log::tail()) n += line.find(needle) != std::string::npos;
    return n;
}

/// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value leaves the variable as it is rather than unsetting it. The old value is copied
    // because setenv may invalidate the pointer from getenv. Only the pointer to the name is kept,
    // so the name must outlive this object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
}  // namespace

TEST(AudioDevice, WithoutADeviceTheGamePlaysSilentlyAndKeepsTime) {
    struct Case {
        const char* what;
        const char* envDriver;
        AudioDeviceDesc desc;
        const char* reason;
    };
    const Case cases[] = {
        {"driver asked for by name", nullptr, desc("nonexistent"), "nonexistent"},
        {"driver from the environment", "nonexistent", desc(""), "nonexistent"},
        {"headless run", nullptr, desc("", true), "headless run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv env("SDL_AUDIODRIVER", c.envDriver);
        Log::clear();
        Mixer mixer;
        AudioDevice device(mixer);
        // False reports that no real driver started, yet the device counts as open, on the null
        // driver.
        EXPECT_FALSE(device.open(c.desc));
        EXPECT_TRUE(device.isOpen());
        EXPECT_TRUE(device.isSilent());
        EXPECT_EQ(device.driver(), "null");
        EXPECT_EQ(linesContaining("audio: no sound device ("), 1);
        EXPECT_EQ(linesContaining("); playing silently"), 1);
        EXPECT_EQ(linesContaining(c.reason), 1);

        // 4800 frames of sound end after six frames of 1/60 s, not before.
        AudioPlayer player(mixer, "Box");
        player.playOneShot(constantClip(0.1f, 4800));
        // Each step of 1/60 s moves the mixer on by 800 frames: five steps reach 4000 of 4800, the
        // sixth the end.
        for (int i = 0; i < 5; ++i) device.advance(1.0 / 60.0);
        EXPECT_TRUE(player.isPlaying());
        device.advance(1.0 / 60.0);
        EXPECT_FALSE(player.isPlaying());
    }
}

TEST(AudioDevice, ARealDriverPullsFromTheMixerOnItsOwnThread) {
    Log::clear();
    Mixer mixer;
    // Declared after the mixer, so the device is destroyed while the mixer it pulls from still
    // exists.
    AudioDevice device(mixer);
    ASSERT_TRUE(device.open(desc("dummy", false, 256))) << Log::tail().back();
    EXPECT_FALSE(device.isSilent());
    EXPECT_EQ(device.driver(), "dummy");
    EXPECT_GT(device.bufferFrames(), 0);
    EXPECT_EQ(linesContaining("no sound device"), 0);

    AudioPlayer player(mixer, "Box");
    player.playOneShot(constantClip(0.1f, 480));  // 10 ms
    device.advance(10.0);                          // the device keeps its own time; this does nothing
    // Real time decides here, so this polls for about 3 s at most (300 x 10 ms) and leaves as soon
    // as the sound ends.
    for (int i = 0; i < 300 && player.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(player.isPlaying());

    device.close();
    EXPECT_FALSE(device.isOpen());
    // Opening again after a close works, and a failed open afterwards still falls back cleanly.
    EXPECT_TRUE(device.open(desc("dummy")));
    EXPECT_FALSE(device.open(desc("nonexistent")));
    EXPECT_TRUE(device.isSilent());
}

TEST(AudioDevice, OpenedInTheBackgroundItPlaysWhatWasStartedBeforeItWasThere) {
    Log::clear();
    Mixer mixer;
    AudioDevice device(mixer);
    device.openInBackground(desc("dummy", false, 256));
    AudioPlayer player(mixer, "Box");
    player.playOneShot(constantClip(0.1f, 480));  // started while the card may still be opening
    for (int i = 0; i < 300 && !device.settle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(device.settle());
    EXPECT_TRUE(device.isOpen());
    EXPECT_FALSE(device.isSilent());
    EXPECT_EQ(device.driver(), "dummy");
    for (int i = 0; i < 300 && player.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(player.isPlaying());

    // A driver that cannot start falls back at once; a close while an open is under way waits for it.
    device.openInBackground(desc("nonexistent"));
    EXPECT_TRUE(device.settle());
    EXPECT_TRUE(device.isSilent());
    device.openInBackground(desc("dummy"));
    device.close();
    EXPECT_FALSE(device.isOpen());
    // With nothing pending, settle() is true even though the device is closed: it tells that an
    // open is over, not that it succeeded.
    EXPECT_TRUE(device.settle());
}
