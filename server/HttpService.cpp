#include "HttpService.h"

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace tp::hs {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Message = http::request<http::string_body>;
using std::chrono::milliseconds;

std::string_view view(beast::string_view s) { return {s.data(), s.size()}; }

// After a refusal that ends the connection the client may still be sending the body we did not
// want; closing at once would reset the connection and the client could lose our answer. Read
// and drop up to this much, for at most lingerMs, before closing.
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr int kLingerMs = 1000;

} // namespace

bool HttpRequest::hasHeader(std::string_view name) const {
    const auto& m = *static_cast<const Message*>(message_);
    return m.find(beast::string_view(name.data(), name.size())) != m.end();
}

std::string_view HttpRequest::header(std::string_view name) const {
    const auto& m = *static_cast<const Message*>(message_);
    const auto it = m.find(beast::string_view(name.data(), name.size()));
    return it == m.end() ? std::string_view() : view(it->value());
}

class SessionBase;

struct HttpService::Impl {
    HttpOptions opts;
    Handler handler;
    Refusal refusal;
    Notice notice;
    // One loop a thread, each with its own connections: a connection's handlers never run on two
    // threads, so they need no strand, and the threads share no queue or lock.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning; // until stop()
    std::size_t nextLoop = 0;
    tcp::acceptor acceptor;
    std::unique_ptr<asio::ssl::context> tls;
    std::atomic<bool> stopping{false};
    int port = 0;

    mutable std::mutex mutex; // guards the two maps
    std::unordered_map<std::string, int> perClient;
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;

    Impl(HttpOptions o, Handler h, Refusal r, Notice n)
        : opts(std::move(o)), handler(std::move(h)), refusal(std::move(r)), notice(std::move(n)),
          loops(makeLoops(opts.threads)), acceptor(*loops.front()) {
        for (auto& loop : loops) keepRunning.push_back(asio::make_work_guard(*loop));
    }
    static std::vector<std::unique_ptr<asio::io_context>> makeLoops(int threads) {
        std::vector<std::unique_ptr<asio::io_context>> out;
        for (int i = 0; i < std::max(1, threads); ++i) out.push_back(std::make_unique<asio::io_context>(1));
        return out;
    }

    void say(std::string_view peer, std::string_view what) const {
        if (notice) notice(peer, what);
    }
    void accept();
    void onAccept(tcp::socket socket, asio::io_context& loop);
    template <class S> void startSession(std::shared_ptr<S> session);
    void shutdown();
};

// What the shutdown needs of a connection, whatever its stream.
class SessionBase {
  public:
    SessionBase(HttpService::Impl& service, asio::io_context& loop, std::string peer)
        : service_(service), loop_(loop), peer_(std::move(peer)) {}
    virtual ~SessionBase() {
        std::lock_guard lock(service_.mutex);
        service_.sessions.erase(this);
        if (service_.opts.maxConnectionsPerClient > 0) {
            const auto it = service_.perClient.find(peer_);
            if (it != service_.perClient.end() && --it->second <= 0) service_.perClient.erase(it);
        }
    }
    // Called on the connection's own loop once the service stops.
    virtual void stopNow() = 0;
    virtual void post(std::function<void()> fn) = 0;
    // The handler's answer to the request being answered, from any thread; nothing for an answer
    // dropped unsent.
    virtual void deliver(std::optional<HttpResponse> response) = 0;

    asio::io_context& loop() const { return loop_; }

  protected:
    HttpService::Impl& service_;
    asio::io_context& loop_; // the connection's handlers all run on this loop's thread
    const std::string peer_;
};

struct HttpReply::State {
    std::shared_ptr<SessionBase> session;
    asio::executor_work_guard<asio::io_context::executor_type> work; // run() waits for the answer
    std::atomic<bool> sent{false};

    explicit State(std::shared_ptr<SessionBase> s) : session(std::move(s)), work(asio::make_work_guard(session->loop())) {}
    State(const State&) = delete;
    ~State() {
        if (!sent.exchange(true)) session->deliver(std::nullopt);
    }
};

void HttpReply::send(HttpResponse response) const {
    if (state_ && !state_->sent.exchange(true)) state_->session->deliver(std::move(response));
}

