/*
 * Carries a change from the calling thread to the disk and then into the rank index. A caller puts
 * a Job from its own stack on queue_ and sleeps; the writer thread takes the whole queue, runs it
 * as one transaction, applies the collected IndexChange entries to index_ and only then wakes the
 * callers. A caller told of success therefore finds its change in the next rank(). queueMutex_
 * guards the queue and the job results, indexMutex_ the index, and each reader connection has its
 * own mutex. openAll() must finish before the writer thread starts, because it fills the index
 * without locking.
 */
#include "SqliteStore.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tp::hs {
namespace {

constexpr int kReaders = 4;
constexpr std::size_t kChunk = 20000; // rows per transaction for bulk submissions

// Safe to run on each open, since both CREATE statements skip what exists. The index has the same
// order as the ORDER BY in the top query, so the best rows can be read off its front without
// sorting the table.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  uid TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  reached_seq INTEGER NOT NULL,
  reached_at INTEGER NOT NULL,
  recent_score TEXT NOT NULL,
  language TEXT NOT NULL,
  platform TEXT NOT NULL,
  build TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS players_rank ON players(score DESC, reached_seq);
PRAGMA user_version = 1;
)sql";

// The wall clock can be set back, so it only fills reached_at and updated_at; places in the table
// depend on reached_seq instead.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Owns one prepared statement and finalizes it on destruction. It can't be copied, because two
// owners would finalize the same handle twice.
class Stmt {
  public:
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s_); }
    bool prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* get() { return s_; }
    void text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's buffer need not outlive
        // the bind.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void text(int i, std::string_view v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
    int step() { return sqlite3_step(s_); }
    // Must follow the last step, after the column values have been read. A SELECT left un-reset on
    // a row keeps its read transaction open, which holds back WAL checkpoints.
    void reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }

  private:
    sqlite3_stmt* s_ = nullptr;
};

sqlite3* openDb(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so one connection must never be
    // used by two threads at once. The writer thread alone uses its connection once started, and
    // readers are used under Reader::mutex.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still hands back a handle, which carries the error text and has to
        // be closed. Closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : "sqlite error";
    sqlite3_free(msg);
    return false;
}

} // namespace

// Declared before the statements so it closes (and checkpoints the WAL) after they are finalized.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

struct SqliteStore::Writer {
    Connection conn;
    // An alias for conn.db, so a handle assigned through db is the one Connection closes.
    sqlite3*& db = conn.db;
    Stmt begin, commit, rollback, select, insert, updateBest, updateInfo, remove;
};

struct SqliteStore::Reader {
    std::mutex mutex;
    Connection conn;
    sqlite3*& db = conn.db;
    Stmt key, top, ping;
};

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path));
    if (!store->openAll(error)) return nullptr;
    // The thread gets a plain pointer, which stays valid because the destructor joins it before
    // any member goes.
    store->writerThread_ = std::thread([s = store.get()] { s->writerLoop(); });
    return store;
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueCv_.notify_all();
    // Not joinable when openAll() failed, as the thread was never started. Otherwise the join
    // waits until the writer has answered everything queued.
    if (writerThread_.joinable()) writerThread_.join();
    readers_.clear();
    // The writer's connection closes after the readers', and the lock is given up last, so another
    // server can't get in while this one still has the file open.
    writer_.reset();
    if (lockFd_ >= 0) close(lockFd_);
}

