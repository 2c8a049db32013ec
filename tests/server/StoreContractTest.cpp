// Both stores must give the same answers: a table of submission sequences with the expected
// table, ranks and count, plus a long random sequence checked against a plain model.
#include "StoreFixture.h"
#include "Validation.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <future>
#include <map>
#include <random>
#include <thread>

using namespace tp::hs;
using namespace tp::testing;

namespace {

struct Case {
    const char* what;
    std::vector<Submission> sent;
    std::vector<TableRow> table; // top 10
    std::map<std::string, std::int64_t> ranks;
    std::int64_t count;
};

std::vector<Case> cases() {
    return {
        {"empty table", {}, {}, {{"nobody", 0}}, 0},
        {"higher score replaces, lower keeps the best but takes the new name",
         {sub("a", 100, "Ann"), sub("a", 300, "Ann"), sub("a", 50, "Anna")},
         {{"Anna", 300}},
         {{"a", 1}},
         1},
        {"ties go to whoever reached the score first",
         {sub("late", 10), sub("early", 500), sub("late", 500), sub("mid", 20)},
         {{"Nearly", 500}, {"Nlate", 500}, {"Nmid", 20}},
         {{"early", 1}, {"late", 2}, {"mid", 3}},
         3},
        {"re-sending the same best keeps the place reached first",
         {sub("x", 70), sub("y", 70), sub("x", 70), sub("x", 69)},
         {{"Nx", 70}, {"Ny", 70}},
         {{"x", 1}, {"y", 2}},
         2},
        {"a zero score is a ranked player",
         {sub("zero", 0), sub("one", 1)},
         {{"None", 1}, {"Nzero", 0}},
         {{"one", 1}, {"zero", 2}, {"stranger", 0}},
         2},
        {"largest accepted score",
         {sub("max", kMaxScore), sub("min", 0)},
         {{"Nmax", kMaxScore}, {"Nmin", 0}},
         {{"max", 1}, {"min", 2}},
         2},
    };
}

// An asynchronous read, waited for; a second answer would throw (a promise is kept once).
template <class T, class Start> std::optional<T> await(Start start) {
    std::promise<std::optional<T>> promise;
    auto answer = promise.get_future();
    start([&promise](std::optional<T> v) { promise.set_value(std::move(v)); });
    return answer.get();
}
std::optional<std::int64_t> awaitRank(ScoreStore& store, const std::string& uid) {
    return await<std::int64_t>([&](auto done) { store.rankAsync(uid, done); });
}
std::optional<std::int64_t> awaitCount(ScoreStore& store) {
    return await<std::int64_t>([&](auto done) { store.playerCountAsync(done); });
}
std::optional<std::vector<TableRow>> awaitTop(ScoreStore& store, int n) {
    return await<std::vector<TableRow>>([&](auto done) { store.topAsync(n, done); });
}

class StoreContract : public ::testing::TestWithParam<std::string> {
  protected:
    StoreFixture fixture{GetParam()};
};

TEST_P(StoreContract, TableOfCases) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        auto store = fixture.openFresh();
        ASSERT_TRUE(store);
        for (const Submission& s : c.sent) ASSERT_TRUE(store->submit(s));
        EXPECT_EQ(store->top(10), c.table);
        for (const auto& [uid, rank] : c.ranks) EXPECT_EQ(store->rank(uid), rank) << uid;
        EXPECT_EQ(store->playerCount(), c.count);
        // The asynchronous reads give the same answers.
        EXPECT_EQ(awaitTop(*store, 10), c.table);
        for (const auto& [uid, rank] : c.ranks) EXPECT_EQ(awaitRank(*store, uid), rank) << uid;
        EXPECT_EQ(awaitCount(*store), c.count);
    }
}

