#pragma once
// The high-score HTTP service: the four game endpoints under /games/thumpalong/hs/ and a health
// check, on the event-driven HTTP layer (HttpService). Thread-safe; stop() may be called from any
// thread.
#include "HttpService.h"
#include "RateLimiter.h"
#include "ScoreStore.h"
#include "Validation.h"

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tp::hs {

class Form;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;                  // 0 picks a free port
    std::string certFile, keyFile; // both set: HTTPS
    int topCount = 10;
    std::size_t maxBodyBytes = 64 * 1024;
    double ratePerSecond = 20; // per client address; 0 turns the limit off
    double rateBurst = 100;
    std::string clientIpHeader; // e.g. X-Forwarded-For, when behind a trusted proxy
    std::int64_t maxScore = kMaxScore;
    // Event-loop threads: no store call waits on them (a network store answers later, submissions
    // go to the writers), so about one a core.
    int threads = 0; // 0: one for each core the process may run on
    // Threads that wait for submissions and health checks to be stored or answered.
    int writerThreads = 16;
    int maxConnectionsPerClient = 256; // open connections from one address; 0: no limit
    int requestTimeoutMs = 5000;       // for a whole request, headers and body, to arrive
    bool accessLog = true;
    // How long a table reply may be reused while no submission here could have changed it; it
    // bounds how stale the table is when other servers share the store. 0 turns caching off.
    int tableCacheMs = 1000;
};

class HsServer {
  public:
    HsServer(ScoreStore& store, ServerOptions options);
    ~HsServer();
    HsServer(const HsServer&) = delete;
    HsServer& operator=(const HsServer&) = delete;

    // Binds the listening socket. Plain HTTP is refused on any address but loopback.
    bool bind(std::string& error);
    int port() const { return port_; }
    // Serves until stop(). stop() closes idle connections and half-received requests at once;
    // requests being answered finish, their replies sent.
    void run();
    void stop();
    std::size_t openConnections() const;

  private:
    class Answer;
    void handle(const HttpRequest& req, HttpReply reply);
    bool route(const HttpRequest& req, HttpResponse& res, const Answer& answer);
    bool handleForm(const HttpRequest& req, HttpResponse& res, std::string_view endpoint, const Answer& answer);
    // Runs `work` on a writer thread; a fault in it answers 500.
    void onWriter(const Answer& answer, std::function<void(HttpResponse&)> work);
    void refused(int status, std::string_view reason, std::string_view path, HttpResponse& res) const;
    void notice(std::string_view peer, std::string_view what);
    std::string clientOf(const HttpRequest& req) const;
    void tableReply(std::function<void(std::optional<std::string>)> done);
    void submitted(std::int64_t score);

    ScoreStore& store_;
    ServerOptions opts_;
    RateLimiter limiter_;
    std::unique_ptr<HttpService> http_;
    int port_ = 0;
    boost::asio::thread_pool writers_;

    std::mutex noticeMutex_; // refusal lines: at most a few a second, however many are refused
    std::chrono::steady_clock::time_point noticeSecond_{};
    int noticesThisSecond_ = 0;
    long noticesDropped_ = 0;

    std::mutex tableMutex_;
    std::string table_;
    std::int64_t tableLowest_ = 0;      // lowest score shown, or 0 while the table has free rows
    std::uint64_t tableGeneration_ = 0; // generation the cached reply was read at
    std::chrono::steady_clock::time_point tableTime_{};
    std::atomic<std::uint64_t> generation_{1}; // bumped by submissions that may change the table
};

// One log line to standard error, prefixed with the UTC time; safe from any thread.
void logLine(const std::string& text);
// Makes outside text safe for a single log line (escapes control bytes, caps the length).
std::string printable(std::string_view text, std::size_t cap = 200);

} // namespace tp::hs
