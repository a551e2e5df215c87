/*
 * Answers leaderboard and achievement requests from in-memory maps, filled from SQLite at
 * construction and saved row by row as accepted requests change them. A request becomes a queued
 * piece of work with a due time; animate runs it later, and only then are mode and sign-in
 * checked, so a mode switch also affects requests already waiting. Configured totals come from the
 * settings and progress from the database, merged into one entry per achievement id.
 */
#include "platform/sdk/GamesSim.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/os/Settings.h"

namespace fs = std::filesystem;

struct GamesSim::Db {
    sqlite3* db = nullptr;
    // Every Stmt on this handle must be finalized first, or sqlite3_close refuses and the
    // connection leaks. A failed open can still leave a handle, which this releases; null is
    // ignored.
    ~Db() { sqlite3_close(db); }
};

namespace {
constexpr const char* kFile = "services.db";

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};
}  // namespace

// Percent and steps are separate routes to completion. The total > 0 test keeps an unconfigured
// achievement, with 0 of 0 steps, from counting as complete.
bool GamesSim::Achievement::unlocked() const { return percent >= 100.0 || (total > 0 && steps >= total); }

GamesSim::GamesSim(World& world, const std::string& dataDir) : m_world(world) {
    readSettings();
    openDb(dataDir);
    buildScreens();
}

GamesSim::~GamesSim() {
    // Uninstalled only while still the active platform: the hub would otherwise keep a dangling
    // pointer, and a platform installed since then must stay.
    if (&GameServicesHub::current() == this) GameServicesHub::install(nullptr);
}

void GamesSim::readSettings() {
    if (Settings::has("services")) {
        std::string s = Settings::get("services");
        if (s == "off") m_available = false;
        else if (s != "simulated")
            Log::line("settings.json: \"services\" is \"" + s + "\"; expected \"simulated\" or \"off\"; using simulated");
    }
    if (Settings::has("sdkDelayMs")) m_delay = std::clamp(Settings::getInt("sdkDelayMs"), 0, 60000) / 1000.0;
    if (Settings::has("sdkGames") && !setMode(Settings::get("sdkGames")))
        Log::line("settings.json: \"sdkGames\" is \"" + Settings::get("sdkGames") +
                  "\"; expected \"ok\", \"fail\" or \"signed-out\"; using ok");
    eachPair("gamesAchievementSteps", "ID=STEPS with STEPS above 0", [this](const std::string& id, const std::string& value) {
        long long total = 0;
        try {
            total = std::stoll(value);
        } catch (const std::exception&) {
            total = 0;
        }
        if (total <= 0) return false;
        // A repeated id keeps its first place in the order and takes the later total.
        if (!m_achievements.count(id)) m_order.push_back(id);
        Achievement& a = m_achievements[id];
        a.id = id;
        a.total = total;
        return true;
    });
    eachPair("gamesAchievementTitles", "ID=TITLE", [this](const std::string& id, const std::string& title) {
        m_titles[id] = title;
        return true;
    });
    eachPair("gamesLeaderboards", "ID=TITLE", [this](const std::string& id, const std::string& title) {
        m_titles[id] = title;
        m_boards.push_back(id);
        return true;
    });
}

void GamesSim::eachPair(const char* key, const char* form,
                        const std::function<bool(const std::string&, const std::string&)>& take) {
    if (!Settings::has(key)) return;
    std::istringstream list(Settings::get(key));
    std::string item;
    while (std::getline(list, item, ',')) {
        auto eq = item.find('=');
        // Splits at the first '=', so "a=b=c" gives ID a and VALUE b=c. The tests before `take`
        // rule out an empty ID or VALUE: "x=" has eq 1 and size 2, and 2 < 2 fails.
        bool ok = eq != std::string::npos && eq > 0 && eq + 1 < item.size() && take(item.substr(0, eq), item.substr(eq + 1));
        if (!ok) Log::line("settings.json: \"" + std::string(key) + "\": \"" + item + "\" is not " + form + "; skipped");
    }
}

std::string GamesSim::title(const std::string& id) const {
    auto it = m_titles.find(id);
    return it == m_titles.end() ? id : it->second;
}

