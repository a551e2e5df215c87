/*
 * Plays a social platform on a delayed clock: requests queue their work with m_clock.after, and it
 * runs when the clock is advanced. Graph queries answer straight from the fixed profile, while
 * login and share go through open() into m_dialogs, whose front entry is the one painted and
 * answered. answerDialog() takes that entry off, updates the login state and calls the game back.
 * The queued closures capture `this`, so the simulator must still exist when they run.
 */
#include "platform/sdk/SocialSimulator.h"

#include <algorithm>

#include "platform/ui/UiPainter.h"

namespace {
constexpr std::string_view kSimulatedFailure = "Simulated network error: the request could not be completed";
constexpr std::string_view kNotLoggedIn = "No player is logged in: log in before using this request";

// Splits at commas and drops empty parts: "id,,name" gives id and name, and an empty list gives
// nothing.
std::vector<std::string> splitFields(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view f = list.substr(0, comma);
        if (!f.empty()) out.emplace_back(f);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}
}  // namespace

void SocialSimulator::init(InitCallback onInit, HideCallback onHide) {
    m_onHide = std::move(onHide);
    if (m_initialized || m_initializing) {
        // A repeated call replaces the hide callback but does not start up again; its own answer
        // still goes through the clock, not from inside init().
        if (onInit) m_clock.after(0, std::move(onInit));
        return;
    }
    m_initializing = true;
    m_clock.after(m_delay, [this, onInit = std::move(onInit)] {
        m_initializing = false;
        // Set before the callback, which may ask isInitialized() at once.
        m_initialized = true;
        if (onInit) onInit();
    });
}

void SocialSimulator::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                               std::function<void(const LoginResult&)> onResult) {
    // Failure is decided here, when the request is made; graphQuery() and shareLink() look at the
    // mode once the delay is over.
    if (m_mode == Mode::Fail) {
        m_clock.after(m_delay, [onResult = std::move(onResult)] {
            if (onResult) onResult(LoginResult{std::string(kSimulatedFailure), false});
        });
        return;
    }
    m_clock.after(m_delay, [this, permissions, onResult = std::move(onResult)]() mutable {
        OpenDialog d{Dialog::Login, permissions, {}, std::move(onResult), {}, 0};
        open(std::move(d));
    });
}

void SocialSimulator::graphQuery(std::string_view query, HttpMethod method, std::function<void(const GraphResult&)> onResult) {
    // The query is copied because the caller's view may be gone by the time the answer is due.
    m_clock.after(m_delay, [this, q = std::string(query), method, onResult = std::move(onResult)] {
        if (!onResult) return;
        GraphResult r;
        std::string_view path = q;
        std::string_view params;
        if (size_t mark = path.find('?'); mark != std::string_view::npos) {
            params = path.substr(mark + 1);
            path = path.substr(0, mark);
        }
        if (m_mode == Mode::Fail) r.error = std::string(kSimulatedFailure);
        else if (!m_loggedIn) r.error = std::string(kNotLoggedIn);
        else if (path != "/me") r.error = "Unknown query path \"" + std::string(path) + "\"";
        else if (method != HttpMethod::Get) r.error = "The profile can only be read (GET)";
        else {
            std::vector<std::string> fields = {"id", "name"};
            // 7 is the length of "fields="; without that prefix the answer holds id and name.
            if (params.starts_with("fields=")) fields = splitFields(params.substr(7));
            for (const std::string& f : fields) {
                if (f == "id") r.data[f] = kUserId;
                else if (f == "first_name") r.data[f] = kFirstName;
                else if (f == "name") r.data[f] = kFullName;
                else {
                    r.error = "Unknown profile field \"" + f + "\"";
                    // One unknown field voids the whole answer: entries already filled in are
                    // dropped, so an error never comes with data.
                    r.data.clear();
                    break;
                }
            }
        }
        onResult(r);
    });
}

void SocialSimulator::shareLink(const LinkShare& share, std::function<void(const ShareResult&)> onResult) {
    m_clock.after(m_delay, [this, share, onResult = std::move(onResult)]() mutable {
        // Checked after the delay, so a login or logout in the meantime counts.
        if (m_mode == Mode::Fail || !m_loggedIn) {
            std::string error(m_mode == Mode::Fail ? kSimulatedFailure : kNotLoggedIn);
            if (onResult) onResult(ShareResult{false, error, ""});
            return;
        }
        OpenDialog d{Dialog::Share, {}, std::move(share), {}, std::move(onResult), 0};
        open(std::move(d));
    });
}

