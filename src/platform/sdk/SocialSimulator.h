#pragma once
// A local social network: start-up, login and queries answer after a delay; login and share open
// dialogs drawn by SdkScreens that wait for the player (or, told to cancel, close themselves), and
// the game is told when they cover it. Told to fail, every request answers with an error instead.

#include <deque>
#include <string>

#include "platform/sdk/SdkScreens.h"
#include "platform/sdk/Social.h"

class UiPainter;

class SocialSimulator : public SocialSdk {
public:
    enum class Mode { Ok, Fail, CancelLogin, CancelShare };

    /// The simulated player.
    static constexpr std::string_view kFirstName = "Robin";
    static constexpr std::string_view kFullName = "Robin Ashby";
    static constexpr std::string_view kUserId = "100000000000042";

    SocialSimulator(SdkTimeline& clock, double delaySeconds) : m_clock(clock), m_delay(delaySeconds) {}

    void setMode(Mode m) { m_mode = m; }
    /// The app the network knows the game as; its login dialog names it.
    void setApp(std::string id, std::string name) {
        m_appId = std::move(id);
        m_appName = std::move(name);
    }
    Mode mode() const { return m_mode; }

    bool isInitialized() const override { return m_initialized; }
    void init(InitCallback onInit, HideCallback onHide) override;
    bool isLoggedIn() const override { return m_loggedIn; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> onResult) override;
    void graphQuery(std::string_view query, HttpMethod method, std::function<void(const GraphResult&)> onResult) override;
    void shareLink(const LinkShare& share, std::function<void(const ShareResult&)> onResult) override;

    // The simulator's own side.
    enum class Dialog { None, Login, Share };
    Dialog dialog() const { return m_dialogs.empty() ? Dialog::None : m_dialogs.front().kind; }
    /// The player answers the dialog in front: accept logs in or posts, otherwise it is cancelled.
    /// False when no dialog is open.
    bool answerDialog(bool accept);
    /// A press at `point`: the dialog's buttons answer it. True when the press was taken.
    bool press(Vec2 point, Vec2 screen);
    void paint(UiPainter& p, Vec2 screen) const;
    /// Logs the player out, as if from the network's own settings.
    void logOut() { m_loggedIn = false; }
    const std::vector<std::string>& grantedPermissions() const { return m_permissions; }
    /// The share shown in (or last shown in) the share dialog.
    const LinkShare& lastShare() const { return m_lastShare; }

private:
    struct OpenDialog {
        Dialog kind;
        std::vector<std::string> permissions;
        LinkShare share;
        std::function<void(const LoginResult&)> onLogin;
        std::function<void(const ShareResult&)> onShare;
        unsigned id = 0;
    };
    void open(OpenDialog d);
    void tellHidden(bool isGameShown);

    SdkTimeline& m_clock;
    double m_delay;
    Mode m_mode = Mode::Ok;
    bool m_initialized = false, m_initializing = false, m_loggedIn = false;
    HideCallback m_onHide;
    std::deque<OpenDialog> m_dialogs;
    unsigned m_nextDialog = 0;
    std::vector<std::string> m_permissions;
    LinkShare m_lastShare;
    int m_posts = 0;
    std::string m_appId, m_appName = "This app";
};
