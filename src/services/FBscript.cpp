/*
 * Connects the social SDK's answers to a panel, a label and the log. Creation starts the SDK
 * unless it is already up; its start and a login answer without an error both lead to
 * DealWithFBMenus, which shows the panel and asks for the first name. A share sends a fixed link
 * and asks for the name beside it. Answers reach the component through a reference tested on
 * arrival, except the pause notice, which is static.
 */
#include "services/FBscript.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/os/Settings.h"
#include "platform/ui/Text.h"

namespace {
/// The SDK answers later, maybe after the scene is gone; the handle then tests false and the
/// answer is dropped.
template <class R>
std::function<void(const R&)> toLive(FBscript* self, void (FBscript::*method)(const R&)) {
    // The reference is tested when the answer comes, not when the request goes out. R follows from
    // the method passed, so one template serves login, profile and share answers.
    return [ref = Ref<FBscript>(self), method](const R& r) {
        if (FBscript* s = ref.get()) (s->*method)(r);
    };
}
}  // namespace

void FBscript::onCreate() {
    SocialSdk& social = SocialHub::current();
    // An SDK that is already running is not started twice; SetInit is then not called for this
    // component, and the panel waits for a login answer.
    if (social.isInitialized()) return;
    social.init(
        [ref = Ref<FBscript>(this)] {
            if (FBscript* s = ref.get()) s->SetInit();
        },
        &FBscript::OnHideUnity);
}

void FBscript::SetInit() {
    bool loggedIn = SocialHub::current().isLoggedIn();
    Log::line(loggedIn ? "FB is logged in" : "FB is not logged in");
    DealWithFBMenus(loggedIn);
}

// Returning sets the scale to 1, not to the value it had before the network's screen opened.
void FBscript::OnHideUnity(bool isGameShown) {
    // Not bound to a component: the game must start again even when the scene that asked is gone.
    if (World* w = World::current()) w->setTimeScale(isGameShown ? 1.0f : 0.0f);
}

void FBscript::login() { SocialHub::current().logInWithReadPermissions({"public_profile"}, toLive(this, &FBscript::AuthCallBack)); }

void FBscript::queryProfile() {
    SocialHub::current().graphQuery("/me?fields=first_name", HttpMethod::Get, toLive(this, &FBscript::DisplayUsername));
}

void FBscript::postShare() {
    // The paths below begin with a slash, so the setting has to end without one.
    std::string base = Settings::get("webBaseAddress");
    LinkShare share;
    share.recipient = "";
    share.link = base + "/movira-ring-toss.html";
    share.title = "I am playing Movira Ring Toss.";
    share.caption = "Play now to join the fun!";
    share.description = "Movira Ring Toss is an addictive ring tossing game designed for all ages.Toss a ring and have fun! "
                        "Let us know what you think.";
    share.picture = base + "/images/IconRingToss.png";
    share.mediaSource = "";
    SocialHub::current().shareLink(share, toLive(this, &FBscript::ShareCallback));
}

void FBscript::FBlogin() { login(); }

void FBscript::AuthCallBack(const LoginResult& result) {
    // Any error text counts, even an empty one.
    if (result.error) {
        Log::line(*result.error);
        return;
    }
    // The state is asked of the SDK again, because an answer without an error does not by itself
    // prove a login.
    bool loggedIn = SocialHub::current().isLoggedIn();
    if (loggedIn) Log::line("FB is logged in");
    DealWithFBMenus(loggedIn);
}

void FBscript::Share() {
    if (!SocialHub::current().isLoggedIn()) {
        // The share is sent without waiting for the login, so it may well fail; it is not repeated.
        login();
        queryProfile();
        postShare();
    }
    if (SocialHub::current().isLoggedIn()) {
        queryProfile();
        postShare();
    }
}

// The panel is shown and the name requested whatever the login state; a query that is refused ends
// as a log line in DisplayUsername.
void FBscript::DealWithFBMenus(bool) {
    if (Object* panel = DialogShare.get()) panel->setActive(true);
    queryProfile();
}

void FBscript::DisplayUsername(const GraphResult& result) {
    if (result.error) {
        Log::line(*result.error);
        return;
    }
    auto it = result.data.find("first_name");
    // An answer without the name leaves the label's old text in place.
    if (it == result.data.end()) return;
    if (Text* label = UserName.get()) label->setText(it->second);
}

void FBscript::ShareCallback(const ShareResult& result) {
    // The order decides: a cancelled share is logged as cancelled even if it carries an error, and
    // an answer with none of the three logs nothing.
    if (result.cancelled) Log::line("Share Cancelled");
    else if (!result.error.empty()) Log::line("Error on share!");
    else if (!result.rawResult.empty()) Log::line("Success on share");
}

REGISTER_COMPONENT(FBscript, field("fbname", &FBscript::fbname), field("DialogShare", &FBscript::DialogShare),
                   field("DialogLogIn", &FBscript::DialogLogIn), field("DialogUsername", &FBscript::DialogUsername),
                   field("UserName", &FBscript::UserName), handler("FBlogin", &FBscript::FBlogin), handler("Share", &FBscript::Share));
