#pragma once
// The game-services platform as the game sees it: leaderboard scores and achievement progress.
// Every request is fire-and-forget: its outcome reaches only the completion callback, on the main
// thread and usually some frames later, and the game plays the same whether it succeeded or not.
//
// A run starts with a platform that does nothing (and says so once in the log); the app or a test
// installs another one, such as a local simulator, through GameServicesHub::install.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class GameServices {
public:
    /// Told whether a request succeeded; may be empty.
    using Done = std::function<void(bool success)>;

    virtual ~GameServices() = default;

    /// Starts the platform with its default client options and makes it the active one.
    virtual void initialize() {}
    /// Reports `score` to the leaderboard named `leaderboardId`.
    virtual void addScoreToLeaderboard(std::string_view leaderboardId, std::int64_t score, Done done = {}) = 0;
    /// Adds `steps` to the incremental achievement named `achievementId`.
    virtual void incrementAchievement(std::string_view achievementId, std::int32_t steps, Done done = {}) = 0;
    /// Reports the achievement's progress in percent.
    virtual void reportAchievementProgress(std::string_view achievementId, double percent, Done done = {}) = 0;
    /// Starts signing the local player in; returns at once.
    virtual void authenticate(Done done = {}) = 0;
    virtual bool signedIn() const = 0;
    virtual void showAchievements() = 0;
    virtual void showLeaderboards() = 0;
};

/// The platform used when none is installed: every request is dropped.
class NoGameServices : public GameServices {
public:
    void addScoreToLeaderboard(std::string_view, std::int64_t, Done) override { tell(); }
    void incrementAchievement(std::string_view, std::int32_t, Done) override { tell(); }
    void reportAchievementProgress(std::string_view, double, Done) override { tell(); }
    void authenticate(Done) override { tell(); }
    bool signedIn() const override { return false; }
    void showAchievements() override { tell(); }
    void showLeaderboards() override { tell(); }

private:
    static void tell();
};

namespace GameServicesHub {
/// Makes `services` the platform every request goes to (not owned; it must outlive its
/// installation). nullptr returns to the one that does nothing.
void install(GameServices* services);
/// The platform requests go to now.
GameServices& current();
}  // namespace GameServicesHub