namespace {

template <class Stream> class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

  public:
    template <class... A>
    Session(HttpService::Impl& service, asio::io_context& loop, std::string peer, A&&... args)
        : SessionBase(service, loop, std::move(peer)), stream_(std::forward<A>(args)...),
          deadline_(beast::get_lowest_layer(stream_).get_executor()) {}

    void start() {
        if constexpr (kTls) {
            lowest().expires_after(milliseconds(service_.opts.requestMs));
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) return self->close();
                                        self->waitForRequest();
                                    });
        } else {
            asio::dispatch(lowest().get_executor(), [self = this->shared_from_this()] { self->waitForRequest(); });
        }
    }

    void post(std::function<void()> fn) override { asio::post(lowest().get_executor(), std::move(fn)); }

    // An answer given while the handler still runs on this thread is sent once it returns; one
    // from elsewhere (or later) is posted to the connection's loop.
    void deliver(std::optional<HttpResponse> response) override {
        if (handlerThread_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            early_ = std::move(response);
            earlyReady_ = true;
            return;
        }
        asio::post(lowest().get_executor(), [self = this->shared_from_this(), r = std::move(response)]() mutable {
            self->finish(std::move(r));
        });
    }

    void stopNow() override {
        // A request being answered finishes (its reply says the connection closes); a connection
        // waiting for a request, or in the middle of receiving one, closes now.
        if (state_ == State::Reading) close();
    }

  private:
    enum class State { Reading, Answering, Closed };

    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    // Waits for a request's first byte under the idle deadline, then gives the whole request the
    // request deadline: a client trickling a header line every second gets no longer than that.
    void waitForRequest() {
        if (service_.stopping) return close();
        state_ = State::Reading;
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(service_.opts.maxHeaderBytes));
        parser_->body_limit(service_.opts.maxBodyBytes);
        if (buffer_.size() > 0) return readRequest();
        lowest().expires_after(milliseconds(service_.opts.idleMs));
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->buffer_.commit(n);
                                    if (ec || self->service_.stopping) return self->close();
                                    self->readRequest();
                                });
    }

    // The request deadline is a timer of our own: the stream's own timeout would close the
    // socket, and a request whose body is late still deserves its 408.
    void readRequest() {
        lowest().expires_never();
        timedOut_ = false;
        deadline_.expires_after(milliseconds(service_.opts.requestMs));
        deadline_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->state_ != State::Reading) return;
            self->timedOut_ = true;
            self->lowest().cancel();
        });
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec) return self->onRead(ec);
                                    self->readBody();
                                });
    }

    // A client that asks whether to send its body ("Expect: 100-continue", as curl does for
    // larger bodies) is told to go on, rather than left waiting a second for an answer.
    void readBody() {
        const Message& head = parser_->get();
        if (!parser_->is_done() && beast::iequals(head[http::field::expect], "100-continue")) {
            continue_ = std::make_unique<http::response<http::empty_body>>(http::status::continue_, head.version());
            return http::async_write(stream_, *continue_,
                                     [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                         if (ec) return self->onRead(ec);
                                         self->readRest();
                                     });
        }
        readRest();
    }
    void readRest() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        deadline_.cancel();
        if (!ec) return answer();
        if (timedOut_ && ec == asio::error::operation_aborted && state_ == State::Reading) {
            // Headers in time but not the body: say so. A request that never got its headers out
            // in time is a slow client, not worth an answer.
            if (parser_->is_header_done()) return refuse(408, "request body not complete in time");
            service_.say(peer_, "request headers not complete in time");
            return close();
        }
        if (state_ == State::Closed || ec == asio::error::operation_aborted || ec == http::error::end_of_stream ||
            ec == http::error::partial_message || ec == asio::error::eof || ec == asio::error::connection_reset)
            return close();
        if (ec == http::error::body_limit) return refuse(413, "request too large");
        if (ec == http::error::bad_content_length) return refuse(400, "invalid Content-Length");
        if (ec == http::error::header_limit) return refuse(431, "request headers too large");
        if (ec.category() == http::make_error_code(http::error::bad_method).category())
            return refuse(400, "malformed request");
        close();
    }

    void answer() {
        state_ = State::Answering;
        const Message& msg = parser_->get();
        const std::string_view target = view(msg.target());
        const HttpRequest request(view(msg.method_string()), target.substr(0, target.find('?')), msg.body(), peer_,
                                  &msg);
        earlyReady_ = false;
        handlerThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        try {
            service_.handler(request, HttpReply(std::make_shared<HttpReply::State>(this->shared_from_this())));
        } catch (...) {
            // The reply dropped with the exception answers 500; one the handler kept answers later.
        }
        handlerThread_.store(std::thread::id(), std::memory_order_relaxed);
        if (earlyReady_) {
            earlyReady_ = false;
            finish(std::move(early_));
        }
    }

    void finish(std::optional<HttpResponse> response) {
        if (state_ != State::Answering) return;
        const Message& msg = parser_->get();
        HttpResponse out;
        if (response) {
            out = std::move(*response);
        } else {
            const std::string_view target = view(msg.target());
            service_.refusal(500, "internal error", target.substr(0, target.find('?')), out);
        }
        const bool keep = msg.keep_alive() && !out.close && ++served_ < service_.opts.maxRequestsPerConnection &&
                          !service_.stopping;
        send(std::move(out), keep, msg.method() == http::verb::head);
    }

    void refuse(int status, std::string_view reason) {
        state_ = State::Answering;
        const std::string_view path =
            parser_->is_header_done() ? view(parser_->get().target()) : std::string_view("-");
        HttpResponse out;
        service_.refusal(status, reason, path.substr(0, path.find('?')), out);
        service_.say(peer_, std::string(reason) + " (" + std::to_string(status) + ")");
        send(std::move(out), false);
    }

    // A reply to HEAD carries the length of the body it leaves out.
    void send(HttpResponse out, bool keepAlive, bool headOnly = false) {
        reply_ = {};
        reply_.version(11);
        reply_.result(static_cast<unsigned>(out.status));
        if (!out.contentType.empty()) reply_.set(http::field::content_type, out.contentType);
        for (auto& [name, value] : out.headers) reply_.set(name, value);
        reply_.body() = std::move(out.body);
        reply_.keep_alive(keepAlive);
        reply_.prepare_payload();
        if (headOnly) {
            const std::size_t length = reply_.body().size();
            reply_.body().clear();
            reply_.content_length(length);
        }
        lowest().expires_after(milliseconds(service_.opts.writeMs));
        http::async_write(stream_, reply_,
                          [self = this->shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                              if (ec) return self->close();
                              if (!keepAlive) return self->linger();
                              self->waitForRequest();
                          });
    }

    // Half-close, then drop what the client still sends until it closes too (or a second passes).
    void linger() {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        lingered_ = 0;
        lowest().expires_after(milliseconds(kLingerMs));
        drain();
    }
    void drain() {
        lowest().async_read_some(asio::buffer(sink_), [self = this->shared_from_this()](beast::error_code ec,
                                                                                          std::size_t n) {
            self->lingered_ += n;
            if (ec || self->lingered_ > kLingerBytes) return self->close();
            self->drain();
        });
    }

    void close() {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        deadline_.cancel();
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().close();
    }

    Stream stream_;
    asio::steady_timer deadline_;
    bool timedOut_ = false;
    std::unique_ptr<http::response<http::empty_body>> continue_;
    beast::flat_buffer buffer_{64 * 1024};
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> reply_;
    State state_ = State::Reading;
    std::atomic<std::thread::id> handlerThread_{};
    std::optional<HttpResponse> early_;
    bool earlyReady_ = false;
    int served_ = 0;
    std::size_t lingered_ = 0;
    std::array<char, 4096> sink_{};
};

} // namespace

