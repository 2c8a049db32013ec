// Whole-process load run of the high-score service: bulk-loads N players (default 1,000,000)
// straight through the store interface, then measures rank, table and count queries and
// submissions, per store (SQLite file, private redis-server), both on the store itself and through
// the HTTP server on loopback. Prints one line per figure.
#include "HsServer.h"
#include "ScoreStore.h"
#include "support/TestProcess.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <httplib.h>
#include <random>
#include <sqlite3.h>
#include <thread>

using namespace tp::hs;
using namespace tp::testing;
using Clock = std::chrono::steady_clock;

namespace {

// Defaults for a run; each can be set on the command line. The seconds are the length of one
// figure, halved for the table and count queries, and the threads are doubled for store
// submissions and for everything sent over HTTP.
struct Options {
    int players = 1000000;
    double seconds = 2.0;
    int threads = 8;
};

// The load and the queries both build their ids here, so an index below the number of players
// names a loaded player and an index from that number up names a new one.
std::string uidOf(int i) {
    return "bench-" + std::to_string(i);
}

// Scores fall off like a real table: many low scores (lots of ties), few high ones.
std::int64_t scoreOf(std::mt19937_64& rng) {
    // The mean is 8000, so about 37% of scores lie above 8000 and about 45 in a million above
    // 80000. Cutting off the fraction makes the ties: 812.2 and 812.9 both become 812.
    std::exponential_distribution<double> d(1.0 / 8000.0);
    return std::min<std::int64_t>(kMaxScore, static_cast<std::int64_t>(d(rng)));
}

// Resident memory of this process in kB, taken from Linux's status file. For "VmRSS:   51234 kB"
// atol skips the blanks after the colon and stops at the unit, giving 51234. If the file can't be
// opened, the loop is skipped and the result is 0.
long rssKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
    if (f) std::fclose(f);
    return kb;
}

// Times are in milliseconds. The zeros stand when no operation ran.
struct Stats {
    double perSecond = 0, p50 = 0, p99 = 0, max = 0;
    long count = 0, failures = 0;
};

// Runs `op(thread, rng)` from `threads` threads for `seconds`; op returns false on a failure.
Stats measure(int threads, double seconds, const std::function<bool(int, std::mt19937_64&)>& op) {
    // One list for each thread, all created before the first thread starts, so the threads can
    // append without a lock.
    std::vector<std::vector<float>> lat(threads);
    std::atomic<long> failures{0};
    std::vector<std::thread> pool;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads start.
        pool.emplace_back([&, t] {
            // The seed depends only on the thread's number, so threads draw different sequences
            // but each call of measure repeats them.
            std::mt19937_64 rng(1234 + t);
            lat[t].reserve(1 << 20);
            // The deadline is checked only between operations, so one begun just before it still
            // runs to its end and is counted. That is why the rate below divides by the time
            // measured after the joins, not by the seconds asked for.
            while (Clock::now() < end) {
                const auto a = Clock::now();
                if (!op(t, rng)) ++failures;
                lat[t].push_back(std::chrono::duration<float, std::micro>(Clock::now() - a).count());
            }
        });
    }
    for (auto& th : pool) th.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<float> all;
    for (auto& v : lat) all.insert(all.end(), v.begin(), v.end());
    Stats s;
    s.count = static_cast<long>(all.size());
    s.failures = failures;
    // The percentiles and the maximum below dereference an element, so they need at least one
    // sample.
    if (all.empty()) return s;
    s.perSecond = all.size() / elapsed;
    // Picks the sample at rank p * (n - 1), rounded down: of 1000 samples, p50 is index 499 and
    // p99 index 989. nth_element reorders the list without a full sort, which does no harm as each
    // call partitions it afresh. Samples are in microseconds, hence the division by 1000.
    const auto pct = [&](double p) {
        auto it = all.begin() + static_cast<long>(p * (all.size() - 1));
        std::nth_element(all.begin(), it, all.end());
        return *it / 1000.0;
    };
    s.p50 = pct(0.50);
    s.p99 = pct(0.99);
    s.max = *std::max_element(all.begin(), all.end()) / 1000.0;
    return s;
}

void report(const std::string& store, const std::string& what, const Stats& s) {
    std::printf("%-7s %-34s %10.0f /s   p50 %7.3f ms   p99 %7.3f ms   max %7.2f ms   (%ld ops, %ld failed)\n",
                store.c_str(), what.c_str(), s.perSecond, s.p50, s.p99, s.max, s.count, s.failures);
    std::fflush(stdout);
}

