/*
 * Keeps the score board in Redis through four Lua scripts, called by digest. open() fills a pool
 * of blocking connections and creates the pipe; each of these connections comes from connect(),
 * which finds the primary, authenticates, checks the role and loads the scripts. Blocking
 * operations hand a lambda to withConn(), which lends it a pooled connection and repeats it after
 * a failure, so a lambda may run several times and has to reset or overwrite its results. The
 * asynchronous reads go through the pipe instead and share the reply parsers with the blocking
 * ones.
 */
#include "RedisStore.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <hiredis.h>
#include <thread>
#include <unistd.h>

namespace tp::hs {
namespace {

// A pooled connection serves one caller at a time, so this is also how many blocking operations
// can run at once.
constexpr int kPoolSize = 16;
// Submissions sent before their replies are read: a batch of 5000 goes out as 2000, 2000 and 1000.
constexpr std::size_t kPipeline = 2000;

// KEYS: board, seq, player hash. ARGV: uid, score, name, recent, language, platform, build, now.
const char* kSubmitScript = R"lua(
local old = redis.call('HGET', KEYS[3], 'score')
local new = tonumber(ARGV[2])
if (not old) or new > tonumber(old) then
  local seq = redis.call('INCR', KEYS[2])
  local member = string.format('%015.0f', 1e15 - seq) .. ':' .. ARGV[1]
  local previous = redis.call('HGET', KEYS[3], 'member')
  if previous then redis.call('ZREM', KEYS[1], previous) end
  redis.call('ZADD', KEYS[1], new, member)
  redis.call('HSET', KEYS[3], 'score', ARGV[2], 'member', member, 'reached_at', ARGV[8])
end
redis.call('HSET', KEYS[3], 'name', ARGV[3], 'recent_score', ARGV[4], 'language', ARGV[5],
           'platform', ARGV[6], 'build', ARGV[7], 'updated_at', ARGV[8])
return 1
)lua";

// KEYS: board, player hash.
const char* kRankScript = R"lua(
local member = redis.call('HGET', KEYS[2], 'member')
if not member then return 0 end
local r = redis.call('ZREVRANK', KEYS[1], member)
if not r then return 0 end
return r + 1
)lua";

// KEYS: board, player hash.
const char* kRemoveScript = R"lua(
local member = redis.call('HGET', KEYS[2], 'member')
if member then redis.call('ZREM', KEYS[1], member) end
redis.call('DEL', KEYS[2])
return 1
)lua";

