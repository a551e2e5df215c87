/*
 * Each button handler sounds the click and then calls a static opener of PlayGamesScript, so the
 * menu needs no reference to that component.
 */
#include "services/GooglePlayUI.h"

#include "audio/SoundManager.h"
#include "platform/content/Registry.h"
#include "services/PlayGamesScript.h"

void GooglePlayUI::ShowAchievement() {
    SoundManager::clickIfRegistered();
    PlayGamesScript::ShowAchievementsUI();
}

void GooglePlayUI::ShowLeaderboard() {
    SoundManager::clickIfRegistered();
    PlayGamesScript::ShowLeaderboardUI();
}

REGISTER_COMPONENT(GooglePlayUI, handler("ShowAchievement", &GooglePlayUI::ShowAchievement),
                   handler("ShowLeaderboard", &GooglePlayUI::ShowLeaderboard));
