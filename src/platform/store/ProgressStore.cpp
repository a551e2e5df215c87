#include "platform/store/ProgressStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "progress.db";
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kBuildingSuffix = ".new";
// Files SQLite keeps next to the database; a damaged store is moved aside together with them, and
// one left without its database must not be replayed into a fresh store.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};
// Long enough to ride out a backup tool's brief read lock, short enough not to stall the start.
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kSecondCopy =
    "Another copy of Movira Ring Toss is running with the same progress; this one will not save.";

enum class Outcome { Ok, Damaged, Busy, Unwritable };

struct Row {
    std::string key;
    std::int32_t value;
};

struct Opened {
    Outcome outcome = Outcome::Ok;
    std::string why;
    std::vector<Row> rows;
};

std::string sqliteWhy(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (SQLite code " + std::to_string(rc) + ")";
}

Outcome classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Outcome::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Outcome::Damaged;
    default: return Outcome::Unwritable;
    }
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

enum class Verdict { Healthy, Missing, Damaged, Unreadable };
struct Inspection {
    Verdict verdict;
    std::string why;
};

// What must be known before SQLite touches the path: a FIFO would block the open, and a journal
// left without its database would be replayed into a fresh one.
Inspection inspectPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return {Verdict::Unreadable, std::strerror(errno)};
        struct stat wal {};
        if (::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0)
            return {Verdict::Damaged, "its journal (-wal) is there but the database file is missing"};
        return {Verdict::Missing, {}};
    }
    if (!S_ISREG(st.st_mode)) return {Verdict::Damaged, "it is not a regular file"};
    if (::access(path.c_str(), R_OK) != 0) return {Verdict::Unreadable, std::strerror(errno)};
    return {Verdict::Healthy, {}};
}

// Checks what SQLite itself lets pass: an empty file is a valid empty database to it, and a file
// cut short inside its last page reads back zero-filled and passes its own checks. Runs with the
// store's lock held, so another copy of the game cannot be half-way through writing the file.
Inspection inspectHeader(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {Verdict::Unreadable, std::strerror(errno)};
    if (st.st_size == 0) return {Verdict::Damaged, "the file is empty (0 bytes)"};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {Verdict::Unreadable, std::strerror(errno)};
    std::array<unsigned char, 100> header{};
    ssize_t got = ::read(fd, header.data(), header.size());
    ::close(fd);
    if (got < 0) return {Verdict::Unreadable, std::strerror(errno)};
    if (got < static_cast<ssize_t>(header.size()))
        return {Verdict::Damaged, "the file is too short to be a database (" + std::to_string(got) + " bytes)"};
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0)
        return {Verdict::Damaged, "the file does not start with a database header"};
    std::uint32_t pageSize = (std::uint32_t{header[16]} << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return {Verdict::Damaged, "the header names an impossible page size (" + std::to_string(pageSize) + ")"};

    // A process killed while copying its log into the file leaves the file part-written; the log
    // still holds every page and SQLite finishes the copy, so the size says nothing then.
    struct stat wal {};
    if (::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) return {Verdict::Healthy, {}};
    auto size = static_cast<std::uint64_t>(st.st_size);
    if (size % pageSize != 0)
        return {Verdict::Damaged, "the file is truncated (" + std::to_string(size) +
                                      " bytes is not a whole number of " + std::to_string(pageSize) + "-byte pages)"};
    std::uint32_t headerPages = bigEndian32(&header[28]);
    bool headerPagesValid = headerPages > 0 && bigEndian32(&header[24]) == bigEndian32(&header[92]);
    if (headerPagesValid && size < std::uint64_t{headerPages} * pageSize)
        return {Verdict::Damaged, "the file is truncated (its header counts " + std::to_string(headerPages) +
                                      " pages, the file holds " + std::to_string(size / pageSize) + ")"};
    return {Verdict::Healthy, {}};
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Health and shape, read inside the transaction that holds the lock.
Opened checkAndLoad(sqlite3* db, const std::string& path) {
    Opened out;
    auto fail = [&](int rc) {
        out.outcome = classify(rc);
        out.why = sqliteWhy(db, rc);
        return out;
    };
    {
        Statement check;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return fail(rc);
        std::string first = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (first != "ok") {
            out.outcome = Outcome::Damaged;
            for (char& c : first) c = c == '\n' ? ' ' : c;
            out.why = "the database fails its integrity check: " + first.substr(0, 200);
            return out;
        }
    }
    std::vector<std::string> tables;
    {
        Statement list;
        int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                    -1, &list.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        while ((rc = sqlite3_step(list.stmt)) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 0)));
        if (rc != SQLITE_DONE) return fail(rc);
    }
    if (tables.empty()) return out;  // a fresh file: the table is created next
    bool hasProgress = false;
    for (const auto& t : tables) hasProgress = hasProgress || t == "progress";
    if (!hasProgress) {
        out.outcome = Outcome::Damaged;
        out.why = "the database holds other tables (\"" + tables.front() + "\") and no progress table";
        return out;
    }
    {
        Statement info;
        int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(progress)", -1, &info.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        std::string shape;
        while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
            if (!shape.empty()) shape += ", ";
            shape += reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1));
            shape += ' ';
            if (const unsigned char* type = sqlite3_column_text(info.stmt, 2)) shape += reinterpret_cast<const char*>(type);
            if (sqlite3_column_int(info.stmt, 5) != 0) shape += " key";
        }
        if (rc != SQLITE_DONE) return fail(rc);
        if (shape != "key TEXT key, value INTEGER") {
            out.outcome = Outcome::Damaged;
            out.why = "the progress table has the wrong columns (" + shape + ")";
            return out;
        }
    }
    {
        Statement select;
        int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &select.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
            std::string k(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 0)));
            sqlite3_int64 v = sqlite3_column_int64(select.stmt, 1);
            if (sqlite3_column_type(select.stmt, 1) != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) {
                // Left untouched in the file; it only changes if the game writes the key again.
                Log::line("store: " + path + ": key \"" + k + "\": the stored value is not a 32-bit whole number; it reads as 0");
                continue;
            }
            out.rows.push_back({std::move(k), static_cast<std::int32_t>(v)});
        }
        if (rc != SQLITE_DONE) return fail(rc);
    }
    return out;
}
}  // namespace