// KEYS: board. ARGV: count, player key prefix. Returns name, score, name, score, ...
const char* kTopScript = R"lua(
local rows = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')
local out = {}
for i = 1, #rows, 2 do
  local uid = string.sub(rows[i], 17)
  local name = redis.call('HGET', ARGV[2] .. uid, 'name') or ''
  out[#out + 1] = name
  out[#out + 1] = rows[i + 1]
end
return out
)lua";

// Owns one hiredis reply and frees it at the end of the scope, so strings must be copied out
// before then. A null reply, which hiredis gives when the connection failed, counts as an error.
struct Reply {
    redisReply* r = nullptr;
    explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
    Reply(const Reply&) = delete;
    ~Reply() { freeReplyObject(r); }
    bool isError() const { return !r || r->type == REDIS_REPLY_ERROR; }
};

// The top script's reply: name, score, name, score, ...
bool readTop(const redisReply* rep, std::vector<TableRow>& rows) {
    // Null arrives here when the pipe gave up on a command; an error reply fails the same test by
    // its type.
    if (!rep || rep->type != REDIS_REPLY_ARRAY) return false;
    for (size_t i = 0; i + 1 < rep->elements; i += 2) {
        const redisReply* name = rep->element[i];
        const redisReply* score = rep->element[i + 1];
        // Rows already added stay in `rows` on failure, so callers clear or discard them.
        if (name->type != REDIS_REPLY_STRING || score->type != REDIS_REPLY_STRING) return false;
        rows.push_back({std::string(name->str, name->len), std::strtoll(score->str, nullptr, 10)});
    }
    return true;
}

// Turns a failed command or an unexpected type into nullopt, which keeps it apart from a genuine
// 0.
std::optional<std::int64_t> readInteger(const redisReply* rep) {
    if (!rep || rep->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return rep->integer;
}

// Wall-clock time, because reached_at and updated_at are stored and must keep their meaning across
// restarts and machines.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Redis answers with the digest that EVALSHA takes. hiredis splits the format string before
// filling it in, so the script travels as one argument despite its spaces.
bool loadScript(redisContext* ctx, const char* script, std::string& sha, std::string& error) {
    Reply rep(redisCommand(ctx, "SCRIPT LOAD %s", script));
    if (rep.isError() || rep.r->type != REDIS_REPLY_STRING) {
        error = rep.r ? std::string(rep.r->str, rep.r->len) : "no reply to SCRIPT LOAD";
        return false;
    }
    sha.assign(rep.r->str, rep.r->len);
    return true;
}

// Only adds the command to the output buffer; submitMany() sends it when it reads the first reply.
// The script builds the board member from 1e15 minus the sequence number: sequence 1 gives
// 999999999999999 and sequence 2 gives 999999999999998, so at equal scores the earlier player
// comes first in reverse order.
void appendSubmit(redisContext* ctx, const std::string& sha, const std::string& board, const std::string& seq,
                  const std::string& playerKey, const Submission& s, const std::string& now) {
    const std::string score = std::to_string(s.score);
    const char* argv[] = {"EVALSHA",
                          sha.c_str(),
                          "3",
                          board.c_str(),
                          seq.c_str(),
                          playerKey.c_str(),
                          s.uid.c_str(),
                          score.c_str(),
                          s.name.c_str(),
                          s.recentScore.c_str(),
                          s.language.c_str(),
                          s.platform.c_str(),
                          s.build.c_str(),
                          now.c_str()};
    size_t lens[14];
    for (int i = 0; i < 14; ++i) lens[i] = std::strlen(argv[i]);
    // Index 8 is the name's place in argv. A new argument shifts such indexes and changes the
    // count of 14 here, in the loop and in the call, as well as the ARGV numbers in the script.
    lens[8] = s.name.size(); // names are cleaned text, but keep exact byte lengths anyway
    redisAppendCommandArgv(ctx, 14, argv, lens);
}

} // namespace

// addr_ is declared first and so is ready when the others read it. The keys all start with the
// prefix, for example thumpalong:hs:board and thumpalong:hs:seq, with players under
// thumpalong:hs:p: and their uid.
RedisStore::RedisStore(Address address)
    : addr_(std::move(address)), prefix_(addr_.prefix), boardKey_(prefix_ + "board"),
      seqKey_(prefix_ + "seq") {}

// Fails as a whole if one of the pooled connections cannot be made. The first of them records the
// script digests, before the pipe and its thread exist.
std::unique_ptr<RedisStore> RedisStore::open(Address address, std::string& error) {
    std::unique_ptr<RedisStore> store(new RedisStore(std::move(address)));
    for (int i = 0; i < kPoolSize; ++i) {
        auto c = std::make_unique<Conn>();
        if (!store->connect(*c, error)) return nullptr;
        store->pool_.push_back(std::move(c));
    }
    RedisPipe::Options pipe;
    // The same number of tries as in withConn(), so blocking and asynchronous calls ride out a
    // fail-over for a similar time.
    pipe.attempts = store->failsOver() ? 8 : 2;
    pipe.backoff = store->failsOver();
    // A plain pointer is enough: pipe_ is destroyed before the other members, and its destructor
    // joins the thread that uses this callback.
    RedisStore* raw = store.get();
    store->pipe_ = std::make_unique<RedisPipe>([raw](std::string& e) { return raw->connectForPipe(e); }, pipe);
    return store;
}

RedisStore::~RedisStore() = default;

RedisStore::Conn::~Conn() {
    if (ctx) redisFree(ctx);
}

namespace {

// Asks each node in turn (a short connection each) until `ask` is content with one's answers.
template <class Ask> bool askEach(const std::vector<std::pair<std::string, int>>& nodes, Ask&& ask) {
    // Half a second for connecting and for each reply, so that one dead node does not hold up the
    // search for long.
    const timeval timeout{0, 500000};
    for (const auto& [host, port] : nodes) {
        redisContext* n = redisConnectWithTimeout(host.c_str(), port, timeout);
        // hiredis reports a refused connection through a context with err set, which still has to
        // be freed; null means it could not allocate one.
        if (!n || n->err) {
            if (n) redisFree(n);
            continue;
        }
        redisSetTimeout(n, timeout);
        const bool answered = ask(n, host);
        redisFree(n);
        if (answered) return true;
    }
    return false;
}

} // namespace

// Asks the sentinels where the primary is; the first answer wins.
bool RedisStore::askSentinels(std::string& host, int& port, std::string& error) const {
    const bool found = askEach(addr_.sentinels, [&](redisContext* s, const std::string&) {
        Reply rep(redisCommand(s, "SENTINEL get-master-addr-by-name %s", addr_.masterName.c_str()));
        // The expected answer is a pair of strings, host and port. A sentinel that does not know
        // the name answers nil, which fails the test and moves the search on to the next one.
        if (rep.isError() || rep.r->type != REDIS_REPLY_ARRAY || rep.r->elements != 2 ||
            rep.r->element[0]->type != REDIS_REPLY_STRING || rep.r->element[1]->type != REDIS_REPLY_STRING)
            return false;
        host.assign(rep.r->element[0]->str, rep.r->element[0]->len);
        port = std::atoi(rep.r->element[1]->str);
        return true;
    });
    if (!found) error = "no sentinel knows the primary \"" + addr_.masterName + "\"";
    return found;
}

// Asks the cluster's nodes which one owns the board's slot.
bool RedisStore::askCluster(std::string& host, int& port, std::string& error) const {
    const bool found = askEach(addr_.clusterNodes, [&](redisContext* n, const std::string& asked) {
        // The node computes the slot itself, hash tag included, so the hashing rule is not
        // repeated here.
        Reply slotRep(redisCommand(n, "CLUSTER KEYSLOT %s", boardKey_.c_str()));
        if (slotRep.isError() || slotRep.r->type != REDIS_REPLY_INTEGER) return false;
        const long long slot = slotRep.r->integer;
        Reply slots(redisCommand(n, "CLUSTER SLOTS"));
        if (slots.isError() || slots.r->type != REDIS_REPLY_ARRAY) return false;
        for (size_t i = 0; i < slots.r->elements; ++i) {
            const redisReply* range = slots.r->element[i];
            // An entry is first slot, last slot, primary, then replicas, hence at least three
            // elements. For slot 5000 an entry covering 0 to 5460 matches, and its element 2 is
            // the owner.
            if (range->type != REDIS_REPLY_ARRAY || range->elements < 3) continue;
            const redisReply* owner = range->element[2];
            if (range->element[0]->integer > slot || range->element[1]->integer < slot ||
                owner->type != REDIS_REPLY_ARRAY || owner->elements < 2 || owner->element[0]->type != REDIS_REPLY_STRING)
                continue;
            host.assign(owner->element[0]->str, owner->element[0]->len);
            if (host.empty()) host = asked; // a node that does not know its own address
            port = static_cast<int>(owner->element[1]->integer);
            return true;
        }
        return false;
    });
    if (!found) error = "no cluster node knows who holds the high-score keys";
    return found;
}

// Replaces whatever connection `c` had. On failure ctx is null and `error` says why, so the next
// withConn() on it starts with a new connect. The order matters: a protected server refuses other
// commands before AUTH, and the scripts are loaded only once the node has passed the role check.
bool RedisStore::connect(Conn& c, std::string& error) {
    if (c.ctx) redisFree(c.ctx);
    c.ctx = nullptr;
    std::string host = addr_.host;
    int port = addr_.port;
    // Asked on each connect rather than remembered, since the primary may have moved; the answer
    // overwrites the configured host and port.
    if (!addr_.sentinels.empty() && !askSentinels(host, port, error)) return false;
    if (!addr_.clusterNodes.empty() && !askCluster(host, port, error)) return false;
    const timeval timeout{2, 0};
    c.ctx = redisConnectWithTimeout(host.c_str(), port, timeout);
    if (!c.ctx || c.ctx->err) {
        error = "cannot reach redis at " + host + ":" + std::to_string(port) + ": " +
                (c.ctx ? c.ctx->errstr : "out of memory");
        if (c.ctx) redisFree(c.ctx);
        c.ctx = nullptr;
        return false;
    }
    redisSetTimeout(c.ctx, timeout);
    if (!addr_.password.empty()) {
        // %b takes a pointer and a length, so the password goes out byte for byte.
        Reply rep(redisCommand(c.ctx, "AUTH %b", addr_.password.data(), addr_.password.size()));
        if (rep.isError()) {
            error = "redis refused the password";
            return dropConnection(c);
        }
    }
    // A new connection starts in database 0, so that one needs no SELECT.
    if (addr_.db != 0) {
        Reply rep(redisCommand(c.ctx, "SELECT %d", addr_.db));
        if (rep.isError()) {
            error = "redis SELECT " + std::to_string(addr_.db) + " failed";
            return dropConnection(c);
        }
    }
    if (failsOver()) {
        // A sentinel (or a cluster's slot map) may still name a primary that has just been
        // demoted: only a primary will do.
        Reply rep(redisCommand(c.ctx, "ROLE"));
        if (rep.isError() || rep.r->type != REDIS_REPLY_ARRAY || rep.r->elements == 0 ||
            rep.r->element[0]->type != REDIS_REPLY_STRING || std::strcmp(rep.r->element[0]->str, "master") != 0) {
            error = "redis at " + host + ":" + std::to_string(port) + " is not a primary";
            return dropConnection(c);
        }
    }
    // The digests are the same on every connection; they are recorded while open() runs alone, so
    // a reconnect on a busy store only loads the scripts and never writes shared state.
    std::string sha[4];
    // Stops at the first script that fails, leaving its message in `error`.
    const bool loaded =
        loadScript(c.ctx, kSubmitScript, sha[0], error) && loadScript(c.ctx, kRankScript, sha[1], error) &&
        loadScript(c.ctx, kTopScript, sha[2], error) && loadScript(c.ctx, kRemoveScript, sha[3], error);
    if (!loaded) return dropConnection(c);
    if (submitSha_.empty()) {
        submitSha_ = sha[0], rankSha_ = sha[1], topSha_ = sha[2], removeSha_ = sha[3];
    }
    return true;
}

// The handshake of a pooled connection, then its socket is handed over to the pipe.
int RedisStore::connectForPipe(std::string& error) {
    // Runs on the pipe's thread. The Conn closes its own descriptor on leaving, while the
    // duplicate keeps the socket open for the pipe. Each handshake reply has been read by then, so
    // no bytes are left behind in the hiredis context. A failed dup() returns -1, which the pipe
    // treats as a failed connection.
    Conn c;
    if (!connect(c, error)) return -1;
    return ::dup(c.ctx->fd);
}

// Returns false so that connect() can clean up and report failure in one statement. Clearing ctx
// prevents a second free in ~Conn().
bool RedisStore::dropConnection(Conn& c) {
    redisFree(c.ctx);
    c.ctx = nullptr;
    return false;
}

// Takes the first idle connection, starting from a rotating point; waits only when all are busy.
std::unique_lock<std::mutex> RedisStore::acquire(Conn*& c) {
    // The counter may wrap without harm, as it is only used modulo the pool size. With 16
    // connections a start of 18 tries number 2 first, then 3, and so on round to 1.
    const unsigned start = nextConn_++;
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        c = pool_[(start + i) % pool_.size()].get();
        std::unique_lock lock(c->mutex, std::try_to_lock);
        if (lock.owns_lock()) return lock;
    }
    c = pool_[start % pool_.size()].get();
    return std::unique_lock(c->mutex);
}

