// The progress store's contract: reads, writes, flushes, durability across a killed process, and
// the static access the game's components use.

#include <sqlite3.h>

#include "StoreTestSupport.h"
#include "platform/store/ProgressStore.h"

using namespace storetest;

namespace {
// Holds ProgressStore and the static Store access to their contract: a key never written reads 0,
// a write shows at once in the same run, and a flush makes it last. Most disk tests write and
// flush through one store, end it by closing its scope or by killing a child process, then read
// back through a new store on the same folder. The first store has to be gone by then, because a
// second one on a file still in use runs from memory. The last test swaps the installed store and
// checks that values and counters follow the swap.
class ProgressStoreTest : public StoreTest {};

const char* kKeys[] = {"shotsSave", "highScore", "normalHighScore", "hardHighScore", "bucketHighScore",
                       "savingcheckShot", "savingBB", "saveFirst", "toyA", "toyK", ""};
}  // namespace

TEST_F(ProgressStoreTest, FreshStoreReadsZeroForEveryKeyAndCreatesItsFolder) {
    ProgressStore memory;
    ProgressStore onDisk(dir());
    // The file is there as soon as the store is constructed, before any write or flush.
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_TRUE(onDisk.saving());
    EXPECT_TRUE(onDisk.notices().empty());
    for (const char* key : kKeys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(memory.read(key), 0);
        EXPECT_EQ(onDisk.read(key), 0);
    }
}

TEST_F(ProgressStoreTest, FlushedValuesComeBackExactlyUnderCaseSensitiveKeys) {
    struct Case {
        const char* key;
        int value;
    };
    // Three keys differ only in case, and two values are the ends of the int range. The lowest is
    // written as a subtraction because the literal 2147483648 does not fit an int.
    const Case cases[] = {{"toyA", 3}, {"toya", 4}, {"TOYA", 5}, {"shotsSave", 2147483647},
                          {"bucketHighScore", -2147483647 - 1}, {"saveFirst", 0}, {"key with spaces", 1}};
    {
        // The scope closes this store before the next one opens the same file.
        ProgressStore store(dir());
        for (auto [key, value] : cases) store.write(key, value);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.unflushedCount(), 0u);
    }
    ProgressStore again(dir());
    for (auto [key, value] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(again.read(key), value);
    }
    // Three other spellings of this key are stored, so anything but 0 would mean that case is
    // ignored somewhere.
    EXPECT_EQ(again.read("Toya"), 0);
}

TEST_F(ProgressStoreTest, UnflushedWriteIsVisibleInTheSameRun) {
    ProgressStore store(dir());
    store.write("toyC", 1);
    store.write("toyC", 2);
    EXPECT_EQ(store.read("toyC"), 2);
    // Pending values are counted by key and writes by call, so two writes to one key give 1 here
    // and 2 below.
    EXPECT_EQ(store.unflushedCount(), 1u);
    EXPECT_EQ(store.writeCount(), 2);
    EXPECT_EQ(store.flushCount(), 0);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), 1);
    EXPECT_EQ(store.read("toyC"), 2);
}

TEST_F(ProgressStoreTest, WritingTheValueAKeyHoldsLeavesTheFileUnchanged) {
    ProgressStore store(dir());
    store.write("savingblueShot", 1);
    ASSERT_TRUE(store.flush());
    fs::path wal = file();
    wal += "-wal";
    // In write-ahead mode SQLite commits to the log first, so both files are compared. The store
    // stays open meanwhile, since closing it may fold the log into the main file and change both.
    std::string before = readBytes(wal) + readBytes(file());

    store.write("savingblueShot", 1);
    // A value equal to the stored one is not even marked as pending, which leaves the flush
    // nothing to write.
    EXPECT_EQ(store.unflushedCount(), 0u);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(readBytes(wal) + readBytes(file()), before);
    EXPECT_EQ(store.read("savingblueShot"), 1);
}

TEST_F(ProgressStoreTest, FlushedValueSurvivesTheProcessBeingKilled) {
    ChildResult child = inChild([&](const auto& send) -> std::string {
        ProgressStore store(dir());
        store.write("shotsSave", 250);
        store.write("toyK", 7);
        bool flushed = store.flush();
        store.write("highScore", 9);  // never flushed: the kill comes first
        // The result must be sent before the kill, since the return below is never reached.
        // SIGKILL cannot be caught, so the store's destructor does not run either.
        send(flushed ? "flushed" : "not flushed");
        ::raise(SIGKILL);
        return "not killed";
    });
    ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << child.output;
    ASSERT_EQ(child.output, "flushed");

    ProgressStore store(dir());
    // The streamed text is evaluated only when the expectation fails, and then there is a notice
    // for front() to return.
    EXPECT_TRUE(store.notices().empty()) << store.notices().front();
    EXPECT_EQ(store.read("shotsSave"), 250);
    EXPECT_EQ(store.read("toyK"), 7);
    EXPECT_EQ(store.read("highScore"), 0);
    EXPECT_TRUE(filesStartingWith(tmp.path() / "data", "progress.db.damaged").empty());
}

