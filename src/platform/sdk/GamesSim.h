#pragma once
// A game-services platform kept on this machine, so the game's leaderboard and achievement calls
// can be played and tested without a network: every request is answered on the main thread after
// a delay, the player can be made to fail or to stay signed out, and its own screens (a sign-in
// notice, the achievements and the leaderboards) are drawn over the game on a canvas of its own.
//
// Scores and achievement steps live in `services.db` next to the progress store; a file that is
// not a healthy database is moved aside and a fresh one started.
//
// Settings it reads: "services" ("simulated" or "off": off answers every request with a failure at
// once and shows nothing), "sdkDelayMs" (the answer delay), "sdkGames" ("ok", "fail",
// "signed-out"), "gamesAchievementSteps" ("ID=STEPS,ID=STEPS,...": the steps each achievement
// needs to complete), "gamesAchievementTitles" ("ID=TITLE,...") and "gamesLeaderboards" ("ID=TITLE,...":
// the boards its screen lists, in this order, even before they hold a score). As on a hosted
// platform, the names a player reads are the platform's configuration; the game sends only ids.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/sdk/GameServices.h"

class Object;

class GamesSim : public GameServices, public System {
public:
    enum class Mode { Ok, Fail, SignedOut };

    /// Opens `<dataDir>/services.db`; an empty `dataDir` keeps everything in memory. Reads the
    /// settings above.
    GamesSim(World& world, const std::string& dataDir);
    ~GamesSim() override;
    GamesSim(const GamesSim&) = delete;
    GamesSim& operator=(const GamesSim&) = delete;

    /// "ok", "fail" or "signed-out"; false for any other word. Signing out forgets the sign-in.
    bool setMode(const std::string& word);
    Mode mode() const { return m_mode; }
    static const char* modeWord(Mode m);
    /// False when the "services" setting is "off".
    bool available() const { return m_available; }

    void initialize() override;
    void addScoreToLeaderboard(std::string_view leaderboardId, std::int64_t score, Done done) override;
    void incrementAchievement(std::string_view achievementId, std::int32_t steps, Done done) override;
    void reportAchievementProgress(std::string_view achievementId, double percent, Done done) override;
    void authenticate(Done done) override;
    bool signedIn() const override { return m_signedIn; }
    void showAchievements() override;
    void showLeaderboards() override;

    /// Answers the requests whose delay has run out, oldest first.
    void animate(World& world, float dt) override;

    // What the platform holds, for its screens, the console and tests.
    struct Achievement {
        std::string id;
        std::int64_t steps = 0;
        std::int64_t total = 0;  ///< 0: not configured, so it never completes by steps
        double percent = 0;      ///< the highest progress reported in percent
        bool unlocked() const;
    };
    std::int64_t best(const std::string& leaderboardId) const;  ///< 0 when never reported
    Achievement achievement(const std::string& achievementId) const;
    std::vector<Achievement> achievements() const;  ///< configured ones first, in their order
    const std::map<std::string, std::int64_t, std::less<>>& leaderboards() const { return m_scores; }
    /// The configured title of a leaderboard or an achievement; the id itself when it has none.
    std::string title(const std::string& id) const;
    int initializeCount() const { return m_initialized; }
    std::size_t pendingCount() const { return m_pending.size(); }
    /// "achievements", "leaderboards", "sign-in" or "" for what is drawn now.
    std::string screenShown() const;
    void closeScreen();

    struct Db;

private:
    struct Pending {
        double due;
        std::function<bool()> work;  ///< runs when due; its result goes to `done`
        Done done;
    };
    void later(std::function<bool()> work, Done done);
    void refuse(const char* what, Done& done);
    bool signedInForRequests() const { return m_signedIn && m_mode == Mode::Ok; }
    void readSettings();
    /// Calls `take` for each "ID=VALUE" of a comma-separated setting; an item it refuses is logged.
    static void eachPair(const char* key, const char* form,
                         const std::function<bool(const std::string&, const std::string&)>& take);
    void openDb(const std::string& dataDir);
    Achievement& entry(const std::string& id);
    void write(const char* sql, const std::string& id, std::int64_t value, double percent);
    void saveScore(const std::string& id, std::int64_t best);
    void saveAchievement(const Achievement& a);
    void buildScreens();
    void showScreen(const std::string& which);
    void fillList(bool achievementsList);

    World& m_world;
    bool m_available = true;
    Mode m_mode = Mode::Ok;
    double m_delay = 0.3;
    bool m_signedIn = false;
    int m_initialized = 0;
    std::map<std::string, std::int64_t, std::less<>> m_scores;
    std::map<std::string, Achievement, std::less<>> m_achievements;
    std::map<std::string, std::string, std::less<>> m_titles;
    std::vector<std::string> m_order;   ///< configured achievements, in their listed order
    std::vector<std::string> m_boards;  ///< configured leaderboards, in their listed order
    std::vector<Pending> m_pending;
    std::unique_ptr<Db> m_db;
    Object* m_root = nullptr;
    double m_noticeUntil = -1;
};
