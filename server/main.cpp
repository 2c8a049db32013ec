// thumpalong-hs: the high-score server.
#include "HsServer.h"
#include "ScoreStore.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

using namespace tp::hs;

namespace {

// The defaults named here are written out by hand, so a changed default in Args or the option
// structs has to be changed here too.
constexpr const char* kUsage = R"(usage: thumpalong-hs [options]

  --listen HOST:PORT   address to serve on (default 127.0.0.1:8080); plain HTTP only on loopback
  --store URL          sqlite:PATH (default sqlite:thumpalong-hs.db) or redis://HOST:PORT[/DB]
  --store redis-sentinel://HOST:PORT[,HOST:PORT...]/NAME[/DB]
                       Redis behind Sentinel: the primary named NAME, found again after a fail-over
  --store redis-cluster://HOST:PORT[,HOST:PORT...]
                       Redis Cluster: the board's keys share one slot, on whichever node holds it
  --redis-wait-replicas N  acknowledge a submission only once N replicas have it (default 0)
  --redis-password-file FILE  password for a Redis that requires AUTH (first line of FILE; keep
                       the file readable by the server's user only)
  --cert FILE          PEM certificate chain: serve HTTPS (needs --key)
  --key FILE           PEM private key for --cert
  --top N              rows in the table reply (default 10)
  --max-score N        highest score accepted (default 2147483647)
  --max-body BYTES     largest request body accepted (default 65536)
  --rate N             requests per second per client address, 0 for no limit (default 20)
  --burst N            requests a client may make at once before the rate applies (default 100)
  --client-ip-header NAME  take the client address from this header (last entry), for use behind
                       a trusted reverse proxy, e.g. X-Forwarded-For
  --threads N          event-loop threads that answer requests (default one a core it may run
                       on); an open connection holds none of them, nor does a store call
  --max-connections-per-client N  open connections one client address may hold (default 256,
                       0 for no limit); more are closed at once
  --no-access-log      do not log one line per request
  --remove-player UID  take a player off the table (a forged score) and exit; with a sqlite
                       store, stop the server first
  --help               this text
  --version            the server's version
)";

// Everything the command line can set. A field whose flag is not given keeps its default, and a
// non-empty remove list turns the run into a removal instead of a server.
struct Args {
    ServerOptions server;
    std::string store = "sqlite:thumpalong-hs.db";
    std::vector<std::string> remove;
    StoreOptions storeOptions;
};

// Reads the first line of a secret file; the secret is never echoed.
bool readSecret(const char* path, std::string& out) {
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char buf[1024];
    const bool ok = std::fgets(buf, sizeof buf, f) != nullptr;
    std::fclose(f);
    if (!ok) return false;
    out = buf;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // A blank first line counts as a failure, like an unreadable or empty file, so the server
    // doesn't start without the password it was told to use.
    return !out.empty();
}

// Parses the whole text as a T within lo and hi, both inclusive. T is deduced from the target
// field and the limits together, so they must agree in type or the call has to name T.
template <class T> bool number(const char* text, T& out, T lo, T hi) {
    T v{};
    const char* end = text + std::strlen(text);
    const auto [p, ec] = std::from_chars(text, end, v);
    // from_chars stops at the first character it can't use, so p != end is what refuses "80x". out
    // is written only after this check and keeps its old value on failure.
    if (ec != std::errc() || p != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseListen(const std::string& text, ServerOptions& o) {
    // The last colon splits host from port, because an IPv6 address has colons of its own:
    // "[::1]:8080" gives "::1" and 8080. A text that starts with its only colon, such as ":8080",
    // has no host and is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    o.host = host;
    return number(text.c_str() + colon + 1, o.port, 1, 65535);
}

// Returns 0 to go on serving, otherwise 1 + the exit status.
int parseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Returning 1 makes main exit with status 0, as help and version are not errors.
        if (flag == "--help") return std::fputs(kUsage, stdout), 1;
        if (flag == "--version") return std::printf("thumpalong-hs %s\n", TP_VERSION), 1;
        // Has to be handled before the check for a following value, since this flag takes none and
        // may come last.
        if (flag == "--no-access-log") {
            a.server.accessLog = false;
            continue;
        }
        // 3 becomes exit status 2, which sets a bad command line apart from the 1 used when the
        // store or the listener fails.
        if (i + 1 >= argc) return std::fprintf(stderr, "thumpalong-hs: %s needs a value\n", flag.c_str()), 3;
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // dashes. A repeated flag overwrites the earlier value, except --remove-player, which
        // collects them.
        const char* v = argv[++i];
        bool ok = true;
        if (flag == "--listen")
            ok = parseListen(v, a.server);
        else if (flag == "--store")
            a.store = v;
        else if (flag == "--redis-wait-replicas")
            ok = number(v, a.storeOptions.redisWaitReplicas, 0, 16);
        else if (flag == "--redis-password-file")
            ok = readSecret(v, a.storeOptions.redisPassword);
        else if (flag == "--cert")
            a.server.certFile = v;
        else if (flag == "--key")
            a.server.keyFile = v;
        else if (flag == "--top")
            ok = number(v, a.server.topCount, 1, 1000);
        else if (flag == "--max-score")
            ok = number<std::int64_t>(v, a.server.maxScore, 0, kMaxScore);
        else if (flag == "--max-body")
            ok = number<std::size_t>(v, a.server.maxBodyBytes, 1024, 1 << 24);
        else if (flag == "--rate")
            ok = number(v, a.server.ratePerSecond, 0.0, 1e9);
        else if (flag == "--burst")
            ok = number(v, a.server.rateBurst, 1.0, 1e9);
        else if (flag == "--client-ip-header")
            a.server.clientIpHeader = v;
        else if (flag == "--threads")
            ok = number(v, a.server.threads, 1, 1024);
        else if (flag == "--max-connections-per-client")
            ok = number(v, a.server.maxConnectionsPerClient, 0, 1 << 20);
        else if (flag == "--remove-player")
            a.remove.emplace_back(v), ok = validUid(v);
        else
            return std::fprintf(stderr, "thumpalong-hs: unknown flag %s (see --help)\n", flag.c_str()), 3;
        // For the password file, v is its path, so the message doesn't show the password.
        if (!ok) return std::fprintf(stderr, "thumpalong-hs: bad value for %s: %s\n", flag.c_str(), v), 3;
    }
    return 0;
}

} // namespace

