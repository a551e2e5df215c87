#pragma once
#include <string>

/// The identifiers the game-services platform issued for the game's leaderboards and achievements.
/// Their values are settings, so a new platform console entry needs no new build.
struct GPGSIds {
    static std::string leaderboard_easy();
    static std::string leaderboard_normal();
    static std::string leaderboard_hard();
    static std::string leaderboard_fun();
    static std::string achievement_ring_novice();
    static std::string achievement_ring_adept();
    static std::string achievement_ring_expert();
    static std::string achievement_ring_master();
    /// The leaderboard of mode 1..4; "" for another number.
    static std::string leaderboardOfMode(int mode);
};
