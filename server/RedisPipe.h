#pragma once
// One Redis connection that many requests share at once: commands from any thread are queued,
// written together and their replies matched in order, so a thousand requests in flight cost one
// socket and one thread, and no caller waits for a round trip. The connection is made (and made
// again after a fault) by the owner's `Connect`, which does the handshake (AUTH, SELECT, the
// primary check, loading the scripts) on a blocking socket and hands over its descriptor.
//
// A command whose connection breaks, or that Redis answers with an error (a script missing after
// a restart, a slot moved, a node turned replica), is sent again on a new connection, up to
// `attempts` times in all, waiting between connections as `backoff` says; then it fails. Only
// commands that may be repeated belong here (reads).
//
// Thread-safe: call() from any thread. `done` runs on the pipe's own thread.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct redisReader;
struct redisReply;

namespace tp::hs {

class RedisPipe {
  public:
    // A connected socket's descriptor (now owned by the pipe), or -1 with `error` set.
    using Connect = std::function<int(std::string& error)>;
    // The reply (freed after the call), or null when the command failed.
    using Done = std::function<void(const redisReply*)>;

    struct Options {
        int attempts = 2;
        bool backoff = false; // wait 50 ms, doubling up to 500, between connections (a fail-over)
        std::chrono::milliseconds replyTimeout{2000};
        std::size_t maxQueued = 100000; // commands waiting or in flight; beyond it a call fails at once
    };

    RedisPipe(Connect connect, Options options);
    ~RedisPipe(); // commands not yet answered fail
    RedisPipe(const RedisPipe&) = delete;
    RedisPipe& operator=(const RedisPipe&) = delete;

    // Sends one command, given as its arguments.
    void call(std::initializer_list<std::string_view> args, Done done);

  private:
    struct Call {
        std::string command; // in the wire format
        Done done;
        int attempts = 0;
    };
    void takeIncoming();
    void connect();
    void flush();
    void read();
    void onReply(redisReply* reply);
    void retryLater();
    void fault(bool chargeInFlight);
    void expire();
    void watch();
    void failAll();

    Connect connect_;
    Options opts_;
    boost::asio::io_context ioc_;
    boost::asio::ip::tcp::socket socket_{ioc_};
    boost::asio::steady_timer retry_{ioc_}, watchdog_{ioc_};

    std::mutex mutex_; // guards incoming_ and scheduled_
    std::vector<Call> incoming_;
    bool scheduled_ = false;

    // Only the pipe's thread touches these.
    std::deque<Call> queue_;    // to write, oldest first
    std::deque<Call> inFlight_; // written, waiting for their replies, in order
    std::string out_;
    std::vector<char> in_;
    redisReader* reader_ = nullptr;
    bool connected_ = false, writing_ = false, retrying_ = false, stopping_ = false;
    int failures_ = 0; // connections lost or refused in a row
    std::chrono::steady_clock::time_point lastProgress_{};
    std::uint64_t connection_ = 0; // a handler of a connection since closed finds it changed

    std::thread thread_;
};

} // namespace tp::hs