namespace {
using FileId = std::pair<dev_t, ino_t>;

// Store files this process has open. Closing any descriptor of a file drops all of the process's
// locks on it, so a file held here is never opened again by this process, not even to read it.
std::set<FileId>& filesOpenHere() {
    static std::set<FileId> files;
    return files;
}

bool fileId(const std::string& path, FileId& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

bool heldHere(const std::string& path) {
    FileId id;
    return fileId(path, id) && filesOpenHere().contains(id);
}

// Another process holding a lock on the file is a running copy of the game (or a tool working on
// the file): its file may be half-way through a write, so it is not inspected at all.
bool lockedElsewhere(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}
}  // namespace

struct ProgressStore::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::optional<FileId> registered;
    Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() {
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
        if (registered) filesOpenHere().erase(*registered);
    }
};

namespace {
// Opens the store for writing and takes the file for this process for as long as it stays open.
// The file has passed inspectHeader() or did not exist.
Opened openForWriting(const std::string& path, std::unique_ptr<ProgressStore::Db>& into) {
    auto handle = std::make_unique<ProgressStore::Db>();
    Opened out;
    auto fail = [&](int rc) {
        out.outcome = classify(rc);
        out.why = sqliteWhy(handle->db, rc);
        return out;
    };
    int rc = sqlite3_open_v2(path.c_str(), &handle->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(handle->db, 1);
    sqlite3_busy_timeout(handle->db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(handle->db, "main") == 1) {
        out.outcome = Outcome::Unwritable;
        out.why = "the file is read-only";
        return out;
    }
    // Exclusive locking before the first read: the lock is then held until the store closes, so a
    // second copy of the game is refused at its first read instead of interleaving writes, and the
    // write-ahead log needs no shared-memory file.
    if ((rc = exec(handle->db, "PRAGMA locking_mode = EXCLUSIVE")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(handle->db, "BEGIN EXCLUSIVE")) != SQLITE_OK) return fail(rc);
    out = checkAndLoad(handle->db, path);
    if (out.outcome != Outcome::Ok) return out;
    if ((rc = exec(handle->db, "COMMIT")) != SQLITE_OK) return fail(rc);

    {
        Statement mode;
        if ((rc = sqlite3_prepare_v2(handle->db, "PRAGMA journal_mode = WAL", -1, &mode.stmt, nullptr)) != SQLITE_OK) return fail(rc);
        if ((rc = sqlite3_step(mode.stmt)) != SQLITE_ROW) return fail(rc);
        std::string got = reinterpret_cast<const char*>(sqlite3_column_text(mode.stmt, 0));
        if (got != "wal") Log::once("store: " + path + ": the write-ahead log is not available here; using journal mode " + got);
    }
    if ((rc = exec(handle->db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(handle->db, "CREATE TABLE IF NOT EXISTS progress ("
                               "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")) != SQLITE_OK)
        return fail(rc);
    // A write transaction takes the exclusive lock now, not at the first flush.
    if ((rc = exec(handle->db, "BEGIN EXCLUSIVE")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(handle->db, "COMMIT")) != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v3(handle->db,
                            "INSERT INTO progress (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &handle->upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (FileId id; fileId(path, id)) {
        filesOpenHere().insert(id);
        handle->registered = id;
    }
    into = std::move(handle);
    return out;
}

// Reads a store this process may not write (read-only folder or file) from a private copy, so that
// its values are known and a later save does not write this run's values over older progress.
Opened loadCopy(const std::string& path) {
    Opened out;
    std::error_code ec;
    fs::path tmpBase = fs::temp_directory_path(ec);
    if (ec) tmpBase = "/tmp";
    std::string tmpl = (tmpBase / "movira-progress-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        out.outcome = Outcome::Unwritable;
        out.why = std::string("no private folder to read a copy in: ") + std::strerror(errno);
        return out;
    }
    fs::path copy = fs::path(tmpl) / kFileName;
    // A copy keeps the mode bits of a read-only original, and SQLite opens a read-only file without
    // replaying its log: the copy must be writable.
    auto copyWritable = [&](const std::string& suffix) {
        if (ec || (!suffix.empty() && !exists(path + suffix))) return;
        fs::copy_file(path + suffix, copy.string() + suffix, ec);
        if (!ec) fs::permissions(copy.string() + suffix, fs::perms::owner_read | fs::perms::owner_write, ec);
    };
    copyWritable("");
    copyWritable("-wal");
    copyWritable("-journal");
    if (ec) {
        out.outcome = Outcome::Unwritable;
        out.why = "could not copy the file to read it: " + ec.message();
    } else {
        std::unique_ptr<ProgressStore::Db> db;
        Inspection header = inspectHeader(copy.string());
        if (header.verdict != Verdict::Healthy) {
            out.outcome = header.verdict == Verdict::Damaged ? Outcome::Damaged : Outcome::Unwritable;
            out.why = header.why;
        } else {
            out = openForWriting(copy.string(), db);
        }
    }
    fs::remove_all(tmpl, ec);
    return out;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing an existing file.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // Filesystems without the no-replace flag: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

// Moves the file and its companions to `<path>.damaged-<time>[-N]`, or only the one companion
// `onlyCompanion`; fills `aside`, or `error`.
bool moveAside(const std::string& path, std::string& aside, std::string& error, const char* onlyCompanion = nullptr) {
    std::string base = path + ".damaged-" + timestamp();
    bool mainThere = !onlyCompanion && exists(path);
    std::vector<const char*> companions(kCompanions.begin(), kCompanions.end());
    if (onlyCompanion) companions = {onlyCompanion};
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = exists(candidate);
        for (const char* c : kCompanions) taken = taken || exists(candidate + c);
        if (taken) continue;
        if (mainThere) {
            int err = renameNoReplace(path, candidate);
            if (err == EEXIST) continue;
            if (err != 0) {
                error = std::strerror(err);
                return false;
            }
        }
        std::vector<const char*> moved;
        for (const char* c : companions) {
            if (!exists(path + c)) continue;
            if (int err = renameNoReplace(path + c, candidate + c); err != 0) {
                // A companion left behind would be replayed into the fresh store: put all back.
                for (const char* back : moved) renameNoReplace(candidate + back, path + back);
                if (mainThere) renameNoReplace(candidate, path);
                error = std::string("could not move ") + kFileName + c + ": " + std::strerror(err);
                return false;
            }
            moved.push_back(c);
        }
        aside = mainThere || moved.empty() ? candidate : candidate + moved.front();
        return true;
    }
    error = "no free name to move it to";
    return false;
}

void removeWithCompanions(const std::string& path) {
    ::unlink(path.c_str());
    for (const char* c : kCompanions) ::unlink((path + c).c_str());
}

void syncFolderOf(const std::string& path) {
    int fd = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A new store is built under a side name and renamed into place once its table is committed, so
// the real name never holds a half-made file: not after a kill, nor when the disk is full. Runs
// with the lock file held, so whatever holds the side name was left by a run that died building.
Opened createAndOpen(const std::string& path, std::unique_ptr<ProgressStore::Db>& into) {
    const std::string building = path + kBuildingSuffix;
    removeWithCompanions(building);
    Opened made;
    {
        std::unique_ptr<ProgressStore::Db> db;
        made = openForWriting(building, db);
    }  // closing copies the log into the file and removes it
    if (made.outcome == Outcome::Ok && exists(building + "-wal")) {
        made.outcome = Outcome::Unwritable;
        made.why = "the new file could not be completed";
    }
    if (made.outcome == Outcome::Ok) {
        if (int err = renameNoReplace(building, path); err != 0) {
            made.outcome = err == EEXIST ? Outcome::Busy : Outcome::Unwritable;
            made.why = std::string("the new file could not be put in place: ") + std::strerror(err);
        }
    }
    if (made.outcome != Outcome::Ok) {
        removeWithCompanions(building);
        return made;
    }
    syncFolderOf(path);
    return openForWriting(path, into);
}

ssize_t readStart(const std::string& file, unsigned char* into, std::size_t bytes) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t got = ::pread(fd, into, bytes, 0);
    ::close(fd);
    return got;
}

// The store always keeps its log in -wal, so a rollback journal beside a store in that mode is
// someone else's, as is a -wal without a log header; SQLite would replay or drop either without
// a word.
std::optional<std::string> strayCompanion(const std::string& path, const char* companion) {
    std::string file = path + companion;
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || st.st_size == 0) return std::nullopt;
    if (std::strcmp(companion, "-journal") == 0) {
        std::array<unsigned char, 20> db{};
        if (readStart(path, db.data(), db.size()) < 20 || db[18] != 2 || db[19] != 2) return std::nullopt;
        return std::string("a rollback journal (") + kFileName + "-journal) lies beside a store that keeps its log in -wal";
    }
    if (!S_ISREG(st.st_mode)) return std::string(kFileName) + "-wal is not a regular file";
    std::array<unsigned char, 32> header{};
    ssize_t got = readStart(file, header.data(), header.size());
    std::uint32_t magic = got >= 32 ? bigEndian32(header.data()) : 0;
    if ((magic != 0x377f0682u && magic != 0x377f0683u) || bigEndian32(&header[4]) != 3007000u)
        return std::string(kFileName) + "-wal does not start with a write-ahead log header";
    return std::nullopt;
}
}  // namespace

ProgressStore::ProgressStore() = default;

ProgressStore::ProgressStore(const std::string& dataDir) : m_path((fs::path(dataDir) / kFileName).string()) {
    m_mode = Mode::Retry;
    connect(true);
}

ProgressStore::~ProgressStore() {
    if (m_mode != Mode::Memory && m_mode != Mode::NoSave && unflushedCount() > 0) flush();
    m_db.reset();
    if (m_lockFd >= 0) ::close(m_lockFd);
}

// Taken before the store's files are even looked at: a copy of the game started at the same moment
// would otherwise find this one's file half-made and take it for damage.
ProgressStore::Lock ProgressStore::takeLock() {
    if (m_lockFd >= 0) return Lock::Held;
    std::string lockPath = m_path + kLockSuffix;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);  // a folder this run may not write
    if (fd < 0) return Lock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Lock::Taken : Lock::Unavailable;
    }
    m_lockFd = fd;
    return Lock::Held;
}