// Runs `f(ctx)` on a pooled connection; after a connection fault it reconnects (which also reloads
// the scripts, in case Redis restarted) and tries once more. Every operation here is idempotent.
// Behind Sentinel (or in a cluster) a fail-over takes a few seconds: keep trying, backing off,
// for about two. A reply error (a slot moved, a node turned replica) also reconnects, and the
// reconnection asks again where the primary is.
template <class F> bool RedisStore::withConn(F&& f) {
    Conn* conn = nullptr;
    // Held through all attempts and the sleeps between them, so nobody else uses this connection
    // while it is being replaced.
    const auto lock = acquire(conn);
    Conn& c = *conn;
    const int attempts = failsOver() ? 8 : 2;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Seven sleeps at most: 50, 100, 200, 400 and three times 500 ms, 2250 ms in all. Without
        // a fail-over setup the single retry follows at once.
        if (attempt > 0 && failsOver())
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(500, 50 << (attempt - 1))));
        std::string error;
        // A failed connect uses up an attempt too.
        if ((!c.ctx || c.ctx->err) && !connect(c, error)) continue;
        if (f(c.ctx)) return true;
        // Marking the context as broken makes the next attempt reconnect. After the last attempt
        // the mark stays, so the next caller to get this connection reconnects first.
        if (c.ctx && !c.ctx->err) {
            // A script missing after a Redis restart is the one reply error worth a retry.
            c.ctx->err = REDIS_ERR_OTHER;
        }
    }
    return false;
}