bool SqliteStore::openAll(std::string& error) {
    // The rank index lives in this process, so a second server on the same file would go stale.
    const std::string lockPath = path_ + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        error = "store " + path_ + ": cannot create its lock file " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB fails at once instead of waiting for the other server to exit. The kernel drops the
    // lock when the process ends, so a .lock file left behind by a crash blocks nobody.
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "store " + path_ + " is in use by another server"
                                     : "store " + path_ + ": cannot lock " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    writer_ = std::make_unique<Writer>();
    writer_->db = openDb(path_, error);
    if (!writer_->db) return false;
    // The WAL mode is stored in the file, but synchronous applies per connection. Setting it here
    // is enough, since only this connection writes.
    if (!exec(writer_->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error)) return false;
    if (!exec(writer_->db, kSchema, error)) return false;
    Writer& w = *writer_;
    // insert, updateBest and updateInfo number their parameters alike, so apply() can bind the
    // same ten values to whichever it picks. updateInfo leaves out ?3 to ?5, which keeps the score
    // and the place untouched.
    const bool prepared =
        w.begin.prepare(w.db, "BEGIN IMMEDIATE") && w.commit.prepare(w.db, "COMMIT") &&
        w.rollback.prepare(w.db, "ROLLBACK") &&
        w.select.prepare(w.db, "SELECT score, reached_seq FROM players WHERE uid = ?1") &&
        w.insert.prepare(
            w.db, "INSERT INTO players(uid, name, score, reached_seq, reached_at, recent_score, "
                  "language, platform, build, updated_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)") &&
        w.updateBest.prepare(w.db,
                             "UPDATE players SET name = ?2, score = ?3, reached_seq = ?4, reached_at = ?5, "
                             "recent_score = ?6, language = ?7, platform = ?8, build = ?9, updated_at = ?10 "
                             "WHERE uid = ?1") &&
        w.updateInfo.prepare(w.db,
                             "UPDATE players SET name = ?2, recent_score = ?6, language = ?7, platform = ?8, "
                             "build = ?9, updated_at = ?10 WHERE uid = ?1") &&
        w.remove.prepare(w.db, "DELETE FROM players WHERE uid = ?1");
    if (!prepared) {
        error = sqlite3_errmsg(w.db);
        return false;
    }
    for (int i = 0; i < kReaders; ++i) {
        auto r = std::make_unique<Reader>();
        r->db = openDb(path_, error);
        if (!r->db) return false;
        if (!r->key.prepare(r->db, "SELECT score, reached_seq FROM players WHERE uid = ?1") ||
            !r->top.prepare(r->db,
                            "SELECT name, score FROM players ORDER BY score DESC, reached_seq LIMIT ?1") ||
            !r->ping.prepare(r->db, "SELECT 1")) {
            error = sqlite3_errmsg(r->db);
            return false;
        }
        readers_.push_back(std::move(r));
    }
    return loadIndex(error);
}

bool SqliteStore::loadIndex(std::string& error) {
    Stmt all;
    if (!all.prepare(writer_->db, "SELECT score, reached_seq FROM players")) {
        error = sqlite3_errmsg(writer_->db);
        return false;
    }
    int rc;
    while ((rc = all.step()) == SQLITE_ROW) {
        const RankKey k{sqlite3_column_int64(all.get(), 0), sqlite3_column_int64(all.get(), 1)};
        index_.insert(k);
        // New sequence numbers must be above all stored ones, or a newcomer would win ties against
        // earlier players. Rows with 3, 7 and 5 give 8; an empty table leaves 1.
        nextSeq_ = std::max(nextSeq_, k.seq + 1);
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(writer_->db);
        return false;
    }
    return true;
}

bool SqliteStore::submit(const Submission& s) {
    return enqueue(&s, 1);
}

bool SqliteStore::submitMany(const std::vector<Submission>& batch) {
    // Each chunk waits for its own commit: 45000 rows go in as 20000, 20000 and 5000. If a later
    // chunk fails, the earlier ones stay stored. An empty batch succeeds without reaching the
    // writer.
    for (std::size_t i = 0; i < batch.size(); i += kChunk) {
        if (!enqueue(batch.data() + i, std::min(kChunk, batch.size() - i))) return false;
    }
    return true;
}

bool SqliteStore::remove(std::string_view uid) {
    Job job;
    // Pointing at the parameter is fine because enqueue() doesn't return before the writer is
    // finished with the job.
    job.removeUid = &uid;
    return enqueue(job);
}

