/*
 * Turns a store address into an open score store. The scheme picks the backend, and the text after
 * it is cut into hosts, ports, a primary name or a database number as that scheme needs. The Redis
 * forms each fill one address record, add the password and replica count from the options, and
 * hand it to the same open call. Malformed text stops the work before that call, with a null
 * result and the reason in the error string.
 */
#include "RedisStore.h"
#include "ScoreStore.h"
#include "SqliteStore.h"

#include <charconv>
#include <utility>
#include <vector>

namespace tp::hs {
namespace {

// The whole text must be a number within lo..hi: "6379x", "+5" and an empty string all fail. On
// failure `out` keeps its old value, so callers can preset a default.
bool parseInt(std::string_view text, int& out, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

std::unique_ptr<ScoreStore> openRedis(std::string_view rest, const StoreOptions& options,
                                      std::string& error) {
    RedisStore::Address a;
    a.password = options.redisPassword;
    a.waitReplicas = options.redisWaitReplicas;
    int& db = a.db;
    // The database part comes off first, so that the port parse below sees digits only:
    // "cache:6380/2" gives database 2 and leaves "cache:6380".
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        if (!parseInt(rest.substr(slash + 1), db, 0, 1 << 20)) {
            error = "bad redis database number in store address";
            return nullptr;
        }
        rest = rest.substr(0, slash);
    }
    // The port is optional here: without a colon the address keeps its default port, and the
    // substr(0, npos) below takes all of the text as the host.
    const auto colon = rest.rfind(':');
    int& port = a.port;
    if (colon != std::string_view::npos && !parseInt(rest.substr(colon + 1), port, 1, 65535)) {
        error = "bad redis port in store address";
        return nullptr;
    }
    a.host = std::string(rest.substr(0, colon));
    if (a.host.empty()) {
        error = "missing redis host in store address";
        return nullptr;
    }
    return RedisStore::open(a, error);
}

// HOST:PORT[,HOST:PORT...]
bool parseHostList(std::string_view hosts, std::vector<std::pair<std::string, int>>& out, std::string& error) {
    while (!hosts.empty()) {
        const auto comma = hosts.find(',');
        const std::string_view one = hosts.substr(0, comma);
        // Cutting the entry off before checking it makes the loop end after the last one. A
        // trailing comma is therefore accepted, while a leading or doubled one yields an empty
        // entry that fails below.
        hosts = comma == std::string_view::npos ? std::string_view() : hosts.substr(comma + 1);
        const auto colon = one.rfind(':');
        int port = 0;
        // Unlike the single-server form, each node must name its port.
        if (colon == std::string_view::npos || colon == 0 || !parseInt(one.substr(colon + 1), port, 1, 65535)) {
            error = "bad node address in store address (HOST:PORT)";
            return false;
        }
        out.emplace_back(std::string(one.substr(0, colon)), port);
    }
    if (out.empty()) error = "no node addresses in store address";
    return !out.empty();
}

// HOST:PORT[,HOST:PORT...]/NAME[/DB]
std::unique_ptr<ScoreStore> openSentinel(std::string_view rest, const StoreOptions& options, std::string& error) {
    RedisStore::Address a;
    a.password = options.redisPassword;
    a.waitReplicas = options.redisWaitReplicas;
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) {
        error = "missing primary name in store address (redis-sentinel://HOST:PORT/NAME)";
        return nullptr;
    }
    std::string_view hosts = rest.substr(0, slash), tail = rest.substr(slash + 1);
    // A second slash splits the name from the database: "h1:26379,h2:26379/main/3" gives the name
    // "main" and database 3.
    if (const auto s2 = tail.find('/'); s2 != std::string_view::npos) {
        if (!parseInt(tail.substr(s2 + 1), a.db, 0, 1 << 20)) {
            error = "bad redis database number in store address";
            return nullptr;
        }
        tail = tail.substr(0, s2);
    }
    a.masterName = std::string(tail);
    if (!parseHostList(hosts, a.sentinels, error)) return nullptr;
    if (a.sentinels.empty() || a.masterName.empty()) {
        error = "a sentinel store address needs sentinels and a primary name";
        return nullptr;
    }
    return RedisStore::open(a, error);
}

// HOST:PORT[,HOST:PORT...]
std::unique_ptr<ScoreStore> openCluster(std::string_view hosts, const StoreOptions& options, std::string& error) {
    RedisStore::Address a;
    a.password = options.redisPassword;
    a.waitReplicas = options.redisWaitReplicas;
    // The braces make the prefix a hash tag: every key of the board lands in one slot.
    a.prefix = "{thumpalong:hs}:";
    // A "/DB" suffix is refused here, since "7000/2" fails as a port.
    if (!parseHostList(hosts, a.clusterNodes, error)) return nullptr;
    return RedisStore::open(a, error);
}

} // namespace

std::unique_ptr<ScoreStore> openStore(const std::string& url, std::string& error,
                                      const StoreOptions& options) {
    const std::string_view u(url);
    // A bare "sqlite:" has no path, so it falls through to the error below. Each substr offset is
    // the length of its prefix and must change with it.
    if (u.starts_with("sqlite:") && u.size() > 7) return SqliteStore::open(url.substr(7), error);
    if (u.starts_with("redis://")) return openRedis(u.substr(8), options, error);
    if (u.starts_with("redis-sentinel://")) return openSentinel(u.substr(17), options, error);
    if (u.starts_with("redis-cluster://")) return openCluster(u.substr(16), options, error);
    error = "unknown store \"" + url + "\" (use sqlite:PATH, redis://HOST:PORT[/DB] or "
            "redis-sentinel://HOST:PORT[,HOST:PORT...]/NAME[/DB] or redis-cluster://HOST:PORT[,HOST:PORT...])";
    return nullptr;
}

} // namespace tp::hs
