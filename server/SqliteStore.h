#pragma once
// The embedded store: one SQLite file in WAL mode, owned by one server process (a lock file
// enforces it). Submissions go through a single writer thread that commits whatever is waiting in
// one transaction (group commit), so every acknowledged submission is durable (synchronous=FULL)
// without one disk sync per request. Rank comes from an order-statistic index kept in memory,
// rebuilt from the table on open; the top table and player lookups read the file through a small
// pool of reader connections.
#include "RankIndex.h"
#include "ScoreStore.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace tp::hs {

class SqliteStore final : public ScoreStore {
  public:
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    ~SqliteStore() override;

    bool submit(const Submission& s) override;
    bool submitMany(const std::vector<Submission>& batch) override;
    bool remove(std::string_view uid) override;
    std::optional<std::int64_t> rank(std::string_view uid) override;
    std::optional<std::int64_t> playerCount() override;
    std::optional<std::vector<TableRow>> top(int n) override;
    bool healthy() override;
    std::int64_t storageBytes() override;

  private:
    struct Reader;
    struct Writer;
    struct Job {
        const Submission* items = nullptr;
        std::size_t count = 0;
        const std::string_view* removeUid = nullptr; // set: a removal instead of submissions
        bool done = false;
        bool ok = false;
    };
    struct IndexChange {
        bool hadOld = false;
        bool removed = false;
        RankKey oldKey, newKey;
    };

    explicit SqliteStore(std::string path);
    bool openAll(std::string& error);
    bool loadIndex(std::string& error);
    bool enqueue(Job& job);
    bool enqueue(const Submission* items, std::size_t count);
    void writerLoop();
    bool commitJobs(const std::vector<Job*>& jobs, std::vector<IndexChange>& changes);
    bool apply(const Submission& s, std::vector<IndexChange>& changes);
    bool applyRemove(std::string_view uid, std::vector<IndexChange>& changes);
    Reader& reader();

    std::string path_;
    int lockFd_ = -1;
    std::unique_ptr<Writer> writer_;
    std::vector<std::unique_ptr<Reader>> readers_;

    std::mutex queueMutex_;
    std::condition_variable queueCv_, doneCv_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread writerThread_;

    std::shared_mutex indexMutex_;
    RankIndex index_;
    std::int64_t nextSeq_ = 1; // writer thread only
};

} // namespace tp::hs
