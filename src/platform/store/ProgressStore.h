#pragma once
// The progress that outlives a run: signed 32-bit integers under case-sensitive text keys, kept in
// memory and made durable on the device by an explicit flush.
//
// The file is `<dataDir>/progress.db`. A file that is not a healthy store is never written over: it
// is moved aside, the player is told once (see notices()), and a fresh store is started. When the
// store cannot be written the values stay in memory and the next flush tries again; when another
// running copy of the game holds `<dataDir>/progress.db.lock`, this copy keeps its values in memory
// and never saves. A new store is built as `progress.db.new` and renamed into place when complete.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ProgressStore {
public:
    /// A store in memory only: nothing is read from or written to disk.
    ProgressStore();
    /// Opens `<dataDir>/progress.db`, creating the folder and the file when missing. Never fails:
    /// any trouble is logged, recorded in notices(), and the store carries on in memory.
    explicit ProgressStore(const std::string& dataDir);
    /// Flushes what is still unflushed, then releases the file for the next run.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    /// The value under `key`, 0 when it was never written. Sees writes that are not flushed yet.
    int read(std::string_view key) const;
    /// Sets the value in memory; flush() makes it durable. Writing the value a key already holds
    /// changes nothing and leaves nothing to flush.
    void write(std::string_view key, int value);
    /// Writes every key changed since the last successful flush in one durable transaction.
    /// Returns true when they are on disk (or there was nothing to write); false when they are kept
    /// in memory for the next flush, or when this store does not save at all.
    bool flush();

    /// True while values reach the disk: the file is open and the last flush succeeded.
    bool saving() const;
    /// True when this store will never write (memory only, a second copy, a damaged file that
    /// could not be moved aside).
    bool memoryOnly() const;
    /// The file behind the store; empty for a memory-only store.
    const std::string& path() const { return m_path; }
    /// Plain-language messages for the player, oldest first, each said once (e.g. where a damaged
    /// file was put). Valid until the store is destroyed.
    const std::vector<std::string>& notices() const { return m_notices; }
    /// Keys written since the last successful flush.
    std::size_t unflushedCount() const;

    /// Calls of write() and flush() since creation, for tests that check "stored and flushed".
    std::int64_t writeCount() const { return m_writes; }
    std::int64_t flushCount() const { return m_flushes; }

    struct Db;  // the open database; opaque outside the store

private:
    struct Entry {
        std::int32_t value = 0;
        bool dirty = false;
    };
    // Memory: never had a file. Open: saving. Retry: a file, but the last attempt to open or write
    // it failed; the next flush tries again. NoSave: this run must not write the file at all.
    enum class Mode { Memory, Open, Retry, NoSave };

    bool connect(bool firstTime);
    enum class Lock { Held, Taken, Unavailable };
    Lock takeLock();
    void keepAsideStrayCompanions();
    bool writeDirty();
    void notice(const std::string& plain, const std::string& detail);
    void tellUnwritable(const std::string& detail);
    void moveAsideAndStartFresh(const std::string& why);

    std::map<std::string, Entry, std::less<>> m_values;
    std::string m_path;
    Mode m_mode = Mode::Memory;
    std::unique_ptr<Db> m_db;
    int m_lockFd = -1;  // flock on progress.db.lock, held for the run
    bool m_toldUnwritable = false;
    std::vector<std::string> m_notices;
    std::int64_t m_writes = 0, m_flushes = 0;
};

/// The game's access to the progress store. Components call these; the app installs the store
/// that backs them. With none installed a built-in memory store answers, so tests need no setup.
namespace Store {
/// Makes `store` the current one (not owned; it must outlive its installation). nullptr returns
/// to the built-in memory store.
void install(ProgressStore* store);
/// The store the static calls go to.
ProgressStore& current();
/// Forgets the built-in memory store's values and counters; tests call this between cases.
void resetMemory();

inline int read(std::string_view key) { return current().read(key); }
inline void write(std::string_view key, int value) { current().write(key, value); }
inline bool flush() { return current().flush(); }
inline std::int64_t writeCount() { return current().writeCount(); }
inline std::int64_t flushCount() { return current().flushCount(); }
}  // namespace Store