bool GamesSim::setMode(const std::string& word) {
    if (word == "ok") m_mode = Mode::Ok;
    else if (word == "fail") m_mode = Mode::Fail;
    else if (word == "signed-out") m_mode = Mode::SignedOut;
    else return false;
    // Returning to "ok" does not restore the sign-in; authenticate has to succeed again. "fail"
    // leaves it set but blocks requests through signedInForRequests.
    if (m_mode == Mode::SignedOut) m_signedIn = false;
    return true;
}

const char* GamesSim::modeWord(Mode m) {
    switch (m) {
        case Mode::Fail: return "fail";
        case Mode::SignedOut: return "signed-out";
        default: return "ok";
    }
}

void GamesSim::openDb(const std::string& dataDir) {
    if (dataDir.empty()) return;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::string path = (fs::path(dataDir) / kFile).string();
    // At most two tries: if the first finds a damaged file, that file is moved away and the second
    // creates an empty one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto db = std::make_unique<Db>();
        bool ok = sqlite3_open_v2(path.c_str(), &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_exec(db->db, "CREATE TABLE IF NOT EXISTS scores(id TEXT PRIMARY KEY, best INTEGER NOT NULL);"
                                        "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, steps INTEGER NOT NULL,"
                                        " percent REAL NOT NULL);",
                                nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) {
            // Opening alone does not prove the file sound, so the tables and then a quick_check
            // are tried; a healthy file yields a single row "ok". The inner scope finalizes the
            // statement before the handle can be closed.
            Stmt check(db->db, "PRAGMA quick_check");
            ok = check.s && sqlite3_step(check.s) == SQLITE_ROW &&
                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0))) == "ok";
        }
        if (ok) {
            Stmt scores(db->db, "SELECT id, best FROM scores");
            while (sqlite3_step(scores.s) == SQLITE_ROW)
                m_scores[reinterpret_cast<const char*>(sqlite3_column_text(scores.s, 0))] = sqlite3_column_int64(scores.s, 1);
            Stmt ach(db->db, "SELECT id, steps, percent FROM achievements");
            while (sqlite3_step(ach.s) == SQLITE_ROW) {
                std::string id = reinterpret_cast<const char*>(sqlite3_column_text(ach.s, 0));
                Achievement& a = m_achievements[id];
                a.id = id;
                a.steps = sqlite3_column_int64(ach.s, 1);
                a.percent = sqlite3_column_double(ach.s, 2);
            }
            m_db = std::move(db);
            return;
        }
        // Copied before the reset, because the message belongs to the connection. The reset in
        // turn comes before the rename, as some systems refuse to move an open file.
        std::string why = db->db ? sqlite3_errmsg(db->db) : "cannot open";
        db.reset();
        if (attempt == 1 || !fs::exists(path)) break;
        std::string aside = path + ".damaged-" + std::to_string(std::time(nullptr));
        fs::rename(path, aside, ec);
        Log::line("game services: " + path + " is not a healthy database (" + why + "); kept aside as " + aside);
        if (ec) break;
    }
    Log::line("game services: " + path + " cannot be used; scores and achievements are kept for this run only");
}

// The statement takes the id as ?1 and the value as ?2; the percent is bound only where a ?3
// exists. Without a database this does nothing, and a failed save leaves the maps ahead of the
// file.
void GamesSim::write(const char* sql, const std::string& id, std::int64_t value, double percent) {
    if (!m_db) return;
    Stmt st(m_db->db, sql);
    sqlite3_bind_text(st.s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st.s, 2, value);
    if (sqlite3_bind_parameter_count(st.s) >= 3) sqlite3_bind_double(st.s, 3, percent);
    if (sqlite3_step(st.s) != SQLITE_DONE) Log::once(std::string("game services: cannot save: ") + sqlite3_errmsg(m_db->db));
}

void GamesSim::saveScore(const std::string& id, std::int64_t best) {
    write("INSERT OR REPLACE INTO scores(id, best) VALUES(?1, ?2)", id, best, 0);
}

void GamesSim::saveAchievement(const Achievement& a) {
    write("INSERT OR REPLACE INTO achievements(id, steps, percent) VALUES(?1, ?2, ?3)", a.id, a.steps, a.percent);
}

GamesSim::Achievement& GamesSim::entry(const std::string& id) {
    Achievement& a = m_achievements[id];
    a.id = id;
    return a;
}

// The work does its own checks when it runs. All requests share one delay, so the queue stays in
// due order.
void GamesSim::later(std::function<bool()> work, Done done) {
    m_pending.push_back({m_world.time().unscaledTime + m_delay, std::move(work), std::move(done)});
}

