// The HTTP client against the real high-score server on loopback, plus a small server of its own
// for slow and oversized replies.
#include "platform/http/Http.h"
#include "support/RunningServer.h"
#include "support/TestProcess.h"

#include "ScoreStore.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <httplib.h>
#include <optional>
#include <thread>

using namespace tp;
using namespace tp::testing;
using Clock = std::chrono::steady_clock;

namespace {

// Ends in a slash because the tests append the script name directly.
const std::string kBase = "/games/thumpalong/hs/";

// Polls like a frame loop until `done` holds or the time runs out.
template <class Pred> bool pollUntil(Http& http, Pred done, double seconds = 10) {
    // A steady clock keeps the deadline right even if the system time is changed during the run.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        // Callbacks run only from poll(), so sleeping alone would never make the condition true.
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Starts a request and waits for its result.
HttpResult await(Http& http, const std::function<Http::Handle(Http::Callback)>& start) {
    // Empty until the callback runs, which keeps "no answer yet" apart from an answer whose fields
    // are all blank.
    std::optional<HttpResult> result;
    start([&](const HttpResult& r) { result = r; });
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns one. After a timeout the caller gets a blank result and the test is
    // already marked as failed.
    EXPECT_TRUE(pollUntil(http, [&] { return result.has_value(); }));
    return result.value_or(HttpResult{});
}

// Gives each test its own score database and a running server on top of it, so counts and ranks
// start from nothing.
class HighScoreServer : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        store = hs::openStore("sqlite:" + dir.file("hs.db"), error);
        ASSERT_TRUE(store) << error;
        server = std::make_unique<RunningServer>(*store);
        base = "http://127.0.0.1:" + std::to_string(server->port()) + kBase;
    }
    // The order matters at the end: members are destroyed from the last to the first, so the
    // client goes before the server, the server before the store it was given by reference, and
    // the store before the directory of its database file.
    TempDir dir;
    std::unique_ptr<hs::ScoreStore> store;
    std::unique_ptr<RunningServer> server;
    std::string base;
    Http http;
};

TEST_F(HighScoreServer, FormPostAndGetRoundTrip) {
    // Mixes characters that have a meaning in a form body (&, =, %, +) or in a URL (#, ?, /) with
    // a two-byte UTF-8 letter; a slip in encoding or decoding would split or change the name.
    const std::string name = "Zo\xC3\xAB & Co = 100% + more? #1/2 ~x";
    const HttpForm form = {{"player_uid", "dev-1"},  {"score", "4200"},
                           {"recent_score", "4200"}, {"player_display_name", name},
                           {"language", "English"},  {"platform", "Linux"},
                           {"build", "0.1.0"}};
    HttpResult r = await(http, [&](auto cb) { return http.post(base + "submitHighScore.php", form, cb); });
    EXPECT_TRUE(r.ok()) << r.status << " " << r.error;

    r = await(http, [&](auto cb) { return http.get(base + "getHighScores.php", cb); });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, name + ":4200;"); // every special character arrived as sent

    r = await(http, [&](auto cb) { return http.post(base + "getRank.php", {{"player_uid", "dev-1"}}, cb); });
    // dev-1 is the only player in the fresh database, so both its rank and the player count are 1.
    EXPECT_EQ(r.body, "1");
    r = await(http, [&](auto cb) {
        return http.post(base + "getPlayerCount.php", {{"player_uid", "dev-1"}}, cb);
    });
    EXPECT_EQ(r.body, "1");
}

TEST(HttpForm, StandardFormEncoding) {
    // The rules differ from percent-encoding in a URL path: a space becomes +, * stays and ~
    // becomes %7E. Text outside ASCII is encoded byte by byte, fields keep their order, and an
    // empty value keeps its equals sign.
    const struct {
        HttpForm form;
        std::string encoded;
    } rows[] = {
        {{}, ""},
        {{{"a", "b"}}, "a=b"},
        {{{"player_uid", "x"}, {"score", "10"}}, "player_uid=x&score=10"},
        {{{"n", "a b"}}, "n=a+b"},
        {{{"n", "a+b&c=d%e"}}, "n=a%2Bb%26c%3Dd%25e"},
        {{{"n", "x:y;z\n"}}, "n=x%3Ay%3Bz%0A"},
        {{{"n", "-_.*~"}}, "n=-_.*%7E"},
        {{{"n", "\xC3\xBC"}}, "n=%C3%BC"},
        {{{"k y", ""}}, "k+y="},
    };
    for (const auto& r : rows) EXPECT_EQ(Http::formEncode(r.form), r.encoded);
}