// Removes the players in the order given and stops at the first failure; those already removed
// stay removed. An unknown player is reported as removed too, since the store treats that as
// success. The exit status is 1 if the store can't be opened or a removal fails.
int removePlayers(const Args& args) {
    std::string error;
    auto store = openStore(args.store, error, args.storeOptions);
    if (!store) {
        logLine("thumpalong-hs: " + error);
        return 1;
    }
    for (const std::string& uid : args.remove) {
        if (!store->remove(uid)) {
            logLine("thumpalong-hs: could not remove player " + uid);
            return 1;
        }
        logLine("thumpalong-hs: removed player " + uid);
    }
    return 0;
}

int main(int argc, char** argv) {
    Args args;
    // parseArgs() returns the exit status plus one so that 0 can mean carry on; the one is taken
    // off again here.
    if (const int r = parseArgs(argc, argv, args)) return r - 1;
    if (!args.remove.empty()) return removePlayers(args);

    // Signals are taken by one thread with sigwait, so every other thread (the HTTP pool, the
    // store's writer) starts with them blocked and a request is never cut off mid-way.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the one that creates it, so this must run before
    // openStore(), which may already start threads.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise kill the process; with SIGPIPE
    // ignored the write just returns an error.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto store = openStore(args.store, error, args.storeOptions);
    if (!store) {
        logLine("thumpalong-hs: " + error);
        return 1;
    }
    HsServer server(*store, args.server);
    // Binding comes before the waiter thread starts, so a failure can simply return. Leaving main
    // with a joinable std::thread would call std::terminate.
    if (!server.bind(error)) {
        logLine("thumpalong-hs: " + error);
        return 1;
    }
    const bool tls = !args.server.certFile.empty();
    // Only the part of the store URL before the first colon is logged, for instance "redis", which
    // keeps hosts and paths out of the line. The port is asked of the server rather than taken
    // from the options.
    logLine("thumpalong-hs " TP_VERSION " serving " + std::string(tls ? "https" : "http") + " on " +
            args.server.host + ":" + std::to_string(server.port()) + " store " +
            args.store.substr(0, args.store.find(':')));
    std::thread waiter([&] {
        int sig = 0;
        // sigwait needs the signals to be blocked, which the mask set above ensures. It takes a
        // single signal, and stop() then makes run() return in the main thread.
        sigwait(&stopSignals, &sig);
        logLine(std::string("thumpalong-hs: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
        server.stop();
    });
    server.run();
    // run() also returns if the listener fails; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses stopSignals and server by reference, so it has to end before main leaves
    // their scope. If the listener failed by itself, the waiter logs the SIGTERM sent here as
    // though it had come from outside, and calls stop() after run() has already returned.
    waiter.join();
    store.reset(); // the writer drains and the file is closed before we say so
    logLine("thumpalong-hs: stopped");
    return 0;
}
