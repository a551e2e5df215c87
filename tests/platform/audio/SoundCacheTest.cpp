// The sound set made on a background thread and kept on disk between runs.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/Synth.h"
#include "platform/audio/detail/ClipCache.h"
#include "platform/audio/detail/SoundLibrary.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Every test of this program starts with the shared set kept in memory only: nothing here may
// write to the user's cache folder.
struct NoSoundCache : ::testing::Environment {
    void SetUp() override { Synth::setCacheDir(""); }
};
[[maybe_unused]] const auto* const kNoSoundCache = ::testing::AddGlobalTestEnvironment(new NoSoundCache);

void expectSameClip(const AudioClip& a, const AudioClip& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.sampleRate, b.sampleRate);
    EXPECT_TRUE(a.samples == b.samples);
}

ClipCache cacheIn(const std::string& folder, uint64_t key = programCacheKey()) {
    return ClipCache(folder, key, Synth::names());
}

int linesContaining(const std::string& needle) {
    int n = 0;
    for (const std::string& l : Log::tail()) n += l.find(needle) != std::string::npos;
    return n;
}

}  // namespace

TEST(SoundCache, AClipReadBackEqualsTheOneMade) {
    TempDir tmp;
    const std::string folder = tmp / "sounds";  // not there yet: made with the first file
    std::shared_ptr<const AudioClip> made;
    {
        SoundLibrary cold(folder);
        made = cold.clip("glass");
        ASSERT_TRUE(made);
        EXPECT_EQ(cold.counts().rendered, 1);
    }
    ASSERT_TRUE(fs::is_regular_file(folder + "/glass.pcm"));
    SoundLibrary warm(folder);
    auto read = warm.clip("glass");
    ASSERT_TRUE(read);
    EXPECT_EQ(warm.counts().rendered, 0);
    EXPECT_EQ(warm.counts().read, 1);
    expectSameClip(*read, *made);

    // Stereo goes through the same way (the music is the game's only stereo clip; this one is small).
    AudioClip stereo;
    stereo.name = "music";
    stereo.channels = 2;
    for (int i = 0; i < 999; ++i) stereo.samples.push_back(int16_t(i * 61 - 30000));
    stereo.samples.push_back(-32767);
    ClipCache cache = cacheIn(folder);
    cache.store(stereo);
    auto back = cache.load("music");
    ASSERT_TRUE(back);
    expectSameClip(*back, stereo);
}

TEST(SoundCache, ABadFileIsNamedMadeAgainAndReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> spoil;
        const char* fault;
    };
    const Case cases[] = {
        {"truncated", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 101); }, "truncated"},
        {"a flipped sample byte",
         [](const std::string& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekg(-7, std::ios::end);
             char c = char(f.get() ^ 0x10);
             f.seekp(-7, std::ios::end);
             f.put(c);
         },
         "its samples do not match their checksum"},
        {"another build's file",
         [](const std::string& p) {
             auto other = Synth::make("wood");
             cacheIn(fs::path(p).parent_path().string(), programCacheKey() ^ 0x5a5a).store(*other);
         },
         "made by another build"},
        {"another sound's file",
         [](const std::string& p) { fs::copy_file(fs::path(p).parent_path() / "thud.pcm", p, fs::copy_options::overwrite_existing); },
         "made by another build of the game, or for another sound"},
        {"not ours at all", [](const std::string& p) { std::ofstream(p) << "just some text"; }, "not a sound cache file"},
    };
    auto good = Synth::make("wood");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const std::string folder = tmp / "sounds", path = folder + "/wood.pcm";
        {
            SoundLibrary first(folder);
            first.clip("wood");
            first.clip("thud");
        }
        c.spoil(path);
        Log::clear();
        SoundLibrary again(folder);
        auto clip = again.clip("wood");
        ASSERT_TRUE(clip);
        expectSameClip(*clip, *good);
        EXPECT_EQ(again.counts().rendered, 1);
        ASSERT_EQ(Log::tail().size(), 1u);
        EXPECT_TRUE(Log::contains("audio: " + path + ": " + c.fault)) << Log::tail().front();
        // The file was written anew, whole and of this build.
        auto reread = cacheIn(folder).load("wood");
        ASSERT_TRUE(reread);
        expectSameClip(*reread, *good);
    }
}

