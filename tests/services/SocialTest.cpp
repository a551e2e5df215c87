/*
 * Checks the social component against a simulated network that opens its own login and share
 * dialogs. The system is built first and the scene loaded after it; then FBlogin() or Share()
 * makes a request, settle() lets the dialog come up, answerDialog() plays the player's part, and
 * another settle() lets the answer and the requests that follow from it arrive. Results are read
 * from the log, the name label, the share panel and the time scale, and lines() empties the log as
 * it reads, so a check sees only what is new.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptConsole.h"
#include "platform/os/Settings.h"
#include "platform/sdk/SdkScreensSystem.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/Text.h"
#include "services/FBscript.h"
#include "support/TestWorld.h"

namespace {
// The panel starts inactive and the label reads "Guest", so a change in either is the component's
// doing. "Name#Text" points the UserName field at the Text component of the object "Name".
const char* kScene = R"({"objects": [
  {"name": "Social", "components": [{"type": "FBscript", "DialogShare": "SharePanel", "UserName": "Name#Text"}]},
  {"name": "SharePanel", "active": false},
  {"name": "Name", "components": [{"type": "Text", "text": "Guest"}]}]})";

const char* kNotLoggedIn = "No player is logged in: log in before using this request";

class Social : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Settings::clear();
        Settings::set("webBaseAddress", "https://example.test/rt");
        Settings::setInt("sdkDelayMs", 100);
        Settings::set("socialAppId", "777");
        Settings::set("socialAppName", "Tossy");
    }
    void TearDown() override {
        WorldTest::TearDown();
        Settings::clear();
    }
    void start(const char* social = "ok", const char* services = "simulated") {
        // Both settings must be in place before the system is built, because it reads them then.
        Settings::set("sdkSocial", social);
        Settings::set("services", services);
        sdk = world->ownSystem(std::make_unique<SdkScreensSystem>());
        loadText(kScene);
        frames(1);
    }
    // Thirty frames are about 500 ms, room for several answers in a row.
    void settle() { frames(30); }  // answers come 100 ms apart, and some lead to the next
    SocialSimulator& sim() { return sdk->social(); }
    // Usable only while the scene has an object named "Social"; the result of find() is not
    // checked.
    FBscript& fb() { return *world->find("Social")->get<FBscript>(); }
    std::string name() { return world->find("Name")->get<Text>()->getText(); }
    bool sharePanel() { return world->find("SharePanel")->activeSelf(); }
    /// The lines logged since the last call.
    std::vector<std::string> lines() {
        // The lines are copied before the log is cleared, since clearing would take them away.
        std::vector<std::string> t = Log::tail();
        Log::clear();
        return t;
    }
    /// Starts the network and answers its login dialog.
    void loggedIn() {
        start();
        // The start has to finish before the login is asked for, and the next settle brings up the
        // dialog that is then accepted.
        settle();
        fb().FBlogin();
        settle();
        sim().answerDialog(true);
        settle();
        // Throws away the lines of the start and the login, so that a test begins with an empty
        // log.
        lines();
    }

    SdkScreensSystem* sdk = nullptr;
};
}  // namespace

TEST_F(Social, StartingWithNobodyLoggedInStillShowsTheSharePanelAndAsksForTheName) {
    start();
    EXPECT_TRUE(lines().empty()) << "the start answers later";
    settle();
    EXPECT_TRUE(sim().isInitialized());
    // With nobody logged in the component goes on to the menus all the same: the panel appears,
    // while the request for the name is refused and leaves the label alone.
    EXPECT_EQ(lines(), (std::vector<std::string>{"FB is not logged in", kNotLoggedIn}));
    EXPECT_TRUE(sharePanel());
    EXPECT_EQ(name(), "Guest");
}

TEST_F(Social, LoginPausesPlayWhileItsDialogCoversTheGameAndShowsTheFirstName) {
    start();
    settle();
    lines();
    fb().FBlogin();
    settle();
    ASSERT_EQ(sim().dialog(), SocialSimulator::Dialog::Login);
    EXPECT_EQ(world->time().timeScale, 0.0f);
    // An open dialog has granted nothing yet; the permission appears only once the player accepts.
    EXPECT_EQ(sim().grantedPermissions(), std::vector<std::string>{});
    RecordingPainter p;
    sdk->paint(p, world->screenSize());
    std::string drawn;
    // Joins the drawn texts, so a part is found whichever paint command carries it.
    for (const auto& c : p.commands) drawn += c.text + "\n";
    for (const char* part : {"Tossy would like", "public_profile", "App id 777", "Continue as Robin"})
        EXPECT_NE(drawn.find(part), std::string::npos) << part;
    sim().answerDialog(true);
    // Read before any further frame: play goes on as soon as the dialog is answered, not when the
    // login result arrives.
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_EQ(sim().grantedPermissions(), std::vector<std::string>{"public_profile"});
    settle();
    EXPECT_EQ(lines(), std::vector<std::string>{"FB is logged in"});
    EXPECT_EQ(name(), "Robin");
}

TEST_F(Social, LoginResultsThatAreNotASuccess) {
    struct Case {
        const char* mode;
        bool accept;
        std::vector<std::string> log;
    };
    const std::string failure = "Simulated network error: the request could not be completed";
    for (const Case& c : {Case{"ok", false, {kNotLoggedIn}},  // cancelled: no error, so the menus follow
                          Case{"cancel-login", true, {kNotLoggedIn}}, Case{"fail", true, {failure}}}) {
        SCOPED_TRACE(c.mode);
        SetUp();
        start(c.mode);
        settle();
        lines();
        // The start has already shown the panel. Hidden again, it tells a login that went on to
        // the menus from one that stopped before them.
        world->find("SharePanel")->setActive(false);
        fb().FBlogin();
        settle();
        // Not every mode need open a dialog, so an answer is given only to one that is there.
        if (sim().dialog() != SocialSimulator::Dialog::None) sim().answerDialog(c.accept);
        settle();
        EXPECT_EQ(lines(), c.log);
        EXPECT_FALSE(sim().isLoggedIn());
        // The logged line decides what is expected: a refused name request means the menus were
        // reached, the network error means they were not.
        EXPECT_EQ(sharePanel(), c.log.front() == kNotLoggedIn) << "a failed login stops before the menus";
        EXPECT_EQ(world->time().timeScale, 1.0f);
        EXPECT_EQ(name(), "Guest");
        TearDown();
    }
}

TEST_F(Social, ShareOutcomesAreLoggedExactly) {
    struct Case {
        const char* mode;
        bool accept;
        const char* line;
    };
    for (const Case& c : {Case{"ok", true, "Success on share"}, Case{"ok", false, "Share Cancelled"},
                          Case{"cancel-share", true, "Share Cancelled"}, Case{"fail", true, "Error on share!"}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.accept ? " post" : " cancel"));
        SetUp();
        loggedIn();
        // The mode changes only after loggedIn(), which needs a working network; starting in
        // "fail" would spoil the login and not the share. The names in the table must be ones
        // socialMode() knows, as its result is dereferenced unchecked.
        sdk->social().setMode(*SdkScreensSystem::socialMode(c.mode));
        fb().Share();
        settle();
        if (sim().dialog() == SocialSimulator::Dialog::Share) sim().answerDialog(c.accept);
        settle();
        std::vector<std::string> log = lines();
        // Counts the one line instead of comparing the whole log, so other lines may stand beside
        // it but the outcome must appear exactly once.
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(c.line)), 1);
        EXPECT_EQ(world->time().timeScale, 1.0f);
        TearDown();
    }
}

TEST_F(Social, TheShareCarriesTheGamesFixedTexts) {
    loggedIn();
    fb().Share();
    settle();
    ASSERT_EQ(sim().dialog(), SocialSimulator::Dialog::Share);
    const LinkShare& s = sim().lastShare();
    // The recipient and the media source stay empty. The link and the picture are built on the
    // webBaseAddress given in SetUp, so they change with that setting; the title, caption and
    // description do not.
    EXPECT_EQ(s.recipient, "");
    EXPECT_EQ(s.link, "https://example.test/rt/movira-ring-toss.html");
    EXPECT_EQ(s.title, "I am playing Movira Ring Toss.");
    EXPECT_EQ(s.caption, "Play now to join the fun!");
    EXPECT_EQ(s.description, "Movira Ring Toss is an addictive ring tossing game designed for all ages.Toss a ring and have fun! "
                             "Let us know what you think.");
    EXPECT_EQ(s.picture, "https://example.test/rt/images/IconRingToss.png");
    EXPECT_EQ(s.mediaSource, "");
    RecordingPainter p;
    sdk->paint(p, world->screenSize());
    EXPECT_NE(p.find("Post"), nullptr);
}

TEST_F(Social, ASharedAskedForWhileLoggedOutGoesOutOnceBeforeTheLoginAnswers) {
    start();
    settle();
    lines();
    fb().Share();
    settle();
    // The share reached the network before the login did, and is not repeated after it.
    EXPECT_EQ(lines(), (std::vector<std::string>{kNotLoggedIn, "Error on share!"}));
    ASSERT_EQ(sim().dialog(), SocialSimulator::Dialog::Login);
    sim().answerDialog(true);
    settle();
    EXPECT_EQ(lines(), std::vector<std::string>{"FB is logged in"});
    EXPECT_EQ(sim().dialog(), SocialSimulator::Dialog::None);
}

TEST_F(Social, CallbackRulesOnHandMadeResults) {
    start();
    settle();
    lines();
    world->find("SharePanel")->setActive(false);
    // For a login the presence of the error text decides, not its length. A share result differs:
    // there an empty error text means no error.
    fb().AuthCallBack(LoginResult{std::string(""), false});
    EXPECT_EQ(lines(), std::vector<std::string>{""}) << "an empty error text is still an error";
    EXPECT_FALSE(sharePanel());

    struct ShareCase {
        ShareResult result;
        std::vector<std::string> log;
    };
    // The cases fix the order of the checks: cancelled wins over an error, an error wins over a
    // raw result, a raw result alone is a success, and a result with nothing in it logs nothing.
    for (const ShareCase& c : {ShareCase{{true, "boom", "raw"}, {"Share Cancelled"}}, ShareCase{{false, "boom", "raw"}, {"Error on share!"}},
                               ShareCase{{false, "", "raw"}, {"Success on share"}}, ShareCase{{false, "", ""}, {}}}) {
        fb().ShareCallback(c.result);
        EXPECT_EQ(lines(), c.log);
    }
    fb().DisplayUsername(GraphResult{std::nullopt, {{"name", "Someone"}}});
    EXPECT_EQ(name(), "Guest") << "no first_name entry leaves the label";
    // The error is looked at before the entries, so the first name that comes along with it is not
    // used.
    fb().DisplayUsername(GraphResult{std::string("refused"), {{"first_name", "X"}}});
    EXPECT_EQ(lines(), std::vector<std::string>{"refused"});
    EXPECT_EQ(name(), "Guest");
}

TEST_F(Social, HideAndShowSetTheTimeScale) {
    start();
    // The argument tells whether the game is visible: false stops time, true lets it run at normal
    // speed.
    FBscript::OnHideUnity(false);
    EXPECT_EQ(world->time().timeScale, 0.0f);
    FBscript::OnHideUnity(true);
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(Social, ASecondComponentDoesNotStartTheNetworkAgain) {
    start();
    settle();
    lines();
    // The new scene brings a new component while the network is already running. Twenty frames,
    // about 333 ms, would be enough for the lines of a second start to appear.
    loadText(kScene, "again.json");
    frames(20);
    EXPECT_TRUE(lines().empty());
}

TEST_F(Social, AnAnswerForAComponentThatIsGoneIsDropped) {
    loggedIn();
    fb().Share();
    // Removes the component while its share is still under way. fb() must not be called after
    // this, as the scene has no "Social" object.
    loadText(R"({"objects": [{"name": "Plain"}]})", "plain.json");
    settle();
    ASSERT_EQ(sim().dialog(), SocialSimulator::Dialog::Share) << "the network's dialog outlives the scene";
    sim().answerDialog(true);
    frames(1);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(world->time().timeScale, 1.0f) << "play starts again without the component that asked";
}

TEST_F(Social, WithTheServicesOffEveryAnswerComesAtOnce) {
    start("ok", "off");
    // The single frame in start() is enough here; with the simulated network nothing has been
    // logged by that time.
    EXPECT_EQ(lines(), (std::vector<std::string>{"FB is not logged in", "Social network not available"}));
    fb().Share();
    EXPECT_EQ(lines(), (std::vector<std::string>{"Social network not available", "Social network not available", "Error on share!"}));
    fb().FBlogin();
    EXPECT_EQ(lines(), std::vector<std::string>{"Social network not available"});
    // Nothing is left waiting on the clock, so no later frame could bring another answer.
    EXPECT_EQ(sdk->clock().pending(), 0u);
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(Social, ConsoleSetsHowTheSimulatorsAnswer) {
    start();
    std::ostringstream out, err;
    ScriptConsole con(*world, [this] { frames(1); }, out, err);
    struct Case {
        const char* line;
        ScriptConsole::Status status;
    };
    // For ads and social the mode is a required word, so a bare "sdk ads" is refused just like an
    // unknown mode.
    for (const Case& c : {Case{"sdk ads fail", ScriptConsole::kOk}, Case{"sdk social cancel-share", ScriptConsole::kOk},
                          Case{"sdk social sideways", ScriptConsole::kBadCommand}, Case{"sdk ads", ScriptConsole::kBadCommand}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(con.execute(c.line, 1), c.status);
    }
    EXPECT_EQ(sdk->ads().mode(), AdsSimulator::Mode::Fail);
    // The refused "sideways" came after "cancel-share", so the mode found here also shows that a
    // bad word leaves the earlier one in force.
    EXPECT_EQ(sim().mode(), SocialSimulator::Mode::CancelShare);
    EXPECT_NE(err.str().find("usage: sdk social ok|fail|cancel-login|cancel-share"), std::string::npos);
}