bool RedisStore::submit(const Submission& s) {
    return submitMany({s});
}

// Sends the batch in pipelined chunks, each with its own retries. False means that some chunk
// failed, and the chunks before it stay stored. Sending the same batch again is harmless, since a
// score equal to the stored one does not take a new sequence number. An empty batch succeeds
// without contacting Redis.
bool RedisStore::submitMany(const std::vector<Submission>& batch) {
    const std::string now = std::to_string(nowMs());
    for (std::size_t start = 0; start < batch.size(); start += kPipeline) {
        const std::size_t end = std::min(batch.size(), start + kPipeline);
        const bool ok = withConn([&](redisContext* ctx) {
            for (std::size_t i = start; i < end; ++i)
                appendSubmit(ctx, submitSha_, boardKey_, seqKey_, prefix_ + "p:" + batch[i].uid, batch[i],
                             now);
            bool allOk = true;
            for (std::size_t i = start; i < end; ++i) {
                void* raw = nullptr;
                // The first call flushes the buffered commands; replies then arrive in the order
                // of sending. One error reply fails the whole chunk, and withConn() sends all of
                // it again.
                if (redisGetReply(ctx, &raw) != REDIS_OK) return false;
                Reply rep(raw);
                allOk = allOk && !rep.isError();
            }
            // WAIT returns how many replicas have confirmed this connection's writes, and fewer
            // than asked for counts as failure. A retry on a new connection repeats the writes,
            // and the script updates the player's hash even when the score is unchanged, so WAIT
            // again has something to confirm.
            if (allOk && addr_.waitReplicas > 0) {
                Reply rep(redisCommand(ctx, "WAIT %d %d", addr_.waitReplicas, addr_.waitMs));
                allOk = !rep.isError() && rep.r->type == REDIS_REPLY_INTEGER && rep.r->integer >= addr_.waitReplicas;
            }
            return allOk;
        });
        if (!ok) return false;
    }
    return true;
}

