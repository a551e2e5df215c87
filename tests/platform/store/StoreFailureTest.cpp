// What the store does with a damaged file, a folder it cannot write, a full disk and a second copy
// of the game: keep the old file intact, tell the player once, keep playing from memory.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <ctime>

#include "StoreTestSupport.h"
#include "platform/store/ProgressStore.h"

using namespace storetest;

namespace {
// Puts ProgressStore through damaged files, read-only folders, full disks, kills and rival copies,
// and checks that old bytes survive, that the player gets a single notice and that values stay
// readable in memory. Damaged files are expected beside the original under a name with .damaged-
// and a time stamp. Tests that change the user, a signal or the file-size limit do so in a child
// process, because these affect the whole process. Such a child returns its findings as one string
// with fields split by bars, which the parent compares. Most tests end by opening the folder again
// to see what really reached the disk.
const std::string kSecondCopy =
    "Another copy of Movira Ring Toss is running with the same progress; this one will not save.";

class StoreFailureTest : public StoreTest {};

// A real store file with enough in it to span more than one page.
std::string realStoreBytes(const fs::path& scratch) {
    {
        // The inner scope closes the store before the bytes are read, since SQLite normally copies
        // its log into the main file on a clean close.
        ProgressStore store(scratch.string());
        for (int i = 0; i < 30; ++i) store.write("a-rather-long-key-to-fill-pages-" + std::to_string(i), i);
        store.flush();
    }
    return readBytes(scratch / "progress.db");
}

// Makes a sound SQLite file from any SQL, for databases that are valid but not the store's own.
// Callers pass separate folders, because made.db would otherwise be reopened with its old tables
// still in it. The check inside is an EXPECT, as a fatal ASSERT cannot be used in a function that
// returns a value.
std::string sqliteFile(const fs::path& scratch, const char* sql) {
    fs::create_directories(scratch);
    fs::path path = scratch / "made.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
    return readBytes(path);
}

// Formats local time as the date's eight digits, a dash and the time's six, the form used in the
// names of files kept aside. The test of earlier names uses it to occupy those names beforehand.
std::string stamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}
}  // namespace

