// Opening web addresses, quitting, the device id and where the game's files go.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/os/OsServices.h"
#include "platform/os/Paths.h"
#include "support/Scratch.h"

namespace fs = std::filesystem;

namespace {
// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which the
// device id test relies on for machines without an id file.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Sets an environment variable for the scope of a test, restoring the old value after.
class EnvVar {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. A null value removes the variable for the scope.
    EnvVar(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        // An unset variable is told apart from an empty one, and is removed again instead of being
        // left behind as empty text.
        if (m_old) ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        Log::setEcho(false);
        // The hook takes the place of the real launch, so no browser opens. It captures this
        // fixture and therefore has to be removed in TearDown, before the fixture is destroyed.
        OsServices::setUrlHook([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        OsServices::setUrlHook({});
        Log::setEcho(true);
    }
    std::vector<std::string> opened;
};
}  // namespace

TEST_F(OpenUrlTest, OpensOnlyHttpAddressesWithoutSpacesOrControlCharacters) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The case with the NUL gives its length, since the plain constructor would stop at the NUL
    // and leave an acceptable address. Its 24 characters are 8 for the scheme, 14 for the host,
    // the slash and the NUL itself. Capitals in the scheme are accepted, while a leading space, a
    // missing host or a byte outside ASCII is not.
    const Case cases[] = {
        {"https://movira.example/ringtoss/privacy", true},
        {"http://movira.example", true},
        {"HTTPS://movira.example/Share?id=5&ref=game#top", true},
        {"https://movira.example/a;b=$(rm${IFS}-rf${IFS}~)'\"`", true},  // odd, but only ever one argument
        {"", false},
        {"https://", false},
        {"https:///privacy", false},
        {"ftp://movira.example/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@movira.example", false},
        {"https:/movira.example", false},
        {" https://movira.example", false},
        {"https://movira.example/a b", false},
        {"https://movira.example/\tx", false},
        {"https://movira.example/\nx", false},
        {std::string("https://movira.example/\0x", 24), false},
        {"https://movira.example/\x7f", false},
        {"https://m\xc3\xb6vira.example/", false},
        {"--help https://movira.example", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        Log::clear();
        EXPECT_EQ(OsServices::isOpenableUrl(c.url), c.opens);
        EXPECT_EQ(OsServices::openUrl(c.url), c.opens);
        // An accepted address reaches the hook once and unchanged; a refused one does not reach
        // it.
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(Log::contains("os: openUrl: refused"), !c.opens);
    }
}

TEST_F(OpenUrlTest, StartsXdgOpenWithTheAddressAsOneArgumentAndNoShell) {
    // The fixture's hook is taken out again so that the real launch path runs.
    OsServices::setUrlHook({});
    TempDir bin;
    fs::path out = bin.path() / "args.txt";
    fs::path script = bin.path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$MRT_TEST_OUT.part\"\n"
                             "/bin/mv \"$MRT_TEST_OUT.part\" \"$MRT_TEST_OUT\"\n";
    fs::permissions(script, fs::perms::owner_all);
    EnvVar path("PATH", bin.path().c_str());
    EnvVar target("MRT_TEST_OUT", out.c_str());

    // A shell would split this address at the & and the ; and run the touch inside it, creating
    // the file pwned. Passed directly as an argument it stays plain text.
    const std::string url = "https://movira.example/share?a=1&b=$(touch${IFS}" + (bin.path() / "pwned").string() + ");c";
    ASSERT_TRUE(OsServices::openUrl(url));
    // Waits for the detached helper to write what it was given; not a measure of speed.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The 1 is the argument count: the address arrived whole, in one piece.
    EXPECT_EQ(readFile(out), "1\n" + url);
    EXPECT_FALSE(fs::exists(bin.path() / "pwned"));
}

TEST_F(OpenUrlTest, MissingXdgOpenIsReportedNotFatal) {
    OsServices::setUrlHook({});
    TempDir empty;
    // PATH points to an empty folder, so the search for xdg-open finds nothing and the call must
    // return false.
    EnvVar path("PATH", empty.path().c_str());
    EXPECT_FALSE(OsServices::openUrl("https://movira.example/ringtoss"));
    EXPECT_TRUE(Log::contains("os: openUrl: could not start xdg-open"));
}

TEST(QuitNow, EndsTheProcessAtOnceUnlessAHookIsSet) {
    // quitNow ends the process that calls it, so it runs in a forked child. If it did return, the
    // child would leave with 3, and the parent's check for a normal exit with 0 would fail.
    pid_t child = ::fork();
    if (child == 0) {
        OsServices::quitNow();
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    int calls = 0;
    // With a hook set, quitNow calls it and returns, which lets the test go on. The hook refers to
    // a local variable and is removed before that goes out of scope.
    OsServices::setQuitHook([&] { ++calls; });
    OsServices::quitNow();
    OsServices::setQuitHook({});
    EXPECT_EQ(calls, 1);
}

TEST(Sha256, MatchesTheStandardTestVectors) {
    struct Case {
        std::string in;
        const char* hex;
    };
    // The lengths matter for the padding, which needs 9 bytes in a 64-byte block. 56 bytes no
    // longer leave room and spill into a second block, and a million bytes are exactly 15625
    // blocks, so the padding gets a block of its own.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.size());
        EXPECT_EQ(OsServices::sha256Hex(c.in), c.hex);
    }
}

TEST(DeviceId, IsAStableAppSpecificHashThatNeverShowsTheMachineId) {
    Log::setEcho(false);
    TempDir tmp;
    const std::string raw = "0123456789abcdef0123456789abcdef";
    std::ofstream(tmp.path() / "machine-id") << raw << "\n";
    std::ofstream(tmp.path() / "other-id") << "fedcba9876543210fedcba9876543210\n";
    const std::string missing = (tmp.path() / "missing").string();
    const std::string data = (tmp.path() / "data").string();

    // The files are tried in order: the first is missing, so the id comes from the second.
    std::string id = OsServices::deviceIdFrom({missing, (tmp.path() / "machine-id").string()}, data);
    // The hash covers the app's prefix and the id without its line end; a trailing newline in the
    // hashed text would give another result.
    EXPECT_EQ(id, OsServices::sha256Hex("movira-ring-toss:" + raw));
    EXPECT_EQ(id, OsServices::deviceIdFrom({(tmp.path() / "machine-id").string()}, data));
    EXPECT_NE(id, OsServices::deviceIdFrom({(tmp.path() / "other-id").string()}, data));
    EXPECT_EQ(id.find(raw), std::string::npos);
    // The prefix has to matter, or every program hashing the same machine id would arrive at the
    // same value.
    EXPECT_NE(id, OsServices::sha256Hex(raw));

    EnvVar dataHome("XDG_DATA_HOME", (tmp.path() / "xdg").c_str());  // where a machine without an id keeps one
    // The real machine's id is not known here, so just its form and its stability can be checked:
    // a SHA-256 is 32 bytes, or 64 hex digits.
    std::string real = OsServices::deviceId();
    EXPECT_EQ(real.size(), 64u);
    EXPECT_EQ(real.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(real, OsServices::deviceId());
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string machine = readFile(file);
        machine = machine.substr(0, machine.find('\n'));
        // Searching for an empty string succeeds at position 0, so a machine without this file
        // would fail the check if it were not skipped.
        if (!machine.empty()) {
            EXPECT_EQ(real.find(machine), std::string::npos);
        }
    }
    Log::setEcho(true);
}

TEST(DeviceId, WithoutAMachineIdUsesARandomIdKeptInTheDataFolder) {
    Log::setEcho(false);
    TempDir tmp;
    const std::string missing = (tmp.path() / "missing").string();
    const std::string data = (tmp.path() / "data").string();
    // A machine-id file may hold this word in place of an id, and it must count as no id at all,
    // or such machines would share one.
    std::ofstream(tmp.path() / "uninitialized") << "uninitialized\n";

    std::string id = OsServices::deviceIdFrom({missing, (tmp.path() / "uninitialized").string()}, data);
    EXPECT_EQ(id.size(), 64u);
    std::string kept = readFile(tmp.path() / "data" / "device-id");
    // 32 characters of id and a line end. The first 32 are what gets hashed with the prefix, so
    // the kept file alone is enough to give the same device id on the next run.
    EXPECT_EQ(kept.size(), 33u);
    EXPECT_EQ(id, OsServices::sha256Hex("movira-ring-toss:" + kept.substr(0, 32)));
    EXPECT_EQ(id, OsServices::deviceIdFrom({missing}, data));
    // Another data folder holds no kept id yet, so a new random one is made there.
    EXPECT_NE(id, OsServices::deviceIdFrom({missing}, (tmp.path() / "elsewhere").string()));

    // A data folder that cannot exist still gives one id for the whole run.
    std::ofstream(tmp.path() / "blocker") << "a file";
    // The path runs through a regular file, so the folder cannot be created and the id has to be
    // remembered in memory.
    const std::string blocked = (tmp.path() / "blocker" / "data").string();
    std::string unsaved = OsServices::deviceIdFrom({missing}, blocked);
    EXPECT_EQ(unsaved, OsServices::deviceIdFrom({missing}, blocked));
    EXPECT_TRUE(Log::contains("the device id cannot be kept"));
    Log::setEcho(true);
}

TEST(Paths, FollowTheXdgVariablesAndFallBackUnderHome) {
    struct Case {
        const char* variable;
        const char* value;
        std::string (*dir)();
        std::string expected;
    };
    EnvVar home("HOME", "/home/player");
    // A relative or empty value is treated as if the variable were unset, and a trailing slash
    // does not lead to a doubled one.
    const Case cases[] = {
        {"XDG_DATA_HOME", "/data/xdg", Paths::dataDir, "/data/xdg/movira-ring-toss"},
        {"XDG_DATA_HOME", "/data/xdg/", Paths::dataDir, "/data/xdg/movira-ring-toss"},
        {"XDG_DATA_HOME", nullptr, Paths::dataDir, "/home/player/.local/share/movira-ring-toss"},
        {"XDG_DATA_HOME", "", Paths::dataDir, "/home/player/.local/share/movira-ring-toss"},
        {"XDG_DATA_HOME", "relative/dir", Paths::dataDir, "/home/player/.local/share/movira-ring-toss"},
        {"XDG_CONFIG_HOME", "/cfg", Paths::configDir, "/cfg/movira-ring-toss"},
        {"XDG_CONFIG_HOME", nullptr, Paths::configDir, "/home/player/.config/movira-ring-toss"},
        {"XDG_CACHE_HOME", "/cache", Paths::cacheDir, "/cache/movira-ring-toss"},
        {"XDG_CACHE_HOME", nullptr, Paths::cacheDir, "/home/player/.cache/movira-ring-toss"},
    };
    Log::setEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + (c.value ? c.value : "(unset)"));
        // Set for one case and restored at the end of the pass, so the variables do not leak into
        // the next case.
        EnvVar var(c.variable, c.value);
        EXPECT_EQ(c.dir(), c.expected);
    }
    Log::setEcho(true);
}