TEST_F(HighScoreServer, ErrorStatusIsAReplyAndRefusedConnectionIsAnError) {
    // The form lacks player_uid, so the server answers 400. A reply did arrive, so error stays
    // empty and only status and ok() tell of the refusal.
    HttpResult r = await(http, [&](auto cb) { return http.post(base + "getRank.php", {}, cb); });
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(r.error.empty());
    EXPECT_FALSE(r.ok());

    const std::string closed = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    r = await(http, [&](auto cb) { return http.get(closed, cb); });
    // Status 0 means that no usable reply came; the reason is then in error.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());

    // Other schemes and text that is no URL must fail through the callback like a network error;
    // the file URL must not hand back a local file as a body.
    for (const std::string url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "not a url"}) {
        r = await(http, [&](auto cb) { return http.get(url, cb); });
        EXPECT_FALSE(r.error.empty()) << url;
        EXPECT_TRUE(r.body.empty()) << url;
    }
}

// A server with handlers the high-score server does not have: a slow one and a huge one.
class SlowServer {
  public:
    SlowServer() {
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // The timings in the tests below lean on these 1.5 s: a 0.2 s timeout and a 1 s bound
            // lie under it, and a 1.7 s wait lies over it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 3 << 20 is 3145728 bytes, more than the client accepts in one reply.
            res.set_content(std::string(3 << 20, 'x'), "text/plain");
        });
        // Binding comes before the thread starts, so the port is known and url() is valid once the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowServer() {
        // Stopping makes the listen call in the thread return; without it the join would wait
        // forever.
        server_.stop();
        thread_.join();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A peer that writes exactly the bytes given, then closes: replies no well-behaved server sends.
