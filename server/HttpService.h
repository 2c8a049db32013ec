#pragma once
// An event-driven HTTP/1.1 service: a few threads run one event loop, and an open connection
// costs a socket and a small buffer, never a thread, so slow or idle clients cannot starve the
// others. The game's rules (routes, validation, rate limit) live in the handler; this layer owns
// the connection: how long a request may take to arrive, how many connections one address may
// hold, body and header limits, keep-alive, TLS, and a shutdown that closes idle and half-sent
// requests at once while letting requests being answered finish.
//
// Thread-safe: the handler is called from the loop's threads, several at once; stop() may be
// called from any thread, before, during or after run(). The handler answers through an
// HttpReply, at once or later from any thread (when a store's answer arrives), so a loop thread
// never waits for anything but the network.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tp::hs {

struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 0;                  // 0 picks a free port
    std::string certFile, keyFile; // both set: HTTPS
    int threads = 4;               // event-loop threads (the handler runs on them)
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;
    int idleMs = 2000;    // a kept-alive connection may wait this long for its next request
    int requestMs = 5000; // from a request's first byte to its last (headers and body)
    int writeMs = 5000;   // for a reply to leave
    int maxRequestsPerConnection = 1000;
    int maxConnectionsPerClient = 256; // open connections from one peer address; 0: no limit
};

// One request as the handler sees it; valid for the duration of the call.
class HttpRequest {
  public:
    // Made by the layer; `message` is its parsed request, read by header().
    HttpRequest(std::string_view method, std::string_view path, std::string_view body, std::string_view peer,
                const void* message)
        : method_(method), path_(path), body_(body), peer_(peer), message_(message) {}
    std::string_view method() const { return method_; }
    std::string_view path() const { return path_; } // without the query
    std::string_view body() const { return body_; }
    std::string_view peer() const { return peer_; } // the socket's remote address
    bool hasHeader(std::string_view name) const;
    std::string_view header(std::string_view name) const; // empty when absent

  private:
    std::string_view method_, path_, body_, peer_;
    const void* message_;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool close = false; // end the connection after this reply

    void setHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

class SessionBase;

// Where the answer to one request goes. Copies share one answer: the first send() is the reply,
// later ones are ignored, and a request whose every copy is dropped unsent is answered 500, so a
// lost callback can never leave a client waiting. run() does not return while an answer is due.
class HttpReply {
  public:
    struct State;
    explicit HttpReply(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void send(HttpResponse response) const;

  private:
    std::shared_ptr<State> state_;
};

class HttpService {
  public:
    using Handler = std::function<void(const HttpRequest&, HttpReply)>;
    // Answers a request the layer refused before the handler saw it (a broken length, a body
    // over the limit, a timed-out body): fills the reply's headers and body for `status`.
    using Refusal = std::function<void(int status, std::string_view reason, std::string_view path, HttpResponse&)>;
    // One line per connection refused or request refused, for the log; may be empty.
    using Notice = std::function<void(std::string_view peer, std::string_view what)>;

    HttpService(HttpOptions options, Handler handler, Refusal refusal, Notice notice);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Opens and binds the listening socket (address reuse only: a port in use fails). On failure
    // `error` says why, and errno-style detail is in `errorCode` (EADDRINUSE for a port in use).
    bool bind(std::string& error, int& errorCode);
    int port() const;
    // Serves until stop().
    void run();
    void stop();
    // Connections open now (for tests and the shutdown log).
    std::size_t openConnections() const;

    struct Impl; // the loop, the acceptor and the open connections

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tp::hs