// The fixed seed gives every store the same scores for the same players. Memory and storage are
// read before the first batch so that only their growth is reported.
void bulkLoad(ScoreStore& store, const Options& o, const std::string& kind) {
    std::mt19937_64 rng(42);
    const long rssBefore = rssKb();
    const std::int64_t bytesBefore = store.storageBytes();
    const auto start = Clock::now();
    constexpr int kBatch = 100000;
    std::vector<Submission> batch;
    // The last batch may be shorter: 250,000 players go in as 100,000, 100,000 and 50,000.
    for (int i = 0; i < o.players; i += kBatch) {
        batch.clear();
        for (int k = i; k < std::min(o.players, i + kBatch); ++k) {
            Submission s;
            s.uid = uidOf(k);
            s.score = scoreOf(rng);
            // Six digits, from 100000 to 999998; the names repeat after 899,999 players, while the
            // uid stays unique.
            s.name = "Player_" + std::to_string(100000 + k % 899999);
            s.recentScore = std::to_string(s.score);
            s.language = "English";
            s.platform = "Android";
            s.build = "1.0.0";
            batch.push_back(std::move(s));
        }
        if (!store.submitMany(batch)) std::printf("%s bulk load FAILED at %d\n", kind.c_str(), i);
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    const double millions = o.players / 1e6;
    std::printf("%-7s bulk load of %d players            %10.0f /s   (%.1f s)\n", kind.c_str(), o.players,
                o.players / secs, secs);
    // Scaled to a million players whatever the load: 250 MB of growth for 500,000 players prints
    // as 500 MB.
    std::printf("%-7s storage per million players         %10.1f MB  (%s)\n", kind.c_str(),
                (store.storageBytes() - bytesBefore) / 1e6 / millions,
                kind == "sqlite" ? "database file" : "redis allocated memory");
    std::printf("%-7s server memory per million players   %10.1f MB  (resident growth of this process)\n",
                kind.c_str(), (rssKb() - rssBefore) / 1e3 / millions);
    std::fflush(stdout);
}

// Submissions come last because they add players; the queries before them run on the table as
// loaded. A rank that is missing or 0 counts as a failure.
void storeQueries(ScoreStore& store, const Options& o, const std::string& kind) {
    report(kind, "store rank", measure(o.threads, o.seconds, [&](int, std::mt19937_64& rng) {
               return store.rank(uidOf(static_cast<int>(rng() % o.players))).value_or(0) > 0;
           }));
    report(kind, "store table (top 10)", measure(o.threads, o.seconds / 2, [&](int, std::mt19937_64&) {
               return store.top(10).has_value();
           }));
    report(kind, "store count", measure(o.threads, o.seconds / 2, [&](int, std::mt19937_64&) {
               return store.playerCount().value_or(0) >= o.players;
           }));
    // Shared by the submitting threads: each increment hands out an index once, starting just past
    // the loaded players, so no two submissions here have the same uid.
    std::atomic<int> next{o.players};
    report(kind, "store submit (new players)",
           measure(o.threads * 2, o.seconds, [&](int, std::mt19937_64& rng) {
               Submission s;
               s.uid = uidOf(next++);
               s.score = scoreOf(rng);
               s.name = "New";
               return store.submit(s);
           }));
}

void httpQueries(ScoreStore& store, const Options& o, const std::string& kind) {
    ServerOptions so;
    so.accessLog = false;
    so.ratePerSecond = 0;
    so.threads = 32;
    HsServer server(store, so);
    std::string error;
    // Binding comes before the serving thread starts, so a failure can return with no thread to
    // join, and the clients below can ask for the port.
    if (!server.bind(error)) {
        std::printf("%s: %s\n", kind.c_str(), error.c_str());
        return;
    }
    std::thread serving([&] { server.run(); });
    const int clients = o.threads * 2;
    // measure passes thread numbers from 0 to clients - 1, so each thread has a client, and its
    // kept-alive connection, to itself.
    std::vector<std::unique_ptr<httplib::Client>> cli;
    for (int i = 0; i < clients; ++i) {
        cli.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.port()));
        cli.back()->set_keep_alive(true);
        cli.back()->set_tcp_nodelay(true);
    }
    const std::string base = "/games/thumpalong/hs/";
    report(kind, "http getRank.php", measure(clients, o.seconds, [&](int t, std::mt19937_64& rng) {
               auto r = cli[t]->Post((base + "getRank.php").c_str(), "player_uid=" + uidOf(rng() % o.players),
                                     "application/x-www-form-urlencoded");
               return r && r->status == 200 && r->body != "0";
           }));
    report(kind, "http getHighScores.php", measure(clients, o.seconds / 2, [&](int t, std::mt19937_64&) {
               auto r = cli[t]->Get((base + "getHighScores.php").c_str());
               return r && r->status == 200;
           }));
    report(kind, "http getPlayerCount.php", measure(clients, o.seconds / 2, [&](int t, std::mt19937_64&) {
               auto r = cli[t]->Post((base + "getPlayerCount.php").c_str(), "player_uid=x",
                                     "application/x-www-form-urlencoded");
               return r && r->status == 200;
           }));
    report(kind, "http submitHighScore.php", measure(clients, o.seconds, [&](int t, std::mt19937_64& rng) {
               // Unlike the store figure above, this submits for players who are already loaded.
               const std::string body = "player_uid=" + uidOf(rng() % o.players) +
                                        "&score=" + std::to_string(scoreOf(rng)) +
                                        "&recent_score=1&player_display_name=Bench&language=English"
                                        "&platform=Android&build=1.0.0";
               auto r = cli[t]->Post((base + "submitHighScore.php").c_str(), body,
                                     "application/x-www-form-urlencoded");
               return r && r->status == 200;
           }));
    // run() has to return before the join can finish, so the server is stopped first.
    server.stop();
    serving.join();
}