class RawReplyServer {
  public:
    explicit RawReplyServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which lets the system pick a free one; getsockname then reads back
        // which it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), len), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            // Takes a single connection and ends. If no client ever connects, the shutdown in the
            // destructor wakes this call with an error and the thread returns.
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[4096];
            // Searches all the text received so far, because the blank line that ends the headers
            // may be split between two reads. The form body after it is not waited for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, size_t(n));
            }
            (void)!::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            ::close(c);
        });
    }
    ~RawReplyServer() {
        ::shutdown(fd_, SHUT_RDWR);
        // The thread uses the listening socket, so it has to be finished before the descriptor is
        // closed.
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A reply cut short anywhere is a failure; a submission must never count as sent because the
// status line made it through.
TEST(Http, ACutReplyIsAFailure) {
    // What decides is whether the reply is complete. Headers need their closing blank line, and a
    // stated length must be met: 9 promised and 2 sent is a failure. Without a length the body
    // runs to the close, so that reply is whole. An interim 100 reply does not stand in for the
    // final one.
    const struct {
        const char* what;
        const char* reply;
        bool ok;
    } cases[] = {
        {"cut after the status line", "HTTP/1.1 200 OK\r\n", false},
        {"cut among the headers", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n", false},
        {"cut in a header line", "HTTP/1.1 200 OK\r\nContent-Le", false},
        {"cut after a length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", false},
        {"cut in the body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nok", false},
        {"interim reply only", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", false},
        {"whole", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true},
        {"whole, body to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nok", true},
        {"whole after an interim reply", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new peer for each case, since one serves only a single connection.
        RawReplyServer peer(c.reply);
        Http http;
        const HttpResult r = await(http, [&](auto cb) { return http.post(peer.url(), {{"score", "1"}}, cb); });
        EXPECT_EQ(r.ok(), c.ok) << r.error;
        if (c.ok) {
            EXPECT_EQ(r.body, "ok");
        } else {
            // The 200 that did arrive is not passed on; a caller looking only at the status must
            // not take the request for done.
            EXPECT_EQ(r.status, 0);
            EXPECT_FALSE(r.error.empty());
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST(Http, RequestsNeverBlockAndCallBackOnlyFromPoll) {
    SlowServer slow;
    Http http;
    bool called = false;
    const auto before = Clock::now();
    const Http::Handle h = http.get(slow.url("/slow"), [&](const HttpResult&) { called = true; });
    http.poll();
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(1000)); // far below the handler's 1.5 s
    EXPECT_NE(h, 0u);
    EXPECT_FALSE(called);
    // The request stays pending after a poll that found no reply, and leaves the count once its
    // callback has run.
    EXPECT_EQ(http.pending(), 1u);
    EXPECT_TRUE(pollUntil(http, [&] { return called; }));
    EXPECT_EQ(http.pending(), 0u);
}

TEST(Http, TimeoutFailsTheRequest) {
    SlowServer slow;
    Http http;
    http.setTimeout(0.2);
    const HttpResult r = await(http, [&](auto cb) { return http.get(slow.url("/slow"), cb); });
    EXPECT_EQ(r.status, 0);
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_NE(r.error.find("imeout"), std::string::npos) << r.error;
}

TEST(Http, OversizedReplyFailsTheRequest) {
    SlowServer slow;
    Http http;
    const HttpResult r = await(http, [&](auto cb) { return http.get(slow.url("/big"), cb); });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
    // The part received before the limit is dropped, not handed over as a shortened body.
    EXPECT_TRUE(r.body.empty());
}

TEST(Http, CancelledRequestsNeverCallBack) {
    SlowServer slow;
    Http http;
    int calls = 0, fastCalls = 0;
    const Http::Handle slowOne = http.get(slow.url("/slow"), [&](const HttpResult&) { ++calls; });
    // A request cancelled from inside another's callback is dropped too. (The second one goes to
    // the slow handler so it cannot finish before the first one's callback runs.)
    Http::Handle second = 0;
    // The lambda holds second by reference and reads it only when poll() runs it, by which time
    // the assignment below has been made. The reply is too large and so a failure, but its
    // callback still runs once.
    const Http::Handle first = http.get(slow.url("/big"), [&](const HttpResult&) {
        ++fastCalls;
        EXPECT_TRUE(http.cancel(second));
    });
    second = http.get(slow.url("/slow"), [&](const HttpResult&) { ++calls; });
    EXPECT_NE(first, second);
    EXPECT_TRUE(http.cancel(slowOne));
    // Only a request still in flight can be cancelled, so a second try gives false, and so does 0,
    // which is no request's handle.
    EXPECT_FALSE(http.cancel(slowOne));
    EXPECT_FALSE(http.cancel(0));
    EXPECT_TRUE(pollUntil(http, [&] { return http.pending() == 0; }));
    // Keeps polling past the slow handler's 1.5 s, so that a late reply to a cancelled request
    // would show up in calls.
    const auto end = Clock::now() + std::chrono::milliseconds(1700);
    while (Clock::now() < end) http.poll();
    EXPECT_EQ(fastCalls, 1);
    EXPECT_EQ(calls, 0);
}

TEST(Http, NullBackendFailsEveryRequestClearly) {
    Http http = Http::null();
    int calls = 0;
    HttpResult last;
    http.get("http://127.0.0.1:1/", [&](const HttpResult& r) { ++calls, last = r; });
    http.post("https://example.invalid/", {{"a", "b"}}, [&](const HttpResult& r) { ++calls, last = r; });
    EXPECT_EQ(calls, 0); // never from inside the call that started it
    // Both failures were held back until now, so callers meet the same order of events as with a
    // real connection.
    http.poll();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(last.status, 0);
    EXPECT_NE(last.error.find("no network"), std::string::npos) << last.error;
}

TEST(Http, DestroyedWithRequestsInFlightCallsNothing) {
    SlowServer slow;
    // Declared outside the block so that it outlives the client and a callback made during
    // destruction would still be seen.
    bool called = false;
    {
        Http http;
        http.get(slow.url("/slow"), [&](const HttpResult&) { called = true; });
        http.poll();
    }
    EXPECT_FALSE(called);
}

// HTTPS with a self-signed certificate made here: refused until its file is trusted, and even then
// refused under a host name the certificate does not name.
TEST(HttpTls, SelfSignedServerNeedsItsCaFile) {
    TempDir dir;
    std::string out;
    // The certificate signs itself, so the same file later serves as the server's certificate and
    // as the CA file the client trusts.
    const int rc = makeSelfSignedCertificate(dir.file("key.pem"), dir.file("cert.pem"), out, dir.file("openssl.log"));
    ASSERT_EQ(rc, 0) << out;

    std::string error;
    auto store = hs::openStore("sqlite:" + dir.file("hs.db"), error);
    ASSERT_TRUE(store) << error;
    hs::ServerOptions o = RunningServer::quietOptions();
    o.certFile = dir.file("cert.pem");
    o.keyFile = dir.file("key.pem");
    RunningServer server(*store, o);
    const std::string url =
        "https://127.0.0.1:" + std::to_string(server.port()) + kBase + "getPlayerCount.php";
    const HttpForm form = {{"player_uid", "tls"}};

    // Has only its default trust, which does not include a certificate made a moment ago.
    Http untrusted;
    HttpResult r = await(untrusted, [&](auto cb) { return untrusted.post(url, form, cb); });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;

    Http trusted;
    trusted.setExtraCaFile(dir.file("cert.pem"));
    r = await(trusted, [&](auto cb) { return trusted.post(url, form, cb); });
    EXPECT_TRUE(r.ok()) << r.error;
    // The database is new and no score was submitted, so the count is 0; getting a body at all
    // shows that the TLS connection worked.
    EXPECT_EQ(r.body, "0");

    // A CA file that cannot be read must fail the request.
    Http missingCa;
    missingCa.setExtraCaFile(dir.file("no-such-ca.pem"));
    r = await(missingCa, [&](auto cb) { return missingCa.post(url, form, cb); });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());

    // Same server and same trusting client, only under another host name: trusting the file must
    // not switch off the check of the name.
    const std::string wrongName = "https://localhost:" + std::to_string(server.port()) + "/healthz";
    r = await(trusted, [&](auto cb) { return trusted.get(wrongName, cb); });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

} // namespace
