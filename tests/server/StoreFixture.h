#pragma once
// Opens a fresh store of either kind for a test: a SQLite file in a temp folder, or an emptied
// database on a private redis-server started once per test process.
#include "ScoreStore.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>
#include <memory>

namespace tp::testing {

inline RedisServer& sharedRedis() {
    static RedisServer redis;
    static const bool started = redis.start();
    EXPECT_TRUE(started) << "redis-server did not start";
    return redis;
}

class StoreFixture {
  public:
    explicit StoreFixture(const std::string& kind) : kind_(kind) {}
    std::string url() {
        if (kind_ == "sqlite") return "sqlite:" + dir_.file("hs" + std::to_string(generation_) + ".db");
        RedisServer& redis = sharedRedis();
        return redis.url(3);
    }
    // A store on an empty table.
    std::unique_ptr<hs::ScoreStore> openFresh() {
        if (kind_ == "redis") sharedRedis().flush();
        ++generation_;
        return reopen();
    }
    // The same table again, as a restarted server would see it.
    std::unique_ptr<hs::ScoreStore> reopen() {
        std::string error;
        auto store = hs::openStore(url(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

  private:
    std::string kind_;
    TempDir dir_;
    int generation_ = 0;
};

inline hs::Submission sub(const std::string& uid, std::int64_t score, const std::string& name = "") {
    hs::Submission s;
    s.uid = uid;
    s.score = score;
    s.name = name.empty() ? "N" + uid : name;
    s.recentScore = std::to_string(score);
    s.language = "English";
    s.platform = "Linux";
    s.build = "0.1.0";
    return s;
}

} // namespace tp::testing