bool SqliteStore::enqueue(const Submission* items, std::size_t count) {
    Job job;
    job.items = items;
    job.count = count;
    return enqueue(job);
}

bool SqliteStore::enqueue(Job& job) {
    std::unique_lock lock(queueMutex_);
    if (stopping_) return false;
    queue_.push_back(&job);
    queueCv_.notify_one();
    // The queue holds a pointer to the caller's Job, so the caller has to stay here until done is
    // set. The predicate also sorts out wake-ups meant for other callers, since doneCv_ is shared.
    doneCv_.wait(lock, [&] { return job.done; });
    return job.ok;
}

void SqliteStore::writerLoop() {
    std::vector<Job*> jobs;
    std::vector<IndexChange> changes;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queueCv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, and everything queued has been answered
            // Whatever gathered during the last commit becomes the next transaction. The queue is
            // emptied under the lock, but the disk work runs without it so that callers can go on
            // queueing.
            jobs.assign(queue_.begin(), queue_.end());
            queue_.clear();
        }
        changes.clear();
        const bool ok = commitJobs(jobs, changes);
        // The index changes only after the commit, so a rolled-back batch leaves no trace in it.
        // The order of changes matters: a player at score 50, seq 4 who sends 60 and then 70 in
        // one batch yields 50/4 to 60/9, then 60/9 to 70/10 when nextSeq_ was 9.
        if (ok) {
            std::unique_lock lock(indexMutex_);
            for (const IndexChange& c : changes) {
                if (c.hadOld) index_.erase(c.oldKey);
                if (!c.removed) index_.insert(c.newKey);
            }
        }
        {
            std::lock_guard lock(queueMutex_);
            // All jobs of the batch share one result. A job must not be touched after this block,
            // because its caller may wake and drop it.
            for (Job* j : jobs) j->done = true, j->ok = ok;
        }
        doneCv_.notify_all();
    }
}

bool SqliteStore::commitJobs(const std::vector<Job*>& jobs, std::vector<IndexChange>& changes) {
    Writer& w = *writer_;
    const auto stepOnce = [](Stmt& st) {
        const int rc = st.step();
        st.reset();
        return rc == SQLITE_DONE;
    };
    // BEGIN IMMEDIATE takes the write lock up front, so a busy database shows here, before any row
    // is changed and with nothing to roll back.
    if (!stepOnce(w.begin)) return false;
    for (const Job* j : jobs) {
        if (j->removeUid && !applyRemove(*j->removeUid, changes)) {
            stepOnce(w.rollback);
            return false;
        }
        for (std::size_t i = 0; i < j->count; ++i) {
            if (!apply(j->items[i], changes)) {
                stepOnce(w.rollback);
                return false;
            }
        }
    }
    if (stepOnce(w.commit)) return true;
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail too.
    stepOnce(w.rollback);
    return false;
}

bool SqliteStore::apply(const Submission& s, std::vector<IndexChange>& changes) {
    Writer& w = *writer_;
    w.select.text(1, s.uid);
    int rc = w.select.step();
    IndexChange change;
    if (rc == SQLITE_ROW) {
        change.hadOld = true;
        change.oldKey = {sqlite3_column_int64(w.select.get(), 0), sqlite3_column_int64(w.select.get(), 1)};
    }
    w.select.reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;

    // Only a strictly higher score earns a new sequence number. With 500 stored at seq 7, another
    // 500 keeps seq 7 and its place among ties, while 501 takes nextSeq_. A new player counts as
    // better even with score 0.
    const bool better = !change.hadOld || s.score > change.oldKey.score;
    Stmt& st = !change.hadOld ? w.insert : (better ? w.updateBest : w.updateInfo);
    const std::int64_t now = nowMs();
    const std::int64_t seq = better ? nextSeq_ : change.oldKey.seq;
    st.text(1, s.uid);
    st.text(2, s.name);
    st.integer(3, better ? s.score : change.oldKey.score);
    st.integer(4, seq);
    st.integer(5, now);
    st.text(6, s.recentScore);
    st.text(7, s.language);
    st.text(8, s.platform);
    st.text(9, s.build);
    st.integer(10, now);
    rc = st.step();
    st.reset();
    if (rc != SQLITE_DONE) return false;
    if (better) {
        // Not wound back if the transaction is rolled back later. That only leaves a gap, and the
        // numbers still rise.
        ++nextSeq_;
        change.newKey = {s.score, seq};
        changes.push_back(change);
    }
    return true;
}