void ProgressStore::keepAsideStrayCompanions() {
    for (const char* companion : {"-journal", "-wal"}) {
        std::optional<std::string> why = strayCompanion(m_path, companion);
        if (!why) continue;
        std::string aside, error;
        if (moveAside(m_path, aside, error, companion))
            notice("A leftover file beside your saved progress did not belong to it; it was kept aside as " + aside + ".", *why);
        else
            Log::line("store: " + m_path + ": " + *why + "; moving it aside failed: " + error);
    }
}

int ProgressStore::read(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? 0 : it->second.value;
}

void ProgressStore::write(std::string_view key, int value) {
    ++m_writes;
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(std::string(key), Entry{value, true});
    } else if (it->second.value != value) {
        it->second.value = value;
        it->second.dirty = true;
    }
}

std::size_t ProgressStore::unflushedCount() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : m_values) n += entry.dirty ? 1 : 0;
    return n;
}

bool ProgressStore::saving() const { return m_mode == Mode::Open; }
bool ProgressStore::memoryOnly() const { return m_mode == Mode::Memory || m_mode == Mode::NoSave; }

void ProgressStore::notice(const std::string& plain, const std::string& detail) {
    m_notices.push_back(plain);
    Log::line("store: " + m_path + ": " + detail + ". " + plain);
}