// Calls `done` before the request returns, unlike queued requests, so a caller must be ready for
// its callback at once.
void GamesSim::refuse(const char* what, Done& done) {
    Log::once(std::string("game services: not available (services is off); ") + what + " and every later request refused");
    if (done) done(false);
}

void GamesSim::initialize() {
    ++m_initialized;
    if (m_available) Log::line("game services: started (simulated)");
}

void GamesSim::authenticate(Done done) {
    if (!m_available) return refuse("sign-in", done);
    later(
        [this] {
            if (m_mode != Mode::Ok) return false;
            if (!m_signedIn) {
                m_signedIn = true;
                showScreen("sign-in");
            }
            return true;
        },
        std::move(done));
}

void GamesSim::addScoreToLeaderboard(std::string_view leaderboardId, std::int64_t score, Done done) {
    if (!m_available) return refuse("score", done);
    // The id is copied into the closure, since the string_view may be gone when the work runs.
    later(
        [this, id = std::string(leaderboardId), score] {
            if (!signedInForRequests()) return false;
            auto it = m_scores.find(id);
            // A first score is stored whatever its value; after that only a higher one replaces
            // it, though a lower one still succeeds. With best 120, reporting 90 changes nothing
            // and answers true.
            if (it == m_scores.end() || it->second < score) {
                m_scores[id] = score;
                saveScore(id, score);
            }
            return true;
        },
        std::move(done));
}

void GamesSim::incrementAchievement(std::string_view achievementId, std::int32_t steps, Done done) {
    if (!m_available) return refuse("achievement", done);
    later(
        [this, id = std::string(achievementId), steps] {
            if (!signedInForRequests() || steps <= 0) return false;
            Achievement& a = entry(id);
            // Capped at the configured total: 8 of 10 plus 5 gives 10. With total 0 the steps add
            // up without a cap.
            a.steps = a.total > 0 ? std::min(a.total, a.steps + steps) : a.steps + steps;
            saveAchievement(a);
            return true;
        },
        std::move(done));
}

void GamesSim::reportAchievementProgress(std::string_view achievementId, double percent, Done done) {
    if (!m_available) return refuse("achievement", done);
    later(
        [this, id = std::string(achievementId), percent] {
            if (!signedInForRequests()) return false;
            Achievement& a = entry(id);
            // Progress never falls: 60 after 80 stays 80, and 140 counts as 100.
            a.percent = std::max(a.percent, std::clamp(percent, 0.0, 100.0));
            saveAchievement(a);
            return true;
        },
        std::move(done));
}

void GamesSim::animate(World& world, float) {
    double now = world.time().unscaledTime;
    if (m_noticeUntil >= 0 && now >= m_noticeUntil && screenShown() == "sign-in") closeScreen();
    // A callback may make new requests; those wait for a later frame.
    std::size_t n = m_pending.size();
    // `n` counts the requests present at the start and drops with each one removed, so those added
    // by callbacks at the back are left alone. After a removal `i` stays put, because the next
    // item has moved into its place.
    for (std::size_t i = 0; i < n && i < m_pending.size();) {
        if (m_pending[i].due > now) { ++i; continue; }
        // Moved out before it runs: a callback that queues a request may reallocate the vector.
        Pending p = std::move(m_pending[i]);
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
        --n;
        bool ok = p.work();
        if (p.done) p.done(ok);
    }
}

std::int64_t GamesSim::best(const std::string& leaderboardId) const {
    auto it = m_scores.find(leaderboardId);
    return it == m_scores.end() ? 0 : it->second;
}

GamesSim::Achievement GamesSim::achievement(const std::string& achievementId) const {
    auto it = m_achievements.find(achievementId);
    if (it != m_achievements.end()) return it->second;
    Achievement none;
    none.id = achievementId;
    return none;
}

std::vector<GamesSim::Achievement> GamesSim::achievements() const {
    // The configured ones in their order, then any other id progress was sent for.
    std::vector<Achievement> out;
    for (const std::string& id : m_order) out.push_back(m_achievements.at(id));
    for (const auto& [id, a] : m_achievements)
        if (std::find(m_order.begin(), m_order.end(), id) == m_order.end()) out.push_back(a);
    return out;
}