// What rank would cost as one SQL count over the (score DESC, reached_seq) index: it walks every
// entry above the player, so it grows with the rank, not with log N.
void sqlCountRank(const std::string& path, const Options& o) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* key = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT score, reached_seq FROM players WHERE uid = ?1", -1, &key, nullptr);
    // Counts the players ahead: those with a higher score, and those with the same score who have
    // a lower reached_seq. For score 500 and reached_seq 7, a player with 500 and 6 is ahead, one
    // with 500 and 8 is not.
    sqlite3_prepare_v2(db,
                       "SELECT COUNT(*) FROM players WHERE score > ?1 OR (score = ?1 AND reached_seq < ?2)",
                       -1, &count, nullptr);
    // One thread only, because the calls share the two prepared statements and their bindings.
    const Stats s = measure(1, o.seconds, [&](int, std::mt19937_64& rng) {
        const std::string uid = uidOf(rng() % o.players);
        sqlite3_bind_text(key, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(key) != SQLITE_ROW) return sqlite3_reset(key), false;
        sqlite3_bind_int64(count, 1, sqlite3_column_int64(key, 0));
        sqlite3_bind_int64(count, 2, sqlite3_column_int64(key, 1));
        // The columns must be read before this reset, which ends the row they belong to.
        sqlite3_reset(key);
        const bool ok = sqlite3_step(count) == SQLITE_ROW;
        sqlite3_reset(count);
        return ok;
    });
    report("sqlite", "(reference) rank as SQL COUNT", s);
    sqlite3_finalize(key);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// The load must come first, as the queries draw their uids from it. An empty sqlitePath leaves out
// the SQL reference figure.
void runStore(const std::string& kind, const std::string& url, const Options& o,
              const std::string& sqlitePath) {
    std::string error;
    auto store = openStore(url, error);
    if (!store) {
        std::printf("%s: cannot open store: %s\n", kind.c_str(), error.c_str());
        return;
    }
    bulkLoad(*store, o, kind);
    storeQueries(*store, o, kind);
    httpQueries(*store, o, kind);
    if (!sqlitePath.empty()) sqlCountRank(sqlitePath, o);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string only;
    // A first pass over all arguments, so that help or version wins wherever it stands and nothing
    // is loaded.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            std::printf("usage: bench_hs_load [--players N] [--seconds S] [--threads N] [--store sqlite|redis]\n"
                        "Loads N players into each store, then measures rank, table, count and submission\n"
                        "through the store and over HTTP on loopback.\n");
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("bench_hs_load 0.1.0\n");
            return 0;
        }
    }
    // Options are read as name and value pairs; an unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--players"))
            o.players = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds"))
            o.seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--threads"))
            o.threads = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--store"))
            only = argv[i + 1];
    }
    std::printf("high-score load: %d players, %d threads, %.1f s per figure, %u cores\n", o.players,
                o.threads, o.seconds, std::thread::hardware_concurrency());
    TempDir dir;
    if (only.empty() || only == "sqlite")
        runStore("sqlite", "sqlite:" + dir.file("hs.db"), o, dir.file("hs.db"));
    if (only.empty() || only == "redis") {
        RedisServer redis;
        // By now the SQLite figures, if asked for, are already printed; only the exit status tells
        // of the missing Redis run to a calling script.
        if (!redis.start()) {
            std::printf("redis: redis-server did not start\n");
            return 1;
        }
        runStore("redis", redis.url(0), o, "");
    }
    return 0;
}