void SocialSimulator::open(OpenDialog d) {
    d.id = ++m_nextDialog;
    if (d.kind == Dialog::Share) m_lastShare = d.share;
    // Only a dialog that finds the queue empty reports the game hidden, and answerDialog() reports
    // it shown once the queue is empty again: two overlapping dialogs give one false and one true.
    bool first = m_dialogs.empty();
    Dialog kind = d.kind;
    unsigned id = d.id;
    m_dialogs.push_back(std::move(d));
    if (first) tellHidden(false);
    // Told to cancel, the dialog is seen for a moment and then closes as if the player said no.
    bool cancels = (kind == Dialog::Login && m_mode == Mode::CancelLogin) || (kind == Dialog::Share && m_mode == Mode::CancelShare);
    if (cancels)
        m_clock.after(m_delay, [this, id] {
            // Looked up by id, since the player may have answered the dialog during the delay;
            // then nothing is found and nothing happens.
            auto it = std::find_if(m_dialogs.begin(), m_dialogs.end(), [id](const OpenDialog& o) { return o.id == id; });
            if (it == m_dialogs.begin() && it != m_dialogs.end()) answerDialog(false);
            else if (it != m_dialogs.end()) {
                // Not in front yet: it is cancelled without ever being seen.
                OpenDialog gone = std::move(*it);
                // Removed before the callbacks, which may change the queue and invalidate `it`.
                // The game is not told it is shown, because another dialog is still in front.
                m_dialogs.erase(it);
                if (gone.onLogin) gone.onLogin(LoginResult{std::nullopt, true});
                if (gone.onShare) gone.onShare(ShareResult{true, "", ""});
            }
        });
}

void SocialSimulator::tellHidden(bool isGameShown) {
    if (m_onHide) m_onHide(isGameShown);
}

bool SocialSimulator::answerDialog(bool accept) {
    if (m_dialogs.empty()) return false;
    // Taken off the queue before any callback runs, so a callback that opens or answers a dialog
    // finds the queue up to date.
    OpenDialog d = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    // The game is shown again before it hears the answer, so the answer's own effects run in play.
    if (m_dialogs.empty()) tellHidden(true);
    if (d.kind == Dialog::Login) {
        if (accept) {
            // Login state and permissions change before onLogin is called, so the callback already
            // sees them. A permission granted earlier is not added twice.
            m_loggedIn = true;
            for (const std::string& p : d.permissions)
                if (std::find(m_permissions.begin(), m_permissions.end(), p) == m_permissions.end()) m_permissions.push_back(p);
        }
        if (d.onLogin) d.onLogin(LoginResult{std::nullopt, !accept});
    } else if (d.onShare) {
        // The counter keeps post ids distinct: the first accepted share answers
        // {"post_id":"100000000000042_1"}, the next ends in _2.
        if (accept) d.onShare(ShareResult{false, "", "{\"post_id\":\"" + std::string(kUserId) + "_" + std::to_string(++m_posts) + "\"}"});
        else d.onShare(ShareResult{true, "", ""});
    }
    return true;
}

bool SocialSimulator::press(Vec2 point, Vec2 screen) {
    if (m_dialogs.empty()) return false;
    SdkScreens::DialogLayout l = SdkScreens::dialog(screen);
    if (l.accept.contains(point)) answerDialog(true);
    else if (l.cancel.contains(point)) answerDialog(false);
    // A press beside both buttons is taken too and leaves the dialog open.
    return true;
}

void SocialSimulator::paint(UiPainter& p, Vec2 screen) const {
    if (m_dialogs.empty()) return;
    const OpenDialog& d = m_dialogs.front();
    if (d.kind == Dialog::Login) {
        std::string perms;
        for (const std::string& s : d.permissions) perms += (perms.empty() ? "" : ", ") + s;
        SdkScreens::drawDialog(p, screen, "Log in (simulated social network)",
                               {m_appName + " would like to see your public profile.", "Permissions asked for: " + perms,
                                "You will log in as " + std::string(kFullName) + ".", "App id " + m_appId},
                               "Cancel", "Continue as " + std::string(kFirstName));
        return;
    }
    // The title leads the list because drawDialog() makes the first line larger.
    const LinkShare& s = d.share;
    SdkScreens::drawDialog(p, screen, "Share (simulated social network)", {s.title, s.caption, s.description, s.link},
                           "Cancel", "Post");
}
