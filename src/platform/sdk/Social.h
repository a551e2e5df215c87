#pragma once
// The social-network platform as the game sees it: start-up with a callback for when its own
// screens cover the game, login with read permissions, graph queries and link shares. Every
// answer arrives later through the callback given, on the main thread.
//
// A run starts with a platform that is not available (every call answers at once with an error);
// the SDK screens system installs the simulator through SocialHub::install.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LoginResult {
    std::optional<std::string> error;  ///< absent on success
    bool cancelled = false;            ///< the player closed the login without logging in
};

struct GraphResult {
    std::optional<std::string> error;
    std::map<std::string, std::string> data;  ///< the answer's entries, by key
};

struct ShareResult {
    bool cancelled = false;
    std::string error;      ///< empty unless the share failed
    std::string rawResult;  ///< the platform's answer text; empty when nothing was posted
};

/// What a link share posts.
struct LinkShare {
    std::string recipient;
    std::string link;
    std::string title;
    std::string caption;
    std::string description;
    std::string picture;
    std::string mediaSource;
};

enum class HttpMethod { Get, Post, Delete };

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    using InitCallback = std::function<void()>;
    /// `isGameShown` is false when the platform's screens come in front of the game, true when it is visible again.
    using HideCallback = std::function<void(bool isGameShown)>;

    virtual bool isInitialized() const = 0;
    virtual void init(InitCallback onInit, HideCallback onHide) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const LoginResult&)> onResult) = 0;
    /// `query` is a path with its parameters, e.g. "/me?fields=first_name".
    virtual void graphQuery(std::string_view query, HttpMethod method, std::function<void(const GraphResult&)> onResult) = 0;
    virtual void shareLink(const LinkShare& share, std::function<void(const ShareResult&)> onResult) = 0;
};

/// The answer of every call while there is no social network.
inline constexpr std::string_view kSocialNotAvailable = "Social network not available";

/// The platform that is not there: starts at once without being initialised, and every request
/// answers at once with kSocialNotAvailable. Nothing waits and nothing is shown.
class NoSocial : public SocialSdk {
public:
    bool isInitialized() const override { return false; }
    void init(InitCallback onInit, HideCallback) override {
        if (onInit) onInit();
    }
    bool isLoggedIn() const override { return false; }
    void logInWithReadPermissions(const std::vector<std::string>&, std::function<void(const LoginResult&)> onResult) override {
        if (onResult) onResult(LoginResult{std::string(kSocialNotAvailable), false});
    }
    void graphQuery(std::string_view, HttpMethod, std::function<void(const GraphResult&)> onResult) override {
        if (onResult) onResult(GraphResult{std::string(kSocialNotAvailable), {}});
    }
    void shareLink(const LinkShare&, std::function<void(const ShareResult&)> onResult) override {
        if (onResult) onResult(ShareResult{false, std::string(kSocialNotAvailable), ""});
    }
};

namespace SocialHub {
/// Makes `social` the platform (not owned; it must outlive its installation); nullptr: none.
void install(SocialSdk* social);
SocialSdk& current();
}  // namespace SocialHub