// Reads from many threads at once, thousands in flight: each answer must reach its own caller
// (a network store matches replies to requests in order on a shared connection).
TEST_P(StoreContract, ManyReadsInFlightEachGetTheirOwnAnswer) {
    auto store = fixture.openFresh();
    constexpr int kPlayers = 300, kThreads = 8, kEach = 600;
    std::vector<Submission> batch;
    for (int i = 0; i < kPlayers; ++i) batch.push_back(sub("m" + std::to_string(i), i * 10));
    ASSERT_TRUE(store->submitMany(batch));
    // Player i ranks kPlayers - i; index kPlayers is a stranger (0); every seventh read is the count.
    const auto expected = [&](int k) -> std::int64_t {
        if (k % 7 == 0) return kPlayers;
        const int player = k % (kPlayers + 1);
        return player == kPlayers ? 0 : kPlayers - player;
    };
    std::vector<std::int64_t> got(kThreads * kEach, -1);
    std::mutex mutex;
    std::condition_variable allIn;
    int answered = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const int k = t * kEach + i;
                auto done = [&, k](std::optional<std::int64_t> v) {
                    std::lock_guard lock(mutex);
                    got[k] = v ? *v : -2;
                    if (++answered == kThreads * kEach) allIn.notify_all();
                };
                if (k % 7 == 0)
                    store->playerCountAsync(done);
                else
                    store->rankAsync("m" + std::to_string(k % (kPlayers + 1)), done);
            }
        });
    }
    for (auto& th : threads) th.join();
    std::unique_lock lock(mutex);
    ASSERT_TRUE(allIn.wait_for(lock, std::chrono::seconds(60), [&] { return answered == kThreads * kEach; }))
        << answered << " of " << kThreads * kEach << " answered";
    int wrong = 0;
    for (int k = 0; k < kThreads * kEach; ++k)
        if (got[k] != expected(k) && wrong++ < 5) ADD_FAILURE() << "read " << k << " got " << got[k];
    EXPECT_EQ(wrong, 0);
}

TEST_P(StoreContract, TopLimitsRowsBestFirst) {
    auto store = fixture.openFresh();
    std::vector<Submission> batch;
    for (int i = 0; i < 25; ++i) batch.push_back(sub("p" + std::to_string(i), i * 10));
    ASSERT_TRUE(store->submitMany(batch));
    const auto top = store->top(10);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->size(), 10u);
    EXPECT_EQ(top->front(), (TableRow{"Np24", 240}));
    EXPECT_EQ(top->back(), (TableRow{"Np15", 150}));
    EXPECT_EQ(store->top(100)->size(), 25u);
}

// A random mix of new players, improvements, worse scores and exact ties, checked against a model
// that applies the ranking rule by brute force.
TEST_P(StoreContract, AgreesWithModelOnRandomSequence) {
    auto store = fixture.openFresh();
    struct Best {
        std::int64_t score;
        int order;
        std::string name;
    };
    std::map<std::string, Best> model;
    std::mt19937 rng(7);
    std::vector<Submission> sent;
    for (int i = 0; i < 3000; ++i) {
        const std::string uid = "u" + std::to_string(rng() % 400);
        const std::int64_t score = (rng() % 60) * 50; // few distinct values: many ties
        Submission s = sub(uid, score, "name" + std::to_string(i));
        auto it = model.find(uid);
        if (it == model.end() || score > it->second.score)
            model[uid] = {score, i, s.name};
        else
            it->second.name = s.name;
        sent.push_back(s);
    }
    // Half through the bulk path, half one by one, so both agree.
    const std::vector<Submission> first(sent.begin(), sent.begin() + 1500);
    ASSERT_TRUE(store->submitMany(first));
    for (std::size_t i = 1500; i < sent.size(); ++i) ASSERT_TRUE(store->submit(sent[i]));

    std::vector<std::pair<std::string, Best>> order(model.begin(), model.end());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.second.score != b.second.score ? a.second.score > b.second.score
                                                : a.second.order < b.second.order;
    });
    EXPECT_EQ(store->playerCount(), static_cast<std::int64_t>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(store->rank(order[i].first), static_cast<std::int64_t>(i + 1)) << order[i].first;
    const auto top = store->top(10);
    ASSERT_TRUE(top);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ((*top)[i], (TableRow{order[i].second.name, order[i].second.score}));
}