TEST_F(StoreFailureTest, DamagedFileIsKeptAsideByteForByteAndAFreshStoreRuns) {
    std::string real = realStoreBytes(tmp.path() / "real");
    // Two pages of 4096 bytes are needed: one case overwrites the byte at offset 4096, and another
    // keeps only the first page.
    ASSERT_GE(real.size(), 8192u);
    std::string badPage = real;
    badPage[4096] = '\xff';  // the progress table's page no longer has a valid page type
    std::string garbage;
    // Each line is 23 bytes, so 200 of them make 4600, more than one page.
    for (int i = 0; i < 200; ++i) garbage += "this is not a database\n";

    struct Case {
        const char* name;
        std::string bytes;
        std::string wal;  // a companion file moved along with it, when not empty
    };
    // The cases run from no bytes at all, through cuts at 50 bytes, at one page and one byte short
    // of the end, to sound databases whose tables are not the store's. The header string is given
    // its length of 16 so that its closing NUL is kept.
    const Case cases[] = {
        {"empty file", "", ""},
        {"garbage", garbage, ""},
        {"garbage with a journal", garbage, "leftover journal bytes"},
        {"header then garbage", std::string("SQLite format 3\0", 16) + garbage, ""},
        {"truncated inside the header", real.substr(0, 50), ""},
        {"truncated to its first page", real.substr(0, 4096), ""},
        {"truncated by one byte", real.substr(0, real.size() - 1), ""},
        {"damaged table page", badPage, ""},
        {"progress table with other columns",
         sqliteFile(tmp.path() / "s1", "CREATE TABLE progress (name TEXT, score REAL); INSERT INTO progress VALUES ('a', 1.5);"), ""},
        {"progress table with an extra column",
         sqliteFile(tmp.path() / "s2", "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, extra TEXT NOT NULL);"), ""},
        {"another program's database", sqliteFile(tmp.path() / "s3", "CREATE TABLE scores (a); INSERT INTO scores VALUES (1);"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so the files counted further down can only come
        // from this one.
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        writeBytes(file(), c.bytes);
        if (!c.wal.empty()) writeBytes(file().string() + "-wal", c.wal);
        Log::clear();
        {
            ProgressStore store(dir());
            ASSERT_EQ(store.notices().size(), 1u);
            const std::string& notice = store.notices().front();
            EXPECT_NE(notice.find("could not be read; it was kept aside as " + file().string() + ".damaged-"), std::string::npos)
                << notice;
            // The log was cleared for this case, so a notice from an earlier case cannot satisfy
            // the check.
            EXPECT_TRUE(Log::contains(notice));
            EXPECT_TRUE(store.saving());
            // The real file held 3 under this key; reading 0 shows that nothing was carried over
            // from a damaged copy of it.
            EXPECT_EQ(store.read("a-rather-long-key-to-fill-pages-3"), 0);
            store.write("shotsSave", 3);
            EXPECT_TRUE(store.flush());
        }
        std::vector<fs::path> aside = filesStartingWith(dataDir(), "progress.db.damaged-");
        // A log beside the database is moved as well, which makes two files. The checks below
        // expect the plain name first and its -wal companion second.
        ASSERT_EQ(aside.size(), c.wal.empty() ? 1u : 2u);
        EXPECT_EQ(readBytes(aside[0]), c.bytes);
        if (!c.wal.empty()) {
            EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
            EXPECT_EQ(readBytes(aside[1]), c.wal);
        }

        // The next start has to find a healthy store: no further notice, the new value present and
        // the kept file still unchanged.
        ProgressStore again(dir());
        EXPECT_TRUE(again.notices().empty());
        EXPECT_EQ(again.read("shotsSave"), 3);
        EXPECT_EQ(readBytes(aside[0]), c.bytes);
    }
}

TEST_F(StoreFailureTest, JournalWithoutItsDatabaseIsKeptAsideNotReplayedIntoTheFreshStore) {
    fs::create_directories(dataDir());
    const std::string journal = "write-ahead log of a database that is gone";
    // Only the log exists, with no database next to it. Taken for the new store's own log, it
    // could be replayed into it or spoil it.
    writeBytes(file().string() + "-wal", journal);
    std::string notice;
    {
        ProgressStore store(dir());
        ASSERT_EQ(store.notices().size(), 1u);
        notice = store.notices().front();
        EXPECT_TRUE(store.saving());
        store.write("toyE", 2);
        EXPECT_TRUE(store.flush());
    }
    std::vector<fs::path> aside = filesStartingWith(dataDir(), "progress.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    // The moved log keeps its -wal ending, so it can still be told apart from a database.
    EXPECT_TRUE(aside[0].string().ends_with("-wal"));
    EXPECT_NE(notice.find(aside[0].string()), std::string::npos) << notice;
    EXPECT_EQ(readBytes(aside[0]), journal);
    // The temporary store lives until the end of this statement, and by now the first one has been
    // closed.
    EXPECT_EQ(ProgressStore(dir()).read("toyE"), 2);
}

TEST_F(StoreFailureTest, DamagedFileNeverTakesTheNameOfAnEarlierOne) {
    fs::create_directories(dataDir());
    std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    // The store takes its own time stamp a little later than this, so the five names from one
    // second ago to three seconds ahead are all occupied.
    for (std::time_t t = now - 1; t <= now + 3; ++t) {
        earlier.push_back(dataDir() / ("progress.db.damaged-" + stamp(t)));
        writeBytes(earlier.back(), "an earlier damaged store");
    }
    writeBytes(file(), "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage");

    ProgressStore store(dir());
    ASSERT_EQ(store.notices().size(), 1u);
    EXPECT_NE(store.notices().front().find(".damaged-"), std::string::npos);
    for (const fs::path& p : earlier) EXPECT_EQ(readBytes(p), "an earlier damaged store");
    std::vector<fs::path> all = filesStartingWith(dataDir(), "progress.db.damaged-");
    ASSERT_EQ(all.size(), earlier.size() + 1);
    // The new file is recognised by its content, not its name. It must end in -2, the suffix used
    // when the stamped name is already taken.
    bool foundNew = false;
    for (const fs::path& p : all)
        if (readBytes(p).rfind("garbage", 0) == 0) foundNew = p.string().ends_with("-2");
    EXPECT_TRUE(foundNew);
}

TEST_F(StoreFailureTest, DamagedFileThatCannotBeMovedIsLeftAloneAndTheRunKeepsMemoryOnly) {
    fs::create_directories(dataDir());
    const std::string garbage = "not a database, and the folder is read-only";
    writeBytes(file(), garbage);
    // Lets other users pass through the parent folder; without this the child could not reach the
    // data folder once it has given up root.
    fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

    ChildResult child = inChild([&](const auto&) -> std::string {
        // Root ignores permission bits, so the child has to become an ordinary user before a
        // read-only folder means anything.
        if (!dropPrivilegesOwning(dataDir())) return "skip";
        // Files in the folder can still be listed and opened, but none can be created, renamed or
        // removed.
        fs::permissions(dataDir(), fs::perms::owner_read | fs::perms::owner_exec);
        ProgressStore store(dir());
        store.write("toyA", 1);
        std::string out = std::to_string(store.notices().size()) + "|" + (store.memoryOnly() ? "memory" : "disk") +
                          "|" + (store.flush() ? "flushed" : "kept") + "|" + std::to_string(store.read("toyA")) + "|";
        return out + (store.notices().empty() ? "" : store.notices().front());
    });
    if (child.output == "skip") GTEST_SKIP() << "cannot drop root privileges, and root ignores a read-only folder";
    // The fields are one notice, memory only, a flush that reports failure, and the value 1 still
    // readable.
    EXPECT_NE(child.output.find("1|memory|kept|1|"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("could not be kept aside"), std::string::npos) << child.output;
    EXPECT_EQ(readBytes(file()), garbage);
    EXPECT_TRUE(filesStartingWith(dataDir(), "progress.db.damaged").empty());
}

TEST_F(StoreFailureTest, ReadOnlyFolderKeepsStoredValuesAndSavesOnceItIsWritable) {
    {
        ProgressStore store(dir());
        store.write("shotsSave", 250);
        store.write("highScore", 4);
        ASSERT_TRUE(store.flush());
    }
    fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

    ChildResult child = inChild([&](const auto&) -> std::string {
        if (!dropPrivilegesOwning(dataDir())) return "skip";
        fs::permissions(dataDir(), fs::perms::owner_read | fs::perms::owner_exec);
        ProgressStore store(dir());
        std::string out = std::to_string(store.read("shotsSave")) + "|" + std::to_string(store.notices().size()) + "|";
        // This differs from the stored 4, so the flushes below have something to save and cannot
        // succeed just because nothing is pending.
        store.write("highScore", 12);
        out += store.flush() ? "flushed|" : "kept|";
        out += store.flush() ? "flushed|" : "kept|";  // still failing: told only once
        out += std::to_string(store.notices().size()) + "|";
        // The folder becomes writable while the same store is open, so the next flush has to try
        // the disk again instead of staying with its earlier failure.
        fs::permissions(dataDir(), fs::perms::owner_all);
        out += store.flush() ? "flushed|" : "kept|";
        out += std::to_string(store.unflushedCount());
        return out;
    });
    if (child.output == "skip") GTEST_SKIP() << "cannot drop root privileges, and root ignores a read-only folder";
    // Stored values are still read, two failed flushes add no second notice, and the flush after
    // the folder opens up leaves nothing pending.
    EXPECT_EQ(child.output, "250|1|kept|kept|1|flushed|0");

    ProgressStore store(dir());
    EXPECT_EQ(store.read("shotsSave"), 250);
    EXPECT_EQ(store.read("highScore"), 12);
}

TEST_F(StoreFailureTest, FolderThatCannotBeCreatedKeepsValuesInMemoryUntilAFlushSucceeds) {
    // A file where the folder should be stops even root from creating it.
    fs::create_directories(tmp.path());
    writeBytes(dataDir(), "a file, not a folder");
    {
        ProgressStore store(dir());
        ASSERT_EQ(store.notices().size(), 1u);
        EXPECT_NE(store.notices().front().find("cannot be saved"), std::string::npos);
        EXPECT_FALSE(store.saving());
        // Not saving is different from memory only: here a later flush may still reach the disk,
        // whereas a damaged file that cannot be moved makes memoryOnly() true.
        EXPECT_FALSE(store.memoryOnly());

        store.write("toyB", 2);
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        // Both failed flushes leave the count at the one notice given by the constructor.
        EXPECT_EQ(store.notices().size(), 1u);
        EXPECT_EQ(store.read("toyB"), 2);
        EXPECT_EQ(store.unflushedCount(), 1u);

        // With the obstacle gone, the flush itself has to create the folder and the file; no new
        // store is constructed for it.
        fs::remove(dataDir());
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(store.saving());
        EXPECT_EQ(store.unflushedCount(), 0u);
    }
    ProgressStore again(dir());
    EXPECT_EQ(again.read("toyB"), 2);
}

TEST_F(StoreFailureTest, FullDiskKeepsTheValuesAndTheNextFlushWritesThem) {
    // With SIGXFSZ ignored, a write past the file-size limit returns an error instead of killing
    // the process, which is how a full disk looks to the store.
    ChildResult child = inChild([&](const auto&) -> std::string {
        ::signal(SIGXFSZ, SIG_IGN);
        std::string out;
        {
            ProgressStore store(dir());
            store.write("shotsSave", 10);
            out += store.flush() ? "flushed|" : "kept|";
            // The log's size after the first flush becomes the limit, so the next commit has no
            // room to add to it.
            struct stat wal {};
            ::stat((file().string() + "-wal").c_str(), &wal);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered; the hard one stays, so the old value can be put back
            // without special rights.
            rlimit full = limit;
            full.rlim_cur = static_cast<rlim_t>(wal.st_size);  // no file may grow: the disk is "full"
            ::setrlimit(RLIMIT_FSIZE, &full);
            store.write("shotsSave", 11);
            store.write("toyD", 1);
            out += store.flush() ? "flushed|" : "kept|";
            out += std::to_string(store.read("shotsSave")) + "|" + std::to_string(store.notices().size()) + "|";
            ::setrlimit(RLIMIT_FSIZE, &limit);
            out += store.flush() ? "flushed" : "kept";
        }
        // The first store was closed by the scope above, so this one reads what is really on the
        // disk.
        ProgressStore again(dir());
        return out + "|" + std::to_string(again.read("shotsSave")) + "|" + std::to_string(again.read("toyD"));
    });
    // The second flush fails, yet 11 is still read with one notice given. Once the limit is
    // lifted, the same pending values are written and a new store finds both.
    EXPECT_EQ(child.output, "flushed|kept|11|1|flushed|11|1");
}

TEST_F(StoreFailureTest, SecondCopyOfTheGameRunsFromMemoryAndNeverTouchesTheFile) {
    // Over the first pipe the child says that it holds the file; over the second the parent tells
    // it to let go. This fixes the order without any sleeping.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t first = ::fork();
    if (first == 0) {
        Log::setEcho(false);
        {
            ProgressStore store(dir());
            store.write("shotsSave", 500);
            store.flush();
            char byte = 'r';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
            n = ::read(done[0], &byte, 1);  // hold the file until the test is done
        }
        ::_exit(0);
    }
    char byte;
    // Blocks until the child has flushed, so the store below is certain to be the second one.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    {
        ProgressStore second(dir());
        ASSERT_EQ(second.notices().size(), 1u);
        EXPECT_EQ(second.notices().front(), kSecondCopy);
        EXPECT_TRUE(Log::contains(kSecondCopy));
        EXPECT_TRUE(second.memoryOnly());
        second.write("shotsSave", 1);
        // The flush reports failure because nothing can reach the file, while the value stays
        // readable in this run.
        EXPECT_FALSE(second.flush());
        EXPECT_EQ(second.read("shotsSave"), 1);

        ProgressStore third(dir());  // in the same process, too
        EXPECT_EQ(third.notices(), std::vector<std::string>{kSecondCopy});
    }
    ASSERT_EQ(::write(done[1], "d", 1), 1);
    int status = 0;
    ::waitpid(first, &status, 0);
    // The child must be gone before the next store opens, or that one would be refused as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ProgressStore after(dir());
    EXPECT_TRUE(after.notices().empty());
    // The value is the first copy's 500, not the 1 that the second copy wrote in memory.
    EXPECT_EQ(after.read("shotsSave"), 500);
    EXPECT_TRUE(filesStartingWith(dataDir(), "progress.db.damaged").empty());

    // A second store in this process is refused without opening the file, since closing any
    // descriptor of it would drop the first store's lock; other processes stay locked out.
    {
        ProgressStore again(dir());
        EXPECT_EQ(again.notices(), std::vector<std::string>{kSecondCopy});
    }
    // Asked of the kernel: a forked child shares this process's view of SQLite's own locks.
    ChildResult other = inChild([&](const auto&) -> std::string {
        int fd = ::open(file().c_str(), O_RDONLY);
        // F_GETLK takes no lock: it reports one held by another process that would block this
        // request, or sets the type to F_UNLCK if there is none. Record locks are not inherited
        // across fork, so the child sees its parent's lock as a stranger would.
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        return locked ? "locked" : "free";
    });
    EXPECT_EQ(other.output, "locked");
    // The refused store has been destroyed by now, and the first one must still be able to save.
    after.write("shotsSave", 501);
    EXPECT_TRUE(after.flush());
}

TEST_F(StoreFailureTest, TwoCopiesStartedTogetherOnAnEmptyFolderLeaveExactlyOneSaving) {
    // The outcome depends on timing, so the race is run many times, each on a missing folder so
    // that both copies have to make the store.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dataDir());
        int go[2], done[2], said[2][2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(done), 0);
        pid_t copies[2];
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(::pipe(said[c]), 0);
            copies[c] = ::fork();
            if (copies[c] == 0) {
                Log::setEcho(false);
                ::close(go[1]);
                ::close(done[1]);
                char byte;
                // No byte is ever sent: the read ends when the parent closes its write end. That
                // works only because each child has closed its own copy above, as a pipe reports
                // its end once no writer is left.
                [[maybe_unused]] ssize_t n = ::read(go[0], &byte, 1);  // both start at the same moment
                {
                    ProgressStore store(dir());
                    store.write("copy" + std::to_string(c), 1);
                    std::string out = std::string(store.flush() ? "saved" : "kept") + "|" +
                                      (store.notices().empty() ? "" : store.notices().front()) + "\n";
                    n = ::write(said[c][1], out.data(), out.size());
                    // Without this wait the first copy could close its store early, and the other
                    // would then find the file free and save too.
                    n = ::read(done[0], &byte, 1);  // both stay open until the parent has both answers
                }
                ::_exit(0);
            }
            ::close(said[c][1]);
        }
        ::close(go[0]);
        ::close(done[0]);
        ::close(go[1]);
        std::string out[2];
        for (int c = 0; c < 2; ++c) {
            char buffer[512];
            ssize_t n;
            // An answer may arrive in pieces, so reading goes on until the newline, or stops if
            // the child ends without sending one.
            while (out[c].find('\n') == std::string::npos && (n = ::read(said[c][0], buffer, sizeof buffer)) > 0)
                out[c].append(buffer, static_cast<std::size_t>(n));
            ::close(said[c][0]);
        }
        ::close(done[1]);
        for (pid_t pid : copies) ::waitpid(pid, nullptr, 0);

        // If neither copy saved, this picks copy 1 and the next expectation fails; if both did, it
        // picks copy 0 and the one after that fails.
        int saver = out[0].rfind("saved|\n", 0) == 0 ? 0 : 1;
        EXPECT_EQ(out[saver], "saved|\n");
        EXPECT_EQ(out[1 - saver], "kept|" + kSecondCopy + "\n");
        EXPECT_TRUE(filesStartingWith(dataDir(), "progress.db.damaged").empty());
        ProgressStore after(dir());
        EXPECT_TRUE(after.notices().empty());
        EXPECT_EQ(after.read("copy" + std::to_string(saver)), 1);
        // The refused copy's key must not have reached the file.
        EXPECT_EQ(after.read("copy" + std::to_string(1 - saver)), 0);
        // Ends the test at the first bad round instead of repeating the same failure up to thirty
        // times.
        if (HasFailure()) break;
    }
}

TEST_F(StoreFailureTest, FirstStartOnAFullDiskSaysSoOnceAndLeavesNoFilesBehind) {
    ChildResult child = inChild([&](const auto&) -> std::string {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit full = limit;
        // Files can still be created under a limit of 0, but not a single byte can be written to
        // them.
        full.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &full);
        ProgressStore store(dir());
        int flushed = 0;
        // Fifty failed attempts show that neither notices nor leftover files build up with each
        // flush.
        for (int i = 1; i <= 50; ++i) {
            store.write("shotsSave", i);
            flushed += store.flush() ? 1 : 0;
        }
        std::string out = std::to_string(flushed) + "|" + std::to_string(store.notices().size()) + "|";
        for (const fs::path& f : filesStartingWith(dataDir(), "")) out += f.filename().string() + ",";
        ::setrlimit(RLIMIT_FSIZE, &limit);
        out += store.flush() ? "|flushed|" : "|kept|";
        for (const std::string& n : store.notices()) out += n;
        return out;
    });
    // No flush succeeded, one notice was given and only the lock file was left in the folder.
    // After the limit is lifted the flush works, and the notice from before is still listed.
    EXPECT_EQ(child.output.rfind("0|1|progress.db.lock,|flushed|Your progress cannot be saved", 0), 0u) << child.output;
    EXPECT_EQ(ProgressStore(dir()).read("shotsSave"), 50);
}

