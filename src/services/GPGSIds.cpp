/*
 * Looks each identifier up in the settings on every call and keeps no copy, under a key spelled
 * like the function itself. Renaming a key therefore means changing the settings too.
 */
#include "services/GPGSIds.h"

#include "platform/os/Settings.h"

std::string GPGSIds::leaderboard_easy() { return Settings::get("leaderboard_easy"); }
std::string GPGSIds::leaderboard_normal() { return Settings::get("leaderboard_normal"); }
std::string GPGSIds::leaderboard_hard() { return Settings::get("leaderboard_hard"); }
std::string GPGSIds::leaderboard_fun() { return Settings::get("leaderboard_fun"); }
std::string GPGSIds::achievement_ring_novice() { return Settings::get("achievement_ring_novice"); }
std::string GPGSIds::achievement_ring_adept() { return Settings::get("achievement_ring_adept"); }
std::string GPGSIds::achievement_ring_expert() { return Settings::get("achievement_ring_expert"); }
std::string GPGSIds::achievement_ring_master() { return Settings::get("achievement_ring_master"); }

// Mode 3, for example, yields the value of "leaderboard_hard", while 0 or 5 reaches no setting at
// all, and the caller can tell by the empty text.
std::string GPGSIds::leaderboardOfMode(int mode) {
    switch (mode) {
        case 1: return leaderboard_easy();
        case 2: return leaderboard_normal();
        case 3: return leaderboard_hard();
        case 4: return leaderboard_fun();
        default: return {};
    }
}
