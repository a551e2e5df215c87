/*
 * Passes sign-in, achievement, score and screen requests to the current game-services hub,
 * dropping each reported outcome in one shared callback. The request methods are static and touch
 * no member state, so callers need no instance. The component itself serves the start,
 * initializing the platform before it signs in.
 */
#include "services/PlayGamesScript.h"

#include "platform/content/Registry.h"
#include "platform/sdk/GameServices.h"

Instance<PlayGamesScript> PlayGamesScript::instance;

namespace {
// The outcome of every request changes nothing in the game: a refused score is not sent again.
void ignore(bool) {}
}  // namespace

void PlayGamesScript::onCreate() { instance.claimSurvivor(this); }

void PlayGamesScript::onFirstFrame() {
    // Has to come first, as SignIn already uses the platform.
    GameServicesHub::current().initialize();
    SignIn();
}

void PlayGamesScript::SignIn() { GameServicesHub::current().authenticate(ignore); }

void PlayGamesScript::UnlockAchievement(const std::string& id) {
    GameServicesHub::current().reportAchievementProgress(id, 80.0, ignore);
}

void PlayGamesScript::IncrementAchievement(const std::string& id, std::int32_t stepsToIncrement) {
    GameServicesHub::current().incrementAchievement(id, stepsToIncrement, ignore);
}

void PlayGamesScript::AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score) {
    GameServicesHub::current().addScoreToLeaderboard(leaderboardId, score, ignore);
}

void PlayGamesScript::ShowAchievementsUI() {
    // Checked at each opening, so a sign-in that failed at the start gets another try here.
    if (!GameServicesHub::current().signedIn()) SignIn();
    GameServicesHub::current().showAchievements();
}

void PlayGamesScript::ShowLeaderboardUI() {
    if (!GameServicesHub::current().signedIn()) SignIn();
    GameServicesHub::current().showLeaderboards();
}

REGISTER_COMPONENT(PlayGamesScript);