TEST_F(StoreFailureTest, KillAtAnyMomentOfAFirstStartIsNotTakenForDamageNextTime) {
    // A file-size limit kills the child at its first write past it (SIGXFSZ), at a different step
    // of making the store each time.
    int kills = 0;
    // The limits fall before the first byte, inside the first page, at its end, and within or
    // beyond the second page of 4096 bytes.
    for (rlim_t killAt : {rlim_t{0}, rlim_t{1}, rlim_t{100}, rlim_t{4096}, rlim_t{5000}, rlim_t{8192}, rlim_t{12000}}) {
        SCOPED_TRACE("killed at byte " + std::to_string(killAt));
        fs::remove_all(dataDir());
        ChildResult child = inChild([&](const auto&) -> std::string {
            // The default action of SIGXFSZ may write a core file, which this prevents.
            rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = killAt;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ProgressStore store(dir());
            store.write("shotsSave", 1);
            store.flush();
            return "lived";
        });
        if (child.output == "lived") continue;  // the whole start fitted under the limit
        // Only deaths by this signal are counted, so a child that crashed in some other way does
        // not help to reach the minimum at the end.
        kills += WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGXFSZ;
        // Whatever the killed start left behind, the next one has to be silent, able to save and
        // free of files beginning with progress.db.new.
        ProgressStore next(dir());
        EXPECT_TRUE(next.notices().empty()) << next.notices().front();
        EXPECT_TRUE(next.saving());
        EXPECT_TRUE(filesStartingWith(dataDir(), "progress.db.damaged").empty());
        EXPECT_TRUE(filesStartingWith(dataDir(), "progress.db.new").empty());
    }
    // At least four of the seven limits must really have killed the child, or the loop would have
    // proved little.
    EXPECT_GE(kills, 4);
}

