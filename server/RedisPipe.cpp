/*
 * Runs one connection as a state machine on a single io_context thread. call() encodes a command
 * and wakes that thread; takeIncoming() moves it to queue_, flush() writes it and moves it to
 * inFlight_, and onReply() pairs the oldest entry there with the next reply that read() parses.
 * Broken connections pass through fault(), which requeues unanswered commands, lets expire() fail
 * those out of attempts and has retryLater() arrange the next connect().
 */
#include "RedisPipe.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <hiredis.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tp::hs {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// The length prefix lets an argument hold spaces, line breaks or zero bytes without escaping.
void appendBulk(std::string& out, std::string_view arg) {
    out += '$';
    out += std::to_string(arg.size());
    out += "\r\n";
    out += arg;
    out += "\r\n";
}

} // namespace

// No connection is made here; the first command causes it. The work guard keeps run() from
// returning while there is nothing to do.
RedisPipe::RedisPipe(Connect connect, Options options)
    : connect_(std::move(connect)), opts_(options), in_(kReadChunk) {
    thread_ = std::thread([this] {
        auto work = asio::make_work_guard(ioc_);
        asio::post(ioc_, [this] { watch(); });
        ioc_.run();
    });
}

// Must not run inside a `done` callback: those run on the thread that is joined here.
RedisPipe::~RedisPipe() {
    asio::post(ioc_, [this] {
        stopping_ = true;
        ++connection_;
        boost::system::error_code ignored;
        socket_.close(ignored);
        retry_.cancel();
        watchdog_.cancel();
        failAll();
        ioc_.stop();
    });
    thread_.join();
    if (reader_) redisReaderFree(reader_);
}

// Encodes before returning, so the views need to live only for this call. {"ZCARD", "b"} becomes
// *2, $5, ZCARD, $1, b, each ended by CR LF.
void RedisPipe::call(std::initializer_list<std::string_view> args, Done done) {
    std::string command = "*" + std::to_string(args.size()) + "\r\n";
    for (std::string_view a : args) appendBulk(command, a);
    std::lock_guard lock(mutex_);
    incoming_.push_back({std::move(command), std::move(done), 0});
    if (!scheduled_) {
        // Calls that arrive while the pipe's thread is busy join one batch: one wake-up, one write.
        scheduled_ = true;
        asio::post(ioc_, [this] { takeIncoming(); });
    }
}

void RedisPipe::takeIncoming() {
    std::vector<Call> batch;
    {
        // The lock is released before any `done` runs, because a callback may issue another
        // call(), which takes the same mutex.
        std::lock_guard lock(mutex_);
        batch.swap(incoming_);
        scheduled_ = false;
    }
    for (Call& c : batch) {
        if (queue_.size() + inFlight_.size() >= opts_.maxQueued) {
            c.done(nullptr);
            continue;
        }
        queue_.push_back(std::move(c));
    }
    if (!connected_) {
        if (!retrying_) connect();
        return;
    }
    flush();
}

void RedisPipe::connect() {
    // With nothing queued no connection is opened, so an idle pipe stays closed after a fault
    // until the next command.
    if (connected_ || stopping_ || queue_.empty()) return;
    std::string error;
    const int fd = connect_(error);
    boost::system::error_code ec;
    if (fd >= 0) {
        // assign() must be told the protocol family, which is read back from the descriptor. Until
        // assign() succeeds the descriptor is still ours to close.
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
        socket_.assign(local.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), fd, ec);
        if (ec) ::close(fd);
    }
    if (fd < 0 || ec) {
        // Every command waiting has had a try.
        ++failures_;
        for (Call& c : queue_) ++c.attempts;
        expire();
        return retryLater();
    }
    socket_.set_option(tcp::no_delay(true), ec);
    // A fresh parser for each connection, so that half a reply left from the old one cannot be
    // joined to the new stream.
    if (reader_) redisReaderFree(reader_);
    reader_ = redisReaderCreate();
    connected_ = true;
    read();
    flush();
}

void RedisPipe::retryLater() {
    if (retrying_ || stopping_ || queue_.empty()) return;
    // The first failure waits 50 ms, the second 100, then 200 and 400; from the fifth on, 800 is
    // cut to 500. The clamp also bounds the shift.
    const int shift = std::clamp(failures_ - 1, 0, 4);
    const auto delay = opts_.backoff ? std::chrono::milliseconds(std::min(500, 50 << shift))
                                     : std::chrono::milliseconds(0);
    retrying_ = true;
    // Even a zero delay goes through the timer, so connect() does not replace reader_ while the
    // read loop that hit the fault is still on the stack.
    retry_.expires_after(delay);
    retry_.async_wait([this](boost::system::error_code ec) {
        // Cleared first, since a failing connect() calls retryLater() again, which does nothing
        // while this is set.
        retrying_ = false;
        if (!ec) connect();
    });
}