// Removing an unknown player also succeeds, which makes a retry harmless when the first reply was
// lost.
bool RedisStore::remove(std::string_view uid) {
    const std::string key = prefix_ + "p:" + std::string(uid);
    return withConn([&](redisContext* ctx) {
        Reply rep(redisCommand(ctx, "EVALSHA %s 2 %s %b", removeSha_.c_str(), boardKey_.c_str(), key.data(),
                               key.size()));
        return !rep.isError();
    });
}

// The script adds 1 to Redis's zero-based position, so the best player gets 1. 0 means the player
// is not on the board, and nullopt that Redis gave no usable answer.
std::optional<std::int64_t> RedisStore::rank(std::string_view uid) {
    const std::string key = prefix_ + "p:" + std::string(uid);
    std::int64_t result = 0;
    const bool ok = withConn([&](redisContext* ctx) {
        Reply rep(redisCommand(ctx, "EVALSHA %s 2 %s %b", rankSha_.c_str(), boardKey_.c_str(), key.data(),
                               key.size()));
        if (rep.isError() || rep.r->type != REDIS_REPLY_INTEGER) return false;
        result = rep.r->integer;
        return true;
    });
    if (!ok) return std::nullopt;
    return result;
}

// A board that does not exist yet counts as 0, not as a failure.
std::optional<std::int64_t> RedisStore::playerCount() {
    std::int64_t result = 0;
    const bool ok = withConn([&](redisContext* ctx) {
        Reply rep(redisCommand(ctx, "ZCARD %s", boardKey_.c_str()));
        if (rep.isError() || rep.r->type != REDIS_REPLY_INTEGER) return false;
        result = rep.r->integer;
        return true;
    });
    if (!ok) return std::nullopt;
    return result;
}

