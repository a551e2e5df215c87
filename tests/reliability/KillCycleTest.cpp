// The game is killed outright at random moments while it plays and writes progress, then started
// again: every value it printed as stored must still be there, the database must be healthy, and a
// healthy database must never be reported as damaged. The count of cycles comes from
// MRT_KILL_CYCLES (tools/proof sets it for the long run).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "platform/store/ProgressStore.h"
#include "reliability/GameChild.h"
#include "support/Scratch.h"

namespace fs = std::filesystem;

namespace {

int cyclesWanted() {
    const char* env = std::getenv("MRT_KILL_CYCLES");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 50;
}

// Throws keep "shotsSave" growing; "probe" is written with a value that grows across all cycles, so
// any flushed value that went missing shows as a smaller stored value.
void writeScript(const std::string& path, long long probeBase, long long mustHaveProbe, long long mustHaveShots) {
    std::ofstream s(path);
    s << "expect store probe >= " << mustHaveProbe << "\n"
      << "expect store shotsSave >= " << mustHaveShots << "\n"
      << "load SwipeTest\nstep 2\n";
    for (int i = 1; i <= 25; ++i) {
        s << "press @AimMarker\ndrag world 0 -1 9\nstep 3\nrelease world 0 -1 9\n"
          << "store get shotsSave\n"
          << "store set probe " << probeBase + i << "\n"
          << "step " << (i % 4) * 20 << "\n";
    }
}

// PRAGMA integrity_check on the file as a fresh start would find it (a hot journal is rolled back
// or the write-ahead log replayed by the open itself). It runs on a copy, since that open changes the
// files, and the game's own next start must meet them as the kill left them. Empty when healthy,
// else what was wrong.
std::string integrityProblem(const std::string& file, const std::string& scratch) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const std::string copy = scratch + "/progress.db";
    for (const char* companion : {"", "-wal", "-journal"})
        if (fs::exists(file + companion)) fs::copy_file(file + companion, copy + companion);
    sqlite3* db = nullptr;
    std::string problem;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = std::string("open: ") + (db ? sqlite3_errmsg(db) : "out of memory");
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
            problem = std::string("integrity_check: ") + sqlite3_errmsg(db);
        } else {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string row = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                if (row != "ok") problem += row + "; ";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return problem;
}

struct Figures {
    int cycles = 0, killed = 0, firstStarts = 0, lost = 0, damaged = 0, falseNotices = 0, refusedRestarts = 0;
    long long flushedLinesChecked = 0;
};

}  // namespace