void RedisPipe::flush() {
    if (!connected_ || writing_ || queue_.empty()) return;
    // Restarts the reply clock after an idle spell; otherwise watch() would count ten quiet
    // seconds as ten seconds without an answer. With commands already in flight it stays as it is,
    // so steady sending cannot hide a silent server.
    if (inFlight_.empty()) lastProgress_ = Clock::now();
    out_.clear();
    while (!queue_.empty()) {
        out_ += queue_.front().command;
        inFlight_.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    // out_ has to stay unchanged until the write completes; this flag holds back later flushes,
    // and the handler then sends what has gathered meanwhile.
    writing_ = true;
    const std::uint64_t conn = connection_;
    asio::async_write(socket_, asio::buffer(out_), [this, conn](boost::system::error_code ec, std::size_t) {
        if (conn != connection_) return;
        writing_ = false;
        if (ec) return fault(true);
        flush();
    });
}

void RedisPipe::read() {
    const std::uint64_t conn = connection_;
    socket_.async_read_some(asio::buffer(in_), [this, conn](boost::system::error_code ec, std::size_t n) {
        if (conn != connection_) return;
        if (ec || redisReaderFeed(reader_, in_.data(), n) != REDIS_OK) return fault(true);
        lastProgress_ = Clock::now();
        // One chunk may hold many replies or only part of one; a null reply means the parser needs
        // more bytes.
        for (;;) {
            void* reply = nullptr;
            if (redisReaderGetReply(reader_, &reply) != REDIS_OK) return fault(true);
            if (!reply) break;
            onReply(static_cast<redisReply*>(reply));
            if (conn != connection_) return; // the reply ended the connection
        }
        read();
    });
}

void RedisPipe::onReply(redisReply* reply) {
    if (inFlight_.empty()) {
        // A reply nobody asked for: the stream cannot be trusted any more.
        freeReplyObject(reply);
        return fault(false);
    }
    Call c = std::move(inFlight_.front());
    inFlight_.pop_front();
    if (reply->type == REDIS_REPLY_ERROR) {
        // Connecting again asks again where the primary is and loads the scripts.
        freeReplyObject(reply);
        ++c.attempts;
        queue_.push_front(std::move(c));
        return fault(false);
    }
    // Reset by a usable reply, not by connecting, so a server that accepts connections but answers
    // with errors still gets growing delays.
    failures_ = 0;
    try {
        c.done(reply);
    } catch (...) {
        // A caller's fault must not take the connection of every other caller with it.
    }
    freeReplyObject(reply);
}

// The connection is gone (or no longer trusted): what was sent on it goes again on the next one.
void RedisPipe::fault(bool chargeInFlight) {
    // Makes the pending handlers of the old connection return early, and tells read() to leave its
    // loop.
    ++connection_;
    connected_ = false;
    writing_ = false;
    boost::system::error_code ignored;
    socket_.close(ignored);
    for (auto it = inFlight_.rbegin(); it != inFlight_.rend(); ++it) {
        // A lost connection costs each unanswered command an attempt. After an error reply only
        // the command that drew it pays, in onReply(), and the others are resent free of charge.
        if (chargeInFlight) ++it->attempts;
        queue_.push_front(std::move(*it));
    }
    inFlight_.clear();
    ++failures_;
    expire();
    retryLater();
}

void RedisPipe::expire() {
    std::deque<Call> keep;
    for (Call& c : queue_) {
        if (c.attempts >= opts_.attempts)
            c.done(nullptr);
        else
            keep.push_back(std::move(c));
    }
    queue_.swap(keep);
}

// A Redis that stops answering (a paused process, a lost network) gets the same treatment as one
// that closed the connection.
void RedisPipe::watch() {
    if (stopping_) return;
    // Checked every 250 ms, so with the default 2000 ms timeout a silent connection is given up
    // after roughly 2 to 2.25 seconds.
    if (connected_ && !inFlight_.empty() && Clock::now() - lastProgress_ > opts_.replyTimeout) fault(true);
    watchdog_.expires_after(std::chrono::milliseconds(250));
    watchdog_.async_wait([this](boost::system::error_code ec) {
        if (!ec) watch();
    });
}

void RedisPipe::failAll() {
    {
        std::lock_guard lock(mutex_);
        for (Call& c : incoming_) queue_.push_back(std::move(c));
        incoming_.clear();
    }
    // Called outside the lock for the same reason as in takeIncoming().
    for (Call& c : inFlight_) c.done(nullptr);
    for (Call& c : queue_) c.done(nullptr);
    inFlight_.clear();
    queue_.clear();
}

} // namespace tp::hs