TEST_F(ProgressStoreTest, KillDuringACheckpointIsNotMistakenForDamage) {
    ChildResult child = inChild([&](const auto& send) -> std::string {
        ProgressStore store(dir());
        for (int i = 0; i < 200; ++i) store.write("a-long-key-that-makes-the-store-grow-" + std::to_string(i), i);
        send(store.flush() ? "flushed" : "not flushed");
        ::raise(SIGKILL);
        return "not killed";
    });
    ASSERT_EQ(child.output, "flushed");
    // Copying the log into the file starts with page 1, whose header then counts pages the file
    // does not hold yet; a kill at that moment leaves exactly this.
    std::string wal = readBytes(file().string() + "-wal");
    std::string db = readBytes(file());
    // A log starts with a 32-byte header, and each frame is a 24-byte header followed by a page,
    // so frames begin at 32, 4152, 8272 and so on.
    const std::size_t page = 4096, frame = 24 + page;
    // A frame header opens with its page number, big-endian. Later frames overwrite earlier
    // matches, which leaves the newest copy of page 1.
    std::string newestPage1;
    for (std::size_t at = 32; at + frame <= wal.size(); at += frame)
        if (wal.compare(at, 4, std::string("\0\0\0\1", 4)) == 0) newestPage1 = wal.substr(at + 24, page);
    ASSERT_EQ(newestPage1.size(), page);
    ASSERT_EQ(db.size(), 2 * page);  // as made: the header page and the empty table
    writeBytes(file(), newestPage1 + db.substr(page));

    ProgressStore store(dir());
    EXPECT_TRUE(store.notices().empty()) << store.notices().front();
    EXPECT_EQ(store.read("a-long-key-that-makes-the-store-grow-199"), 199);
}

TEST_F(ProgressStoreTest, StoredValueThatIsNotA32BitNumberReadsAsZeroAndStaysInTheFile) {
    fs::create_directories(tmp.path() / "data");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // SQLite lets text it cannot convert stay in an INTEGER column, so 'many' is stored as it is;
    // 1099511627776 is 2 to the power 40, too large for 32 bits.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                           "INSERT INTO progress VALUES ('toyA', 'many'), ('toyB', 5), ('toyC', 1099511627776);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    ProgressStore store(dir());
    EXPECT_TRUE(store.saving());
    EXPECT_EQ(store.read("toyA"), 0);
    EXPECT_EQ(store.read("toyB"), 5);
    EXPECT_EQ(store.read("toyC"), 0);
    EXPECT_TRUE(Log::contains("\"toyA\""));
    EXPECT_TRUE(Log::contains("\"toyC\""));
}

TEST(StoreAccess, UsesABuiltInMemoryStoreUntilOneIsInstalled) {
    // Installing null goes back to the built-in store, and the reset clears what earlier tests may
    // have left in it.
    Store::install(nullptr);
    Store::resetMemory();
    EXPECT_EQ(Store::read("shotsSave"), 0);
    Store::write("shotsSave", 4);
    EXPECT_TRUE(Store::flush());
    EXPECT_EQ(Store::read("shotsSave"), 4);
    EXPECT_EQ(Store::writeCount(), 1);
    EXPECT_EQ(Store::flushCount(), 1);
    EXPECT_EQ(Store::current().unflushedCount(), 0u);

    ProgressStore installed;
    Store::install(&installed);
    EXPECT_EQ(Store::read("shotsSave"), 0);
    Store::write("toyA", 1);
    EXPECT_EQ(installed.read("toyA"), 1);
    // Counters belong to the installed store: one write and no flush, although the built-in one
    // has already counted a flush.
    EXPECT_EQ(Store::writeCount(), 1);
    EXPECT_EQ(Store::flushCount(), 0);

    Store::install(nullptr);
    // The built-in store kept its value while the other was installed. Taking that one out also
    // matters because it is a local of this test.
    EXPECT_EQ(Store::read("shotsSave"), 4);
    Store::resetMemory();
    EXPECT_EQ(Store::read("shotsSave"), 0);
    EXPECT_EQ(Store::writeCount(), 0);
}
