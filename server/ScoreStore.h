#pragma once
// Storage of the high-score table behind one interface, so the embedded SQLite file and a Redis
// deployment behave alike. All operations are safe to call from many threads at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp::hs {

// One validated, cleaned submission.
struct Submission {
    std::string uid;
    std::int64_t score = 0;
    std::string recentScore;
    std::string name;
    std::string language;
    std::string platform;
    std::string build;
};

struct TableRow {
    std::string name;
    std::int64_t score = 0;
    bool operator==(const TableRow&) const = default;
};

class ScoreStore {
  public:
    virtual ~ScoreStore() = default;

    // Keeps the higher of the stored and the sent score; a player who reaches a score keeps the
    // place they reached first, ties going to whoever got there earlier. Name and the other fields
    // always take the sent values. Returns false when the store failed (nothing acknowledged).
    virtual bool submit(const Submission& s) = 0;
    // The same for many submissions, in order, committed in large batches (bulk loads).
    virtual bool submitMany(const std::vector<Submission>& batch) = 0;
    // Takes a player off the table (moderation of forged scores). False on a store failure;
    // removing an unknown player succeeds.
    virtual bool remove(std::string_view uid) = 0;
    // 1 for the best player; 0 for a player not in the table; nothing on a store failure.
    virtual std::optional<std::int64_t> rank(std::string_view uid) = 0;
    virtual std::optional<std::int64_t> playerCount() = 0;
    // The best `n` players, best first.
    virtual std::optional<std::vector<TableRow>> top(int n) = 0;
    // The three reads again, answered through `done`: called once, from any thread, perhaps before
    // the call returns. A store whose reads are quick in this process answers at once; one across
    // the network answers when the reply arrives, holding no thread while it waits.
    using CountDone = std::function<void(std::optional<std::int64_t>)>;
    using TopDone = std::function<void(std::optional<std::vector<TableRow>>)>;
    virtual void rankAsync(std::string_view uid, CountDone done) { done(rank(uid)); }
    virtual void playerCountAsync(CountDone done) { done(playerCount()); }
    virtual void topAsync(int n, TopDone done) { done(top(n)); }
    // Cheap liveness check for the health endpoint.
    virtual bool healthy() = 0;
    // Bytes of storage the table takes (file size, or the store's own memory figure).
    virtual std::int64_t storageBytes() = 0;
};

struct StoreOptions {
    std::string redisPassword; // for a Redis that requires AUTH
    int redisWaitReplicas = 0; // acknowledge a submission once this many replicas have it
};

// Opens "sqlite:PATH", "redis://HOST:PORT[/DB]" or
// "redis-sentinel://HOST:PORT[,HOST:PORT...]/PRIMARY-NAME[/DB]" or
// "redis-cluster://HOST:PORT[,HOST:PORT...]". On failure returns null and sets `error`.
std::unique_ptr<ScoreStore> openStore(const std::string& url, std::string& error,
                                      const StoreOptions& options = {});

} // namespace tp::hs