TEST(KillCycles, NothingFlushedIsLostNothingIsDamagedAndNoHealthyFileIsCalledDamaged) {
    const int cycles = cyclesWanted();
    TempDir scratch("mrt-kill");
    const std::string data = scratch / "data", script = scratch / "cycle.script";
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "XDG_CACHE_HOME=" + (scratch / "cache"),
                                          "XDG_CONFIG_HOME=" + (scratch / "config")};
    std::mt19937 rng(20261225u + static_cast<unsigned>(cycles));
    Figures f;
    std::map<std::string, long long> flushed;  // the highest value printed as stored, per key

    for (int c = 0; c < cycles; ++c) {
        ++f.cycles;
        // One cycle in eight starts from nothing and is killed during the first start, when the
        // folder, the database file and its table are being made.
        const bool firstStart = c % 8 == 0;
        if (firstStart) {
            fs::remove_all(data);
            flushed.clear();
            ++f.firstStarts;
        }
        auto seen = [&flushed](const char* key) { return flushed.contains(key) ? flushed.at(key) : 0; };
        writeScript(script, 1000LL * (c + 1), seen("probe"), seen("shotsSave"));
        std::vector<std::string> lines;
        {
            GameChild game({"--headless", "--data-dir", data, "--seed", std::to_string(c + 1), "--script", script}, env);
            ASSERT_TRUE(game.started());
            if (firstStart) {
                std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200000)(rng)));
            } else {
                const int killAfter = std::uniform_int_distribution<int>(1, 50)(rng);
                int storeLines = 0;
                std::string line;
                while (storeLines < killAfter && game.readLine(line, 10000)) {
                    lines.push_back(line);
                    std::string key;
                    long long v;
                    if (parseStoreLine(line, key, v)) ++storeLines;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
            }
            game.kill();
            std::string line;
            while (game.readLine(line, 2000)) lines.push_back(line);
            int status = game.wait();
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++f.killed;
            else if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
                // The script's opening expects failed: this start did not see what the last one flushed.
                ++f.lost;
                ADD_FAILURE() << "cycle " << c << ": the restarted game reads less than was flushed:\n"
                              << testing::PrintToString(lines);
            } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                ++f.refusedRestarts;
                ADD_FAILURE() << "cycle " << c << ": the game ended with status " << status << "\n"
                              << testing::PrintToString(lines);
            }
        }
        for (const auto& line : lines) {
            std::string key;
            long long v;
            if (parseStoreLine(line, key, v)) {
                flushed[key] = std::max(flushed[key], v);
                ++f.flushedLinesChecked;
            }
            if (line.find("damaged") != std::string::npos) {
                ++f.falseNotices;
                ADD_FAILURE() << "cycle " << c << ": the game said: " << line;
            }
        }

        const std::string file = data + "/progress.db";
        std::error_code ec;
        if (!fs::exists(file)) {
            if (std::any_of(flushed.begin(), flushed.end(), [](const auto& kv) { return kv.second > 0; })) {
                ++f.lost;
                std::string listing;
                for (const auto& entry : fs::directory_iterator(data, ec)) listing.append(" ").append(entry.path().filename().string());
                ADD_FAILURE() << "cycle " << c << ": values were printed as stored, but there is no database; the folder holds:"
                              << listing << "\n" << testing::PrintToString(lines);
            }
            continue;
        }
        const auto fileSize = fs::file_size(file, ec);
        std::string problem = integrityProblem(file, scratch / "check");
        if (!problem.empty()) {
            ++f.damaged;
            ADD_FAILURE() << "cycle " << c << ": " << problem;
        }
        bool noticed = false;
        {
            ProgressStore store(data);
            if (!store.notices().empty() && problem.empty()) {
                ++f.falseNotices;
                noticed = true;
                ADD_FAILURE() << "cycle " << c << ": a healthy store (" << fileSize << " bytes"
                              << (firstStart ? ", killed in its first start" : "") << ") was reported: " << store.notices().front();
            }
            if (store.memoryOnly()) {
                ++f.refusedRestarts;
                ADD_FAILURE() << "cycle " << c << ": after the kill the store would not save";
            }
            for (auto& [key, value] : flushed) {
                if (store.read(key) < value) {
                    ++f.lost;
                    ADD_FAILURE() << "cycle " << c << ": " << key << " was printed as " << value << " but reads "
                                  << store.read(key);
                }
                // What reached the disk after the last printed line counts too: the next start expects it.
                value = std::max(value, static_cast<long long>(store.read(key)));
            }
        }
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename().string().find("damaged") != std::string::npos) {
                if (!noticed) {
                    ++f.falseNotices;
                    ADD_FAILURE() << "cycle " << c << ": " << entry.path() << " was moved aside";
                }
                fs::remove(entry.path());
            }
    }

    std::cout << "kill cycles: " << f.cycles << " (" << f.firstStarts << " from a first start), killed "
              << f.killed << ", store lines checked " << f.flushedLinesChecked << ", lost " << f.lost
              << ", damaged " << f.damaged << ", false damaged notices " << f.falseNotices
              << ", refused restarts " << f.refusedRestarts << std::endl;
    RecordProperty("lost", f.lost);
    RecordProperty("damaged", f.damaged);
    RecordProperty("falseNotices", f.falseNotices);
    EXPECT_EQ(f.lost + f.damaged + f.falseNotices + f.refusedRestarts, 0);
}