bool SqliteStore::applyRemove(std::string_view uid, std::vector<IndexChange>& changes) {
    Writer& w = *writer_;
    w.select.text(1, uid);
    const int rc = w.select.step();
    IndexChange change;
    change.removed = true;
    change.hadOld = rc == SQLITE_ROW;
    if (change.hadOld)
        change.oldKey = {sqlite3_column_int64(w.select.get(), 0), sqlite3_column_int64(w.select.get(), 1)};
    w.select.reset();
    // SQLITE_DONE means the player is unknown, which counts as success and records no index
    // change.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE;
    w.remove.text(1, uid);
    const int del = w.remove.step();
    w.remove.reset();
    if (del != SQLITE_DONE) return false;
    changes.push_back(change);
    return true;
}

// Each thread keeps to one reader, the threads dealt out over the readers in turn, so threads no
// more than the readers never wait for one another. (A hash of the thread id could put two event
// loop threads, or all of them, on the same reader.)
SqliteStore::Reader& SqliteStore::reader() {
    static std::atomic<unsigned> nextSlot{0};
    thread_local const unsigned slot = nextSlot++;
    // With four readers, slots 0 to 3 get one each and slot 4 shares the first with slot 0, which
    // is why the readers still need a mutex.
    return *readers_[slot % readers_.size()];
}

std::optional<std::int64_t> SqliteStore::rank(std::string_view uid) {
    Reader& r = reader();
    // The file turns the uid into a key and the index turns the key into a place. The reader's
    // mutex is released before the index is locked, so the two are never held together.
    RankKey key;
    {
        std::lock_guard lock(r.mutex);
        r.key.text(1, uid);
        const int rc = r.key.step();
        if (rc == SQLITE_ROW)
            key = {sqlite3_column_int64(r.key.get(), 0), sqlite3_column_int64(r.key.get(), 1)};
        r.key.reset();
        if (rc == SQLITE_DONE) return 0;
        if (rc != SQLITE_ROW) return std::nullopt;
    }
    std::shared_lock lock(indexMutex_);
    return index_.rankOf(key);
}

std::optional<std::int64_t> SqliteStore::playerCount() {
    std::shared_lock lock(indexMutex_);
    return index_.size();
}

std::optional<std::vector<TableRow>> SqliteStore::top(int n) {
    Reader& r = reader();
    std::lock_guard lock(r.mutex);
    std::vector<TableRow> rows;
    r.top.integer(1, n);
    int rc;
    while ((rc = r.top.step()) == SQLITE_ROW) {
        // The text belongs to SQLite and is valid only until the next step, so it is copied into
        // the row at once.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(r.top.get(), 0));
        rows.push_back({name ? name : "", sqlite3_column_int64(r.top.get(), 1)});
    }
    r.top.reset();
    if (rc != SQLITE_DONE) return std::nullopt;
    return rows;
}

bool SqliteStore::healthy() {
    Reader& r = reader();
    std::lock_guard lock(r.mutex);
    const int rc = r.ping.step();
    r.ping.reset();
    return rc == SQLITE_ROW;
}

std::int64_t SqliteStore::storageBytes() {
    std::int64_t total = 0;
    for (const char* suffix : {"", "-wal"}) {
        // The write-ahead log can hold committed rows not yet moved into the main file, so it is
        // counted too. A file that stat can't find adds nothing.
        struct stat st {};
        if (stat((path_ + suffix).c_str(), &st) == 0) total += st.st_size;
    }
    return total;
}

} // namespace tp::hs