TEST_F(StoreFailureTest, LeftoverJournalOrGarbageLogIsKeptAsideAndTheValuesStay) {
    struct Case {
        const char* companion;
        std::string bytes;
    };
    const Case cases[] = {
        {"-journal", "a rollback journal from some other program"},
        {"-wal", "not a write-ahead log at all, just some garbage bytes"},
        {"-wal", "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.companion) + ": " + c.bytes);
        fs::remove_all(dataDir());
        {
            ProgressStore store(dir());
            store.write("highScore", 7);
            ASSERT_TRUE(store.flush());
        }
        // The store was closed above, so the database is sound and only the file beside it is bad.
        writeBytes(file().string() + c.companion, c.bytes);
        ProgressStore store(dir());
        ASSERT_EQ(store.notices().size(), 1u);
        std::vector<fs::path> aside = filesStartingWith(dataDir(), "progress.db.damaged-");
        // Exactly one file is moved, the companion; the database stays in place, which is why 7
        // can still be read below.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(aside[0].string().ends_with(c.companion));
        EXPECT_EQ(readBytes(aside[0]), c.bytes);
        EXPECT_NE(store.notices().front().find("kept aside as " + aside[0].string()), std::string::npos) << store.notices().front();
        EXPECT_EQ(store.read("highScore"), 7);
        EXPECT_TRUE(store.saving());
    }
}

TEST_F(StoreFailureTest, ReadOnlyFileIsReadAndTheRunSaysOnceThatItWillNotSave) {
    {
        ProgressStore store(dir());
        store.write("shotsSave", 320);
        store.write("toyC", 2);
        ASSERT_TRUE(store.flush());
    }
    fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string before = readBytes(file());

    ChildResult child = inChild([&](const auto&) -> std::string {
        if (!dropPrivilegesOwning(dataDir())) return "skip";
        // Only the file is read-only and the folder stays writable, so the store could still
        // replace the file, which it must not do.
        fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        ProgressStore store(dir());
        std::string out = std::to_string(store.read("shotsSave")) + "|" + std::to_string(store.read("toyC")) + "|";
        store.write("shotsSave", 321);
        out += store.flush() ? "flushed|" : "kept|";
        out += store.flush() ? "flushed|" : "kept|";
        out += std::to_string(store.read("shotsSave")) + "|";
        for (const std::string& n : store.notices()) out += n + "|";
        return out;
    });
    if (child.output == "skip") GTEST_SKIP() << "cannot drop root privileges, and root ignores a read-only file";
    // The whole output is compared, so a second notice after the second failed flush would show up
    // at the end. The new value 321 is read from memory while the file keeps 320.
    EXPECT_EQ(child.output, "320|2|kept|kept|321|Your saved progress at " + file().string() +
                                " is read-only: it was read, but progress from this run will not be saved.|");
    EXPECT_EQ(readBytes(file()), before);
}