void ProgressStore::tellUnwritable(const std::string& detail) {
    if (m_toldUnwritable) return;
    m_toldUnwritable = true;
    notice("Your progress cannot be saved to " + m_path +
               " right now; it is kept while the game runs and saving will be tried again.",
           detail);
}

bool ProgressStore::flush() {
    ++m_flushes;
    switch (m_mode) {
    case Mode::Memory:
        for (auto& [key, entry] : m_values) entry.dirty = false;
        return true;
    case Mode::NoSave: return false;
    case Mode::Retry:
        if (!m_db && !connect(false)) return false;
        return writeDirty();
    case Mode::Open: return writeDirty();
    }
    return false;
}

bool ProgressStore::writeDirty() {
    sqlite3* db = m_db->db;
    auto failed = [&](int rc) {
        std::string why = sqliteWhy(db, rc);
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        m_mode = Mode::Retry;
        tellUnwritable("saving failed: " + why);
        return false;
    };
    if (unflushedCount() > 0) {
        if (int rc = exec(db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return failed(rc);
        for (auto& [key, entry] : m_values) {
            if (!entry.dirty) continue;
            sqlite3_reset(m_db->upsert);
            sqlite3_bind_text(m_db->upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(m_db->upsert, 2, entry.value);
            if (int rc = sqlite3_step(m_db->upsert); rc != SQLITE_DONE) {
                sqlite3_reset(m_db->upsert);
                return failed(rc);
            }
        }
        sqlite3_reset(m_db->upsert);
        if (int rc = exec(db, "COMMIT"); rc != SQLITE_OK) return failed(rc);
        for (auto& [key, entry] : m_values) entry.dirty = false;
    }
    if (m_mode == Mode::Retry) Log::line("store: " + m_path + ": progress is being saved again");
    m_mode = Mode::Open;
    m_toldUnwritable = false;
    return true;
}

bool ProgressStore::connect(bool firstTime) {
    auto unwritable = [&](const std::string& why) {
        m_mode = Mode::Retry;
        tellUnwritable(why);
        return false;
    };
    auto noSave = [&](const std::string& plain, const std::string& why) {
        m_mode = Mode::NoSave;
        m_db.reset();
        notice(plain, why);
        return false;
    };
    // The file's values win for keys this run has not changed; unflushed changes of this run win
    // over the file; values this run knows and the file lacks are written back to it.
    auto merge = [&](const std::vector<Row>& rows) {
        std::set<std::string_view> inFile;
        for (const Row& row : rows) {
            inFile.insert(row.key);
            auto it = m_values.find(row.key);
            if (it == m_values.end())
                m_values.emplace(row.key, Entry{row.value, false});
            else if (!it->second.dirty)
                it->second.value = row.value;
            else if (it->second.value == row.value)
                it->second.dirty = false;
        }
        for (auto& [key, entry] : m_values)
            if (!inFile.contains(key)) entry.dirty = true;
    };

    std::error_code ec;
    fs::create_directories(fs::path(m_path).parent_path(), ec);
    if (ec) return unwritable("the folder cannot be created: " + ec.message());
    switch (takeLock()) {
    case Lock::Held: break;
    case Lock::Taken: return noSave(kSecondCopy, std::string("another process holds ") + kFileName + kLockSuffix);
    case Lock::Unavailable:
        Log::once("store: " + m_path + kLockSuffix + ": cannot be opened (" + std::strerror(errno) +
                  "); running copies of the game are told apart by the database's own lock only");
        break;
    }

    Inspection inspection = inspectPath(m_path);
    if (inspection.verdict == Verdict::Unreadable)
        return noSave("Your saved progress at " + m_path +
                          " could not be opened; this run keeps progress in memory only and will not save.",
                      "the file cannot be read: " + inspection.why);
    if (inspection.verdict == Verdict::Healthy) {
        if (heldHere(m_path)) return noSave(kSecondCopy, "the file is already open in this process");
        if (lockedElsewhere(m_path)) return noSave(kSecondCopy, "the file is locked by another process");
        inspection = inspectHeader(m_path);
        if (inspection.verdict == Verdict::Unreadable)
            return noSave("Your saved progress at " + m_path +
                              " could not be opened; this run keeps progress in memory only and will not save.",
                          "the file cannot be read: " + inspection.why);
        if (inspection.verdict == Verdict::Healthy) keepAsideStrayCompanions();
        if (inspection.verdict == Verdict::Healthy && ::access(m_path.c_str(), W_OK) != 0) {
            std::string why = std::strerror(errno);
            if (Opened copy = loadCopy(m_path); copy.outcome == Outcome::Ok) {
                merge(copy.rows);
                return noSave("Your saved progress at " + m_path +
                                  " is read-only: it was read, but progress from this run will not be saved.",
                              "the file cannot be written: " + why);
            }
        }
    }
    if (inspection.verdict == Verdict::Damaged) {
        moveAsideAndStartFresh(inspection.why);
        return m_mode == Mode::Open;
    }

    Opened opened = inspection.verdict == Verdict::Missing ? createAndOpen(m_path, m_db) : openForWriting(m_path, m_db);
    switch (opened.outcome) {
    case Outcome::Ok:
        merge(opened.rows);
        if (!firstTime) Log::line("store: " + m_path + ": the file can be written again");
        m_mode = Mode::Open;
        m_toldUnwritable = false;
        return true;
    case Outcome::Busy: return noSave(kSecondCopy, "the file is locked by another process: " + opened.why);
    case Outcome::Damaged: moveAsideAndStartFresh(opened.why); return m_mode == Mode::Open;
    case Outcome::Unwritable: break;
    }
    m_db.reset();
    if (firstTime && inspection.verdict == Verdict::Healthy) {
        // The values must be known before this run may save over them later.
        Opened copy = loadCopy(m_path);
        if (copy.outcome == Outcome::Damaged) {
            moveAsideAndStartFresh(copy.why);
            return m_mode == Mode::Open;
        }
        if (copy.outcome != Outcome::Ok)
            return noSave("Your saved progress at " + m_path +
                              " could not be opened; this run keeps progress in memory only and will not save.",
                          "the file cannot be opened for writing (" + opened.why + ") nor read (" + copy.why + ")");
        merge(copy.rows);
    }
    return unwritable("the file cannot be opened for writing: " + opened.why);
}

void ProgressStore::moveAsideAndStartFresh(const std::string& why) {
    m_db.reset();
    std::string aside, error;
    if (!moveAside(m_path, aside, error)) {
        m_mode = Mode::NoSave;
        notice("Your saved progress at " + m_path +
                   " could not be read, and it could not be kept aside either; it was left untouched and "
                   "this run keeps progress in memory only and will not save.",
               why + "; moving it aside failed: " + error);
        return;
    }
    notice("Your saved progress could not be read; it was kept aside as " + aside + " and a fresh one was started.",
           why);
    // Everything this run knows belongs in the fresh file.
    for (auto& [key, entry] : m_values) entry.dirty = true;
    Opened fresh = createAndOpen(m_path, m_db);
    if (fresh.outcome == Outcome::Ok) {
        m_mode = Mode::Open;
        return;
    }
    m_db.reset();
    if (fresh.outcome == Outcome::Busy) {
        m_mode = Mode::NoSave;
        notice(kSecondCopy, "the fresh file is locked by another process: " + fresh.why);
        return;
    }
    m_mode = Mode::Retry;
    tellUnwritable("the fresh file cannot be created: " + fresh.why);
}

namespace {
ProgressStore* g_installed = nullptr;
std::unique_ptr<ProgressStore>& memoryStore() {
    static std::unique_ptr<ProgressStore> store = std::make_unique<ProgressStore>();
    return store;
}
}  // namespace

namespace Store {
void install(ProgressStore* store) { g_installed = store; }
ProgressStore& current() { return g_installed ? *g_installed : *memoryStore(); }
void resetMemory() { memoryStore() = std::make_unique<ProgressStore>(); }
}  // namespace Store