void HttpService::Impl::accept() {
    asio::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor.async_accept(loop, [this, &loop](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (stopping || ec == asio::error::operation_aborted || !acceptor.is_open()) return;
            // Out of descriptors or a connection gone before it was taken: keep accepting.
            return accept();
        }
        onAccept(std::move(socket), loop);
        accept();
    });
}

void HttpService::Impl::onAccept(tcp::socket socket, asio::io_context& loop) {
    beast::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return;
    std::string peer = remote.address().to_string();
    bool refused = false;
    if (opts.maxConnectionsPerClient > 0) {
        std::lock_guard lock(mutex);
        int& open = perClient[peer];
        if (open >= opts.maxConnectionsPerClient)
            refused = true;
        else
            ++open;
    }
    if (refused) {
        socket.close(ec);
        say(peer, "too many connections from this address");
        return;
    }
    socket.set_option(tcp::no_delay(true), ec);
    if (tls)
        startSession(
            std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, loop, peer, std::move(socket), *tls));
    else
        startSession(std::make_shared<Session<beast::tcp_stream>>(*this, loop, peer, std::move(socket)));
}

template <class S> void HttpService::Impl::startSession(std::shared_ptr<S> session) {
    {
        std::lock_guard lock(mutex);
        sessions.emplace(session.get(), session);
    }
    session->start();
}

