#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

/// The one way into the game-services platform. Lives for the whole run: it starts the platform and
/// signs the player in once, on its first frame; every answer the platform gives is ignored, so
/// the game plays the same signed in or not.
class PlayGamesScript : public Component {
public:
    static Instance<PlayGamesScript> instance;

    void onCreate() override;
    void onFirstFrame() override;

    /// Reports 80 percent, not a full unlock; nothing in the game calls it.
    static void UnlockAchievement(const std::string& id);
    static void IncrementAchievement(const std::string& id, std::int32_t stepsToIncrement);
    static void AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score);
    /// Start a sign-in when signed out, and open the screen without waiting for it.
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();

private:
    static void SignIn();
};