// Reopening sees every submission; a player who ties an old score after the reopen still ranks
// behind the one who reached it before.
TEST_P(StoreContract, ReopenKeepsTableAndOrder) {
    {
        auto store = fixture.openFresh();
        ASSERT_TRUE(store->submit(sub("old", 900)));
        ASSERT_TRUE(store->submit(sub("other", 100)));
    }
    auto store = fixture.reopen();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->playerCount(), 2);
    ASSERT_TRUE(store->submit(sub("new", 900)));
    EXPECT_EQ(store->rank("old"), 1);
    EXPECT_EQ(store->rank("new"), 2);
    EXPECT_EQ(store->rank("other"), 3);
}

TEST_P(StoreContract, ConcurrentSubmissionsLoseNothing) {
    auto store = fixture.openFresh();
    constexpr int kThreads = 16, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string uid = "t" + std::to_string(t) + "_" + std::to_string(i % 100);
                EXPECT_TRUE(store->submit(sub(uid, i)));
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(store->playerCount(), kThreads * 100);
    // Each player sent i and i + 100: the best is the later one.
    const auto top = store->top(kThreads);
    ASSERT_TRUE(top);
    for (const TableRow& r : *top) EXPECT_EQ(r.score, kEach - 1);
}

TEST_P(StoreContract, RemovedPlayerLeavesTheTable) {
    auto store = fixture.openFresh();
    for (const auto& s : {sub("cheat", kMaxScore, "Cheater"), sub("a", 50), sub("b", 40)})
        ASSERT_TRUE(store->submit(s));
    ASSERT_TRUE(store->remove("cheat"));
    ASSERT_TRUE(store->remove("never-seen"));
    EXPECT_EQ(store->rank("cheat"), 0);
    EXPECT_EQ(store->rank("a"), 1);
    EXPECT_EQ(store->playerCount(), 2);
    EXPECT_EQ(store->top(10), (std::vector<TableRow>{{"Na", 50}, {"Nb", 40}}));
    // A removed player who plays again starts over.
    ASSERT_TRUE(store->submit(sub("cheat", 10)));
    EXPECT_EQ(store->rank("cheat"), 3);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

TEST(SqliteStore, SecondServerOnSameFileIsRefused) {
    StoreFixture fixture("sqlite");
    auto first = fixture.openFresh();
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_FALSE(openStore(fixture.url(), error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
}

// A store that cannot be made at all is not "in use": the message names what is really wrong.
TEST(SqliteStore, AnUnwritablePlaceSaysWhy) {
    for (const char* path : {"/proc/hs.db", "/nonexistent-folder/hs.db"}) {
        std::string error;
        EXPECT_FALSE(openStore(std::string("sqlite:") + path, error)) << path;
        EXPECT_EQ(error.find("in use"), std::string::npos) << error;
        EXPECT_NE(error.find("cannot create its lock file"), std::string::npos) << error;
    }
}

TEST(RedisStore, PasswordIsSentWhenRedisRequiresOne) {
    TempDir dir;
    ChildProcess redis;
    const int port = freePort();
    ASSERT_TRUE(redis.start({"redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--dir",
                             dir.path(), "--save", "", "--requirepass", "s3cret"},
                            dir.file("redis.log")));
    const std::string url = "redis://127.0.0.1:" + std::to_string(port);
    std::string error;
    std::unique_ptr<ScoreStore> store;
    for (int i = 0; i < 200 && !store; ++i) {
        store = openStore(url, error, {"s3cret"});
        if (!store) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->submit(sub("a", 1)));
    EXPECT_EQ(store->rank("a"), 1);
    EXPECT_FALSE(openStore(url, error, {"wrong"}));
    EXPECT_EQ(error, "redis refused the password");
    EXPECT_FALSE(openStore(url, error));
}

// After Redis restarts (its script cache empty, every pooled connection broken) the store
// reconnects, loads its scripts again and goes on; while Redis is down it reports failure.
TEST(RedisStore, CarriesOnAfterRedisRestarts) {
    TempDir dir;
    const int port = freePort();
    const std::vector<std::string> args = {
        "redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1",     "--dir", dir.path(),
        "--save",       "",       "--appendonly",       "yes",    "--appendfsync", "always"};
    const auto startRedis = [&](ChildProcess& p) {
        if (!p.start(args, dir.file("redis.log"))) return false;
        for (int i = 0; i < 300; ++i) {
            redisContext* c = redisConnect("127.0.0.1", port);
            auto* r = c && !c->err ? static_cast<redisReply*>(redisCommand(c, "PING")) : nullptr;
            const bool up = r && r->type == REDIS_REPLY_STATUS;
            freeReplyObject(r);
            redisFree(c);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ChildProcess first;
    ASSERT_TRUE(startRedis(first));
    std::string error;
    auto store = openStore("redis://127.0.0.1:" + std::to_string(port), error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->submit(sub("before", 10)));
    EXPECT_EQ(awaitRank(*store, "before"), 1);
    first.stop(SIGTERM);
    EXPECT_FALSE(store->rank("before"));
    EXPECT_FALSE(awaitRank(*store, "before")); // answered, as a failure
    EXPECT_FALSE(store->submit(sub("lost", 5)));

    ChildProcess second;
    ASSERT_TRUE(startRedis(second));
    EXPECT_EQ(store->rank("before"), 1); // kept by the append-only file
    EXPECT_EQ(awaitRank(*store, "before"), 1);
    ASSERT_TRUE(store->submit(sub("after", 20)));
    EXPECT_EQ(store->rank("after"), 1);
    EXPECT_EQ(store->playerCount(), 2);

    // Scripts flushed under a live connection: the NOSCRIPT reply leads to a reload.
    redisContext* admin = redisConnect("127.0.0.1", port);
    freeReplyObject(redisCommand(admin, "SCRIPT FLUSH"));
    redisFree(admin);
    EXPECT_EQ(awaitRank(*store, "after"), 1);
    EXPECT_EQ(awaitTop(*store, 1), (std::vector<TableRow>{{"Nafter", 20}}));
    ASSERT_TRUE(store->submit(sub("flushed", 30)));
    EXPECT_EQ(store->rank("flushed"), 1);
}

// A Redis that stops answering without closing its connections (a paused process, a lost
// network): reads in flight fail after the reply deadline rather than waiting for ever, and reads
// succeed again once it answers.
TEST(RedisStore, ReadsInFlightFailWhenRedisStopsAnswering) {
    RedisServer redis;
    ASSERT_TRUE(redis.start());
    std::string error;
    auto store = openStore(redis.url(), error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->submit(sub("still", 10)));
    EXPECT_EQ(awaitRank(*store, "still"), 1);
    ASSERT_EQ(kill(redis.pid(), SIGSTOP), 0);
    auto pending = std::async(std::launch::async, [&] { return awaitRank(*store, "still"); });
    EXPECT_EQ(pending.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a read never answered";
    kill(redis.pid(), SIGCONT);
    if (pending.valid()) EXPECT_FALSE(pending.get());
    EXPECT_EQ(awaitRank(*store, "still"), 1);
}

TEST(OpenStore, BadAddressesAreRefusedClearly) {
    for (const char* url :
         {"", "sqlite:", "postgres://x", "redis://", "redis://127.0.0.1:notaport", "redis://h:1/x"}) {
        std::string error;
        EXPECT_FALSE(openStore(url, error)) << url;
        EXPECT_FALSE(error.empty()) << url;
    }
}

} // namespace
