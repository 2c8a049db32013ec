#include "platform/storage/Prefs.h"

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>

namespace tp {
namespace {

enum Statement { Get, Set, Delete, DeleteAll, StatementCount };

constexpr std::array<const char*, StatementCount> statementSql = {
    "SELECT value FROM prefs WHERE key = ?1",
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

// The value column has no declared type, so it keeps integers as INTEGER and strings as BLOB
// (byte for byte, whatever the encoding).
constexpr const char* schemaSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

enum class OpenResult { Ok, Corrupt, Unavailable };

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

constexpr int kBusyTimeoutMs = 2000;

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Renames the store and its journal to a free "<path>.corrupt-<stamp>[-n]" name, so the user's
// data is kept. The shared-memory index is derived data and simply removed.
std::string moveAside(const std::string& path) {
    std::string target = path + ".corrupt-" + utcStamp();
    for (int n = 2; Files::exists(target) || Files::exists(target + "-wal"); ++n)
        target = path + ".corrupt-" + utcStamp() + "-" + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) != 0) return {};
    std::rename((path + "-wal").c_str(), (target + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    return target;
}

bool validKey(std::string_view key) {
    if (!key.empty() && key.size() <= Prefs::maxKeyBytes && key.find('\0') == std::string_view::npos)
        return true;
    Log::once("Prefs: rejected a key that is empty, too long or contains a NUL byte");
    return false;
}

// Resets a statement when it goes out of scope, so no read lock or binding outlives the call.
class Use {
public:
    explicit Use(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Use() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

} // namespace

// One write kept in memory: a value of either type, or the key's removal.
struct Prefs::Pending {
    enum class Kind { Int, String, Deleted } kind = Kind::Deleted;
    std::int32_t number = 0;
    std::string text;
};

struct Prefs::Db {
    sqlite3* handle = nullptr;
    std::array<sqlite3_stmt*, StatementCount> stmts{};
    bool persistent = false;
    bool readOnly = false;
    // Writes not on disk yet, by key (the last one of each key wins, as on disk).
    std::map<std::string, Pending, std::less<>> pending;
    std::chrono::steady_clock::time_point lastFlush{};
    int lastError = SQLITE_OK;
    std::string lastMessage;

    ~Db() {
        for (auto* stmt : stmts) sqlite3_finalize(stmt);
        sqlite3_close_v2(handle);
    }

    OpenResult fail(int rc) {
        lastError = rc;
        lastMessage = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unavailable;
    }

    OpenResult exec(const char* sql) {
        const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? OpenResult::Ok : fail(rc);
    }

    // Runs a pragma that answers with one text row and returns that row ("" on failure).
    std::string pragmaText(const char* sql, int& rc) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
        std::string text;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto* row = sqlite3_column_text(stmt, 0);
                text = row ? reinterpret_cast<const char*>(row) : "";
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return text;
    }

    OpenResult open(const std::string& path, Durability durability) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(handle, 1);
        sqlite3_busy_timeout(handle, kBusyTimeoutMs);
        // A file the system lets us read but not write (the flag alone does not tell).
        if (path != ":memory:" && sqlite3_db_readonly(handle, "main") == 1) return openReadOnly(path);
        // Everything up to the journal switch only reads, so a file we cannot use is moved aside
        // exactly as it was found. A file that is not a database shows itself at the first read.
        if (path != ":memory:") {
            const std::string check = pragmaText("PRAGMA quick_check", rc);
            if (rc != SQLITE_OK) return fail(rc);
            if (check != "ok") {
                lastMessage = "integrity check: " + check;
                return OpenResult::Corrupt;
            }
        }
        if (exec(schemaSql) != OpenResult::Ok) return fail(lastError);
        for (int i = 0; i < StatementCount; ++i) {
            rc = sqlite3_prepare_v3(handle, statementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts[i],
                                    nullptr);
            if (rc == SQLITE_OK) continue;
            const OpenResult result = fail(rc);
            // A "prefs" table of another shape is not a store we can use.
            return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Corrupt : result;
        }
        if (path != ":memory:") {
            pragmaText("PRAGMA journal_mode=WAL", rc);
            if (rc != SQLITE_OK) return fail(rc);
        }
        const char* sync =
            durability == Durability::Power ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
        if (exec(sync) != OpenResult::Ok) return fail(lastError);
        return OpenResult::Ok;
    }

    // The store as it is on disk, for reading only: no schema, no journal switch. A store in
    // WAL mode whose folder we cannot write is read as the file stands.
    OpenResult openReadOnly(const std::string& path) {
        for (const bool immutable : {false, true}) {
            for (auto* stmt : stmts) sqlite3_finalize(stmt);
            stmts = {};
            sqlite3_close_v2(handle);
            handle = nullptr;
            const std::string name = immutable ? "file:" + path + "?immutable=1" : path;
            int rc = sqlite3_open_v2(name.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (rc != SQLITE_OK) return fail(rc);
            sqlite3_extended_result_codes(handle, 1);
            sqlite3_busy_timeout(handle, kBusyTimeoutMs);
            const std::string check = pragmaText("PRAGMA quick_check", rc);
            if (rc != SQLITE_OK) {
                if (!immutable) continue;
                return fail(rc);
            }
            if (check != "ok") {
                lastMessage = "integrity check: " + check;
                return OpenResult::Corrupt;
            }
            rc = sqlite3_prepare_v3(handle, statementSql[Get], -1, SQLITE_PREPARE_PERSISTENT, &stmts[Get], nullptr);
            if (rc != SQLITE_OK) return fail(rc);
            readOnly = true;
            return OpenResult::Ok;
        }
        return OpenResult::Unavailable;
    }

    // Runs a write statement to completion; the commit of its own transaction is the durable point.
    int step(sqlite3_stmt* stmt) { return sqlite3_step(stmt); }

    int writeOne(std::string_view key, const Pending& v) {
        Use use(stmts[v.kind == Pending::Kind::Deleted ? Delete : Set]);
        sqlite3_bind_text(use.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (v.kind == Pending::Kind::Int) sqlite3_bind_int64(use.get(), 2, v.number);
        // A non-null pointer keeps an empty string an empty BLOB rather than NULL.
        if (v.kind == Pending::Kind::String)
            sqlite3_bind_blob(use.get(), 2, v.text.empty() ? "" : v.text.data(), static_cast<int>(v.text.size()),
                              SQLITE_STATIC);
        return step(use.get());
    }

    bool write(sqlite3_stmt* stmt) {
        const int rc = step(stmt);
        if (rc == SQLITE_DONE) return persistent;
        Log::once(std::string("Prefs: write failed: ") + sqlite3_errstr(rc));
        return false;
    }

    // Every kept write in one transaction, without waiting for a lock unless asked to.
    bool flush(bool wait) {
        if (pending.empty()) return true;
        if (readOnly || !persistent) return false;
        sqlite3_busy_timeout(handle, wait ? kBusyTimeoutMs : 0);
        bool ok = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) ok = writeOne(it->first, it->second) == SQLITE_DONE;
        ok = ok && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok && !sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(handle, kBusyTimeoutMs);
        if (!ok) return false;
        pending.clear();
        Log::line("Prefs: the store is free again; the changes kept in memory are saved");
        return true;
    }
};

Prefs::Prefs() = default;
Prefs::~Prefs() = default;

bool Prefs::open(Durability durability) {
    const std::string folder = Files::dataFolder();
    if (!Files::createFolder(folder)) Log::notice("Prefs: cannot create the saved-data folder " + folder);
    return openFile(folder + "/prefs.db", durability);
}

bool Prefs::openFile(const std::string& path, Durability durability) {
    close();
    auto db = std::make_unique<Db>();
    OpenResult result = db->open(path, durability);
    if (result == OpenResult::Corrupt) {
        const std::string reason = db->lastMessage;
        db.reset();
        const std::string aside = moveAside(path);
        if (aside.empty()) {
            Log::notice("Prefs: store " + path + " is unreadable (" + reason +
                      ") and could not be moved aside; starting with defaults");
        } else {
            Log::notice("Prefs: store " + path + " was unreadable (" + reason + "); moved it to " + aside +
                      " and starting with defaults");
        }
        db = std::make_unique<Db>();
        result = aside.empty() ? OpenResult::Unavailable : db->open(path, durability);
    } else if (result == OpenResult::Unavailable && Files::exists(path) &&
               db->openReadOnly(path) == OpenResult::Ok) {
        result = OpenResult::Ok; // a folder we cannot write beside a store we can read
    } else if (result == OpenResult::Unavailable) {
        Log::notice("Prefs: cannot open store " + path + " (" + db->lastMessage +
                  "); settings and progress are kept for this run only");
    }
    if (result == OpenResult::Ok && db->readOnly) {
        Log::notice("Prefs: store " + path +
                    " can be read but not written; progress is read from it and changes are kept for this run only");
        db_ = std::move(db);
        path_ = path;
        return false;
    }
    if (result == OpenResult::Ok) {
        db->persistent = true;
        db_ = std::move(db);
        path_ = path;
        return true;
    }
    db = std::make_unique<Db>();
    if (db->open(":memory:", durability) == OpenResult::Ok) db_ = std::move(db);
    return false;
}

void Prefs::close() {
    if (db_ && !db_->pending.empty() && !db_->flush(true))
        Log::notice("Prefs: the store stayed locked; the last changes of this run could not be saved");
    db_.reset();
    path_.clear();
}

bool Prefs::isPersistent() const {
    return db_ && db_->persistent;
}

const std::string& Prefs::path() const {
    return path_;
}

std::int32_t Prefs::getInt(std::string_view key, std::int32_t fallback) {
    if (!db_ || !validKey(key)) return fallback;
    if (auto it = db_->pending.find(key); it != db_->pending.end())
        return it->second.kind == Pending::Kind::Int ? it->second.number : fallback;
    Use use(db_->stmts[Get]);
    sqlite3_bind_text(use.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(use.get()) != SQLITE_ROW || sqlite3_column_type(use.get(), 0) != SQLITE_INTEGER)
        return fallback;
    const sqlite3_int64 value = sqlite3_column_int64(use.get(), 0);
    // Only a value edited in by hand can be out of range; it is not a valid integer preference.
    if (value < INT32_MIN || value > INT32_MAX) return fallback;
    return static_cast<std::int32_t>(value);
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) {
    if (!db_ || !validKey(key)) return std::string(fallback);
    if (auto it = db_->pending.find(key); it != db_->pending.end())
        return it->second.kind == Pending::Kind::String ? it->second.text : std::string(fallback);
    Use use(db_->stmts[Get]);
    sqlite3_bind_text(use.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(use.get()) != SQLITE_ROW) return std::string(fallback);
    const int type = sqlite3_column_type(use.get(), 0);
    if (type != SQLITE_BLOB && type != SQLITE_TEXT) return std::string(fallback);
    const void* bytes = sqlite3_column_blob(use.get(), 0);
    const int size = sqlite3_column_bytes(use.get(), 0);
    if (!bytes || size <= 0) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

bool Prefs::setInt(std::string_view key, std::int32_t value) {
    if (!db_ || !validKey(key)) return false;
    return store(key, Pending{Pending::Kind::Int, value, {}});
}

// A write goes to disk, or (read-only store, locked store, or earlier writes still waiting)
// into memory, where reads see it and flushPending picks it up.
bool Prefs::store(std::string_view key, Pending value) {
    Db& db = *db_;
    const auto keep = [&db, key, &value] {
        auto it = db.pending.find(key);
        if (it == db.pending.end()) it = db.pending.emplace(std::string(key), Pending{}).first;
        it->second = std::move(value);
    };
    if (db.readOnly) return keep(), false;
    if (!db.pending.empty()) {
        keep();
        return flushPending();
    }
    const int rc = db.writeOne(key, value);
    if (rc == SQLITE_DONE) return db.persistent;
    if (isBusy(rc)) {
        keep();
        db.lastFlush = std::chrono::steady_clock::now();
        Log::noticeOnce("Prefs: the store " + path_ +
                        " is locked by another process; changes are kept in memory and saved when it is free");
        return false;
    }
    Log::once(std::string("Prefs: write failed: ") + sqlite3_errstr(rc));
    return false;
}

bool Prefs::flushPending(bool force) {
    if (!db_ || db_->pending.empty()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - db_->lastFlush < std::chrono::seconds(1)) return false;
    db_->lastFlush = now;
    return db_->flush(force);
}

std::size_t Prefs::pendingCount() const { return db_ ? db_->pending.size() : 0; }
bool Prefs::isReadOnly() const { return db_ && db_->readOnly; }

bool Prefs::setString(std::string_view key, std::string_view value) {
    if (!db_ || !validKey(key)) return false;
    if (value.size() > maxValueBytes) {
        Log::once("Prefs: rejected a string value longer than the limit");
        return false;
    }
    return store(key, Pending{Pending::Kind::String, 0, std::string(value)});
}

bool Prefs::hasKey(std::string_view key) {
    if (!db_ || !validKey(key)) return false;
    if (auto it = db_->pending.find(key); it != db_->pending.end()) return it->second.kind != Pending::Kind::Deleted;
    Use use(db_->stmts[Get]);
    sqlite3_bind_text(use.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return sqlite3_step(use.get()) == SQLITE_ROW;
}

bool Prefs::deleteKey(std::string_view key) {
    if (!db_ || !validKey(key)) return false;
    return store(key, Pending{});
}

bool Prefs::deleteAll() {
    if (!db_) return false;
    db_->pending.clear();
    if (db_->readOnly) return false;
    Use use(db_->stmts[DeleteAll]);
    return db_->write(use.get());
}

Prefs& Prefs::instance() {
    static Prefs prefs;
    return prefs;
}

} // namespace tp
