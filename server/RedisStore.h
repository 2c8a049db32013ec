#pragma once
// The scale-out store: Redis sorted sets. One sorted set holds every player's best score; the
// member is "<inverted reached order, 15 digits>:<uid>", so among equal scores ZREVRANK puts the
// player who reached the score first ahead (ties in a sorted set fall back to member order).
// A hash per player holds the name, the member and the other fields. Each operation is one Lua
// script, so it is atomic on the server and costs one round trip. The reads the game makes most
// (rank, table, count) share one pipelined connection and answer asynchronously; submissions and
// the rest take a connection of a pool, each waiting for its own reply.
#include "RedisPipe.h"
#include "ScoreStore.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

struct redisContext;

namespace tp::hs {

class RedisStore final : public ScoreStore {
  public:
    struct Address {
        std::string host = "127.0.0.1";
        int port = 6379;
        int db = 0;                            // the Redis database number
        std::string password;                  // sent with AUTH when not empty; never logged
        std::string prefix = "thumpalong:hs:"; // starts every key
        // With Sentinel: the sentinels to ask for the primary of `masterName` (host and port above
        // are then ignored). Every (re)connection asks again and checks the node is a primary,
        // so after a fail-over the pool moves to the promoted replica.
        std::vector<std::pair<std::string, int>> sentinels;
        std::string masterName;
        // A submission is acknowledged only once this many replicas have it (WAIT), so it survives
        // the primary's loss; 0 acknowledges what the primary has.
        int waitReplicas = 0;
        int waitMs = 1000;
        // With Redis Cluster: any nodes of the cluster (host and port above are then ignored).
        // Every key then carries the hash tag of `prefix`, so the board, the sequence and every
        // player's hash sit in one slot and each script stays atomic on the node that owns it;
        // connections go to that node, found again when a reply says the slot has moved.
        std::vector<std::pair<std::string, int>> clusterNodes;
    };
    static std::unique_ptr<RedisStore> open(Address address, std::string& error);
    ~RedisStore() override;

    bool submit(const Submission& s) override;
    bool submitMany(const std::vector<Submission>& batch) override;
    bool remove(std::string_view uid) override;
    std::optional<std::int64_t> rank(std::string_view uid) override;
    std::optional<std::int64_t> playerCount() override;
    std::optional<std::vector<TableRow>> top(int n) override;
    void rankAsync(std::string_view uid, CountDone done) override;
    void playerCountAsync(CountDone done) override;
    void topAsync(int n, TopDone done) override;
    bool healthy() override;
    std::int64_t storageBytes() override;

  private:
    struct Conn {
        std::mutex mutex;
        redisContext* ctx = nullptr;
        ~Conn();
    };
    explicit RedisStore(Address address);
    bool connect(Conn& c, std::string& error);
    int connectForPipe(std::string& error);
    bool askSentinels(std::string& host, int& port, std::string& error) const;
    bool askCluster(std::string& host, int& port, std::string& error) const;
    bool failsOver() const { return !addr_.sentinels.empty() || !addr_.clusterNodes.empty(); }
    static bool dropConnection(Conn& c);
    std::unique_lock<std::mutex> acquire(Conn*& c);
    template <class F> bool withConn(F&& f);

    Address addr_;
    std::string prefix_, boardKey_, seqKey_;
    std::string submitSha_, rankSha_, topSha_, removeSha_;
    std::vector<std::unique_ptr<Conn>> pool_;
    std::atomic<unsigned> nextConn_{0};
    std::unique_ptr<RedisPipe> pipe_; // last: it goes first, while the rest is still here
};

} // namespace tp::hs