void HttpService::Impl::shutdown() {
    beast::error_code ignored;
    acceptor.close(ignored);
    std::vector<std::shared_ptr<SessionBase>> open;
    {
        std::lock_guard lock(mutex);
        for (auto& [raw, weak] : sessions)
            if (auto s = weak.lock()) open.push_back(std::move(s));
    }
    for (auto& s : open) {
        SessionBase* raw = s.get();
        raw->post([s] { s->stopNow(); });
    }
    // Each loop ends once its connections have (answers still due keep theirs running).
    keepRunning.clear();
}

HttpService::HttpService(HttpOptions options, Handler handler, Refusal refusal, Notice notice)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(handler), std::move(refusal), std::move(notice))) {}

HttpService::~HttpService() = default;

bool HttpService::bind(std::string& error, int& errorCode) {
    Impl& s = *impl_;
    errorCode = 0;
    if (!s.opts.certFile.empty()) {
        s.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
        beast::error_code a, b;
        s.tls->use_certificate_chain_file(s.opts.certFile, a);
        if (!a) s.tls->use_private_key_file(s.opts.keyFile, asio::ssl::context::pem, b);
        if (a || b) {
            error = "cannot load certificate " + s.opts.certFile + " or key " + s.opts.keyFile;
            s.tls.reset();
            return false;
        }
    }
    beast::error_code ec;
    std::string host = s.opts.host == "localhost" ? "127.0.0.1" : s.opts.host;
    auto address = asio::ip::make_address(host, ec);
    if (ec) {
        tcp::resolver resolver(*s.loops.front());
        const auto found = resolver.resolve(host, std::to_string(s.opts.port), ec);
        if (ec || found.empty()) {
            error = "cannot resolve " + s.opts.host;
            return false;
        }
        address = found.begin()->endpoint().address();
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(s.opts.port));
    // Address reuse lets a restarted server bind while its old connections linger; it does not
    // let two servers share a port (that would be port reuse, which is never set).
    if (!s.acceptor.open(endpoint.protocol(), ec) &&
        !s.acceptor.set_option(asio::socket_base::reuse_address(true), ec) && !s.acceptor.bind(endpoint, ec) &&
        !s.acceptor.listen(asio::socket_base::max_listen_connections, ec)) {
        s.port = s.acceptor.local_endpoint(ec).port();
        if (!ec) return true;
    }
    errorCode = ec.value();
    error = ec.message();
    beast::error_code ignored;
    s.acceptor.close(ignored);
    return false;
}

int HttpService::port() const { return impl_->port; }

void HttpService::run() {
    Impl& s = *impl_;
    if (!s.acceptor.is_open()) return;
    if (!s.stopping) s.accept();
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < s.loops.size(); ++i) pool.emplace_back([&s, i] { s.loops[i]->run(); });
    s.loops.front()->run();
    for (auto& t : pool) t.join();
}

void HttpService::stop() {
    Impl& s = *impl_;
    if (s.stopping.exchange(true)) return;
    asio::post(*s.loops.front(), [&s] { s.shutdown(); });
}

std::size_t HttpService::openConnections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sessions.size();
}

} // namespace tp::hs