// `n` must be at least 1: the script turns it into a last index, so 10 reads positions 0 to 9. It
// finds each name by cutting the uid out of the member from character 17, after 15 digits and a
// colon.
std::optional<std::vector<TableRow>> RedisStore::top(int n) {
    std::vector<TableRow> rows;
    const std::string prefix = prefix_ + "p:";
    const bool ok = withConn([&](redisContext* ctx) {
        // Drops what a failed earlier attempt may have left.
        rows.clear();
        Reply rep(redisCommand(ctx, "EVALSHA %s 1 %s %d %s", topSha_.c_str(), boardKey_.c_str(), n,
                               prefix.c_str()));
        return readTop(rep.r, rows);
    });
    if (!ok) return std::nullopt;
    return rows;
}

// Returns at once; `done` runs later on the pipe's thread, so it should be short, as other replies
// wait behind it. The local key may go out of scope because call() copies its arguments.
void RedisStore::rankAsync(std::string_view uid, CountDone done) {
    const std::string key = prefix_ + "p:" + std::string(uid);
    pipe_->call({"EVALSHA", rankSha_, "2", boardKey_, key},
                [done = std::move(done)](const redisReply* rep) { done(readInteger(rep)); });
}

void RedisStore::playerCountAsync(CountDone done) {
    pipe_->call({"ZCARD", boardKey_}, [done = std::move(done)](const redisReply* rep) { done(readInteger(rep)); });
}

void RedisStore::topAsync(int n, TopDone done) {
    // Named strings, because the argument list holds only views and these must last until call()
    // returns.
    const std::string count = std::to_string(n), prefix = prefix_ + "p:";
    pipe_->call({"EVALSHA", topSha_, "1", boardKey_, count, prefix}, [done = std::move(done)](const redisReply* rep) {
        std::vector<TableRow> rows;
        if (!readTop(rep, rows)) return done(std::nullopt);
        done(std::move(rows));
    });
}

// Goes through withConn(), so a broken connection is first repaired, and false comes only after
// the retries are used up.
bool RedisStore::healthy() {
    return withConn([&](redisContext* ctx) {
        Reply rep(redisCommand(ctx, "PING"));
        return !rep.isError();
    });
}

// Reports the memory allocated by the whole Redis server, not just by this store's keys. It stays
// -1 when the command fails or the entry is absent.
std::int64_t RedisStore::storageBytes() {
    std::int64_t bytes = -1;
    withConn([&](redisContext* ctx) {
        Reply rep(redisCommand(ctx, "MEMORY STATS"));
        if (rep.isError() || rep.r->type != REDIS_REPLY_ARRAY) return false;
        // The reply is a flat list of name, value, name, value, hence the step of two.
        for (size_t i = 0; i + 1 < rep.r->elements; i += 2) {
            const redisReply* k = rep.r->element[i];
            if (k->type == REDIS_REPLY_STRING && std::strcmp(k->str, "total.allocated") == 0)
                bytes = rep.r->element[i + 1]->integer;
        }
        return true;
    });
    return bytes;
}

} // namespace tp::hs
