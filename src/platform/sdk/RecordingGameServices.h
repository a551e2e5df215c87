#pragma once
// A game-services platform that only writes down what it was asked, one line a request, for tests
// and tools that check what the game reports.

#include <string>
#include <vector>

#include "platform/sdk/GameServices.h"

class RecordingGameServices : public GameServices {
public:
    /// "initialize", "score ID VALUE", "increment ID STEPS", "progress ID PERCENT", "authenticate",
    /// "show achievements", "show leaderboards"; oldest first.
    std::vector<std::string> requests;
    bool signedInValue = false;

    void addScoreToLeaderboard(std::string_view leaderboardId, std::int64_t score, Done) override {
        requests.push_back("score " + std::string(leaderboardId) + " " + std::to_string(score));
    }
    void incrementAchievement(std::string_view achievementId, std::int32_t steps, Done) override {
        requests.push_back("increment " + std::string(achievementId) + " " + std::to_string(steps));
    }
    void reportAchievementProgress(std::string_view achievementId, double percent, Done) override {
        requests.push_back("progress " + std::string(achievementId) + " " + std::to_string(percent));
    }
    void initialize() override { requests.push_back("initialize"); }
    void authenticate(Done) override { requests.push_back("authenticate"); }
    bool signedIn() const override { return signedInValue; }
    void showAchievements() override { requests.push_back("show achievements"); }
    void showLeaderboards() override { requests.push_back("show leaderboards"); }
};