TEST(SoundCache, AnUnwritableCacheStillGivesTheClipsWithOneLine) {
    struct Case {
        const char* what;
        std::function<std::string(const TempDir&)> folder;  // makes the obstacle, returns the folder
        std::vector<const char*> lines;  // the log, in full
    };
    const Case cases[] = {
        {"a folder under a file",
         [](const TempDir& t) {
             std::ofstream(t / "file") << "x";
             return t / "file/sounds";
         },
         {"file/sounds: cannot keep sounds there (Not a directory); sounds are made in memory at each start"}},
        {"a folder where the clip's file goes",
         [](const TempDir& t) {
             fs::create_directories(t / "sounds/click.pcm");
             return t / "sounds";
         },
         {"sounds/click.pcm: is not a file; making the sound again",
          "sounds/click.pcm: cannot write (Is a directory); sounds are made in memory at each start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const std::string folder = c.folder(tmp);
        Log::clear();
        SoundLibrary lib(folder);
        for (const char* name : {"click", "wood", "pin"}) {
            auto clip = lib.clip(name);
            ASSERT_TRUE(clip);
            expectSameClip(*clip, *Synth::make(name));
        }
        EXPECT_EQ(lib.counts().rendered, 3);
        EXPECT_EQ(Log::tail().size(), c.lines.size());
        for (const char* line : c.lines) EXPECT_EQ(linesContaining(line), 1) << line;
    }
}

TEST(SoundCache, OldFilesGoWhenANewOneIsWrittenAndNothingElseDoes) {
    TempDir tmp;
    const std::string folder = tmp / "sounds";
    fs::create_directories(folder);
    // Made apart and moved in: every store tidies its own folder.
    cacheIn(tmp / "older", programCacheKey() ^ 1).store(*Synth::make("glass"));  // an older build's
    fs::copy_file(tmp / "older/glass.pcm", folder + "/glass.pcm");
    AudioClip retired;  // this build's format, but a name the game no longer makes
    retired.name = "retired";
    retired.samples = {1, 2, 3};
    ClipCache(tmp / "retired", programCacheKey(), {"retired"}).store(retired);
    fs::copy_file(tmp / "retired/retired.pcm", folder + "/retired.pcm");
    std::ofstream(folder + "/wood.pcm.123-0.tmp") << "left by a run that died mid-write";
    fs::last_write_time(folder + "/wood.pcm.123-0.tmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::ofstream(folder + "/pin.pcm.456-0.tmp") << "another run writing right now";
    std::ofstream(folder + "/notes.txt") << "not ours";
    std::ofstream(tmp / "thud.pcm") << "outside the sounds folder";
    ASSERT_TRUE(fs::exists(folder + "/glass.pcm") && fs::exists(folder + "/retired.pcm"));

    SoundLibrary lib(folder);
    lib.clip("click");

    EXPECT_TRUE(fs::exists(folder + "/click.pcm"));
    EXPECT_FALSE(fs::exists(folder + "/glass.pcm"));
    EXPECT_FALSE(fs::exists(folder + "/retired.pcm"));
    EXPECT_FALSE(fs::exists(folder + "/wood.pcm.123-0.tmp"));
    EXPECT_TRUE(fs::exists(folder + "/pin.pcm.456-0.tmp"));
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
    EXPECT_TRUE(fs::exists(tmp / "thud.pcm"));
}

TEST(SoundLibrary, ClipsAskedForDuringThePreloadAreMadeOnceThenReadBack) {
    const std::vector<std::string>& names = Synth::names();
    const int count = static_cast<int>(names.size());
    TempDir tmp;
    const std::string folder = tmp / "sounds";
    std::vector<std::shared_ptr<const AudioClip>> cold(names.size());
    {
        // Three threads want every clip at once: the preload from the first name, this thread from
        // the last (the music, which the preload reaches last), another from the middle.
        SoundLibrary lib(folder);
        lib.preload(names, {"music"});
        std::thread other([&] {
            for (size_t i = 0; i < names.size(); ++i) lib.clip(names[(i + names.size() / 2) % names.size()]);
        });
        for (size_t i = names.size(); i-- > 0;) cold[i] = lib.clip(names[i]);
        other.join();
        lib.waitForPreload();
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            ASSERT_TRUE(cold[i]);
            EXPECT_EQ(cold[i]->name, names[i]);
            EXPECT_EQ(cold[i], lib.clip(names[i]));  // one shared copy
            if (names[i] != "music") expectSameClip(*cold[i], *Synth::make(names[i]));
        }
        EXPECT_EQ(lib.counts().rendered, count);
        EXPECT_EQ(lib.counts().read, 0);
    }
    // The next start reads them back, all but the music, which waits in its file until asked for.
    SoundLibrary warm(folder);
    warm.preload(names, {"music"});
    warm.waitForPreload();
    EXPECT_EQ(warm.counts().read, count - 1);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        auto read = warm.clip(names[i]);
        ASSERT_TRUE(read);
        expectSameClip(*read, *cold[i]);
    }
    EXPECT_EQ(warm.counts().rendered, 0);
    EXPECT_EQ(warm.counts().read, count);
}

TEST(SynthDeathTest, TheProcessExitsCleanlyWhileThePreloadIsWorking) {
    // The child process runs this body again from the top; it finds the parent's folder in its
    // environment and leaves the folder to the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* kVariable = "MRT_AUDIO_EXIT_TEST_FOLDER";
    std::unique_ptr<TempDir> own;
    std::string folder;
    if (const char* given = std::getenv(kVariable)) {
        folder = given;
    } else {
        own = std::make_unique<TempDir>();
        folder = *own / "sounds";
        setenv(kVariable, folder.c_str(), 1);
    }
    // Under the sanitizers a leak or a use after free while exiting fails the exit code too.
    EXPECT_EXIT(
        {
            Synth::setCacheDir(folder);
            Synth::preload();
            // Once the first clip is on disk the thread is busy with the next ones.
            for (int i = 0; i < 10000 && !fs::exists(folder + "/whoosh.pcm"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv(kVariable);
    // Whatever was written before the exit is whole: no half file under a clip's name, no leftovers.
    ClipCache cache = cacheIn(folder);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        ++files;
        ASSERT_EQ(entry.path().extension(), ".pcm");
        EXPECT_TRUE(cache.load(entry.path().stem().string()));
    }
    EXPECT_GE(files, 1);
}
