#pragma once
// The preference store: a flat map from string keys to 32-bit integers or strings that persists
// across app starts, kept in an SQLite database (WAL journal) in the saved-data folder.
//
// Types: a key holds one value of one type. Writing an integer under a key that holds a string
// (or the other way round) replaces it and changes its type. Reading a key as the other type, or
// reading a missing key, gives the default: 0 / "" or the fallback passed to the getter.
//
// Durability: a write returns true only once its transaction is committed; a crash or kill of
// the process at any instant afterwards keeps it, and leaves the store readable.
//
// Bad input: an empty key, a key longer than maxKeyBytes or holding a NUL byte, or a string
// longer than maxValueBytes is rejected (reported once in the log): writes return false and
// leave the store as it was, reads give the default. Strings are stored byte for byte.
//
// Start-up: a store file that is corrupt or not a database is renamed aside to
// "<file>.corrupt-<UTC timestamp>" (its journal with it) and reported once; the game starts with
// an empty store. A store that can be read but not written is read, and changes are kept in
// memory for this run (said once). When no file can be used at all the values live in memory
// for this run only. Writes that are kept in memory return false.
//
// Locked: a write refused because another process holds the store beyond the busy timeout is
// kept in memory (reads see it at once) and written, in order, by flushPending() once the store
// is free; until then later writes join it without waiting. Said once.
//
// Main thread only; not copyable.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tp {

class Prefs {
public:
    static constexpr std::size_t maxKeyBytes = 1024;
    static constexpr std::size_t maxValueBytes = 1u << 20;

    // How far a completed write is protected. Process: committed to the journal, survives any
    // crash or kill of the process (the operating system holds the data). Power: also flushed to
    // the disk before the write returns, survives a power cut.
    enum class Durability { Process, Power };

    Prefs();
    ~Prefs();
    // The game's one store (opened by the app at start-up).
    static Prefs& instance();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens (creating if needed) the store "prefs.db" in the saved-data folder (Files::dataFolder),
    // creating that folder too. True when the store is on disk; false when it runs in memory.
    bool open(Durability durability = Durability::Power);
    // Same with an explicit database file.
    bool openFile(const std::string& path, Durability durability = Durability::Power);
    void close();
    // True when values are kept on disk (false before open() and in the in-memory fallback).
    bool isPersistent() const;
    // The database file in use ("" when none).
    const std::string& path() const;

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0);
    std::string getString(std::string_view key, std::string_view fallback = {});
    bool setInt(std::string_view key, std::int32_t value);
    bool setString(std::string_view key, std::string_view value);
    // True when the key holds a value of either type.
    bool hasKey(std::string_view key);
    // True when the key is gone afterwards (also when it never existed).
    bool deleteKey(std::string_view key);
    bool deleteAll();
    // Writes what a locked store refused, when it is free again. Cheap when nothing waits; tries
    // at most once a second unless forced (then it waits the busy timeout). True when nothing
    // waits afterwards. The app calls it every frame and at exit.
    bool flushPending(bool force = false);
    // Writes kept in memory, waiting for the store (or for the run, on a read-only store).
    std::size_t pendingCount() const;
    // True when the store on disk is only read (changes live for this run).
    bool isReadOnly() const;

private:
    struct Pending;
    bool store(std::string_view key, Pending value);
    struct Db;
    std::unique_ptr<Db> db_;
    std::string path_;
};

} // namespace tp
