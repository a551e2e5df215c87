#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/sdk/Social.h"

class Text;

/// The social-network buttons: login with the public profile, the player's first name in a label,
/// and a fixed link share about the game. Every outcome only goes to the log.
class FBscript : public Component {
public:
    // Designer values.
    std::string fbname;
    ObjectRef DialogShare;     ///< shown once the network has started or a login has answered
    ObjectRef DialogLogIn;
    ObjectRef DialogUsername;
    Ref<Text> UserName;        ///< the player's first name

    void onCreate() override;

    /// Bound to the login button.
    void FBlogin();
    /// Bound to the share button; logs in first when nobody is.
    void Share();

    void SetInit();
    /// While the network's screens cover the game, play stands still.
    static void OnHideUnity(bool isGameShown);
    void AuthCallBack(const LoginResult& result);
    void DisplayUsername(const GraphResult& result);
    void ShareCallback(const ShareResult& result);
    void DealWithFBMenus(bool isLoggedIn);

private:
    void login();
    void queryProfile();
    void postShare();
};
