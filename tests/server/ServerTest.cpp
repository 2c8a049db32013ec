// The real server on a loopback port, spoken to over HTTP the way the game speaks to it.
#include "HsServer.h"
#include "StoreFixture.h"
#include "support/RunningServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <httplib.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace tp::hs;
using namespace tp::testing;

namespace {

// The endpoint names below are appended directly to this, so the closing slash has to stay.
const std::string kBase = "/games/thumpalong/hs/";

// Builds the form for one submission. Without a separate recent score it repeats the best one, as
// when the run just played set the record; the server refuses a recent score above the best.
httplib::Params gameForm(const std::string& uid, const std::string& score, const std::string& name,
                         const std::string& recent = "") {
    return {{"player_uid", uid},
            {"score", score},
            {"recent_score", recent.empty() ? score : recent},
            {"player_display_name", name},
            {"language", "English"},
            {"platform", "Linux"},
            {"build", "0.1.0"}};
}

// Runs its tests against the store named by the parameter, behind a server of its own. The fixture
// opens the store, the server holds a reference to it, and the helpers speak to the server over
// HTTP.
class ServerOverStore : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        store = fixture.openFresh();
        ASSERT_TRUE(store);
        server = std::make_unique<RunningServer>(*store);
    }
    // The server refers to the store, so it is stopped before the store goes away.
    void TearDown() override { server.reset(); }
    // Returns the reply body, or an empty string when no reply came. The checks are EXPECT because
    // the ASSERT macros cannot be used in a function that returns a value. The error header is
    // printed, since it says why a request was refused.
    std::string post(const std::string& endpoint, const httplib::Params& form, int expectStatus = 200) {
        auto cli = server->client();
        auto res = cli.Post((kBase + endpoint).c_str(), form);
        EXPECT_TRUE(res) << endpoint;
        if (!res) return {};
        EXPECT_EQ(res->status, expectStatus) << endpoint << " " << res->get_header_value("X-Hs-Error");
        return res->body;
    }
    std::string table() {
        auto cli = server->client();
        auto res = cli.Get((kBase + "getHighScores.php").c_str());
        EXPECT_TRUE(res && res->status == 200);
        return res ? res->body : std::string();
    }

    StoreFixture fixture{GetParam()};
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<RunningServer> server;
};

TEST_P(ServerOverStore, GameRoundTrip) {
    EXPECT_EQ(table(), "");
    // A player the store does not know has rank 0, so ranks of real players start at 1.
    EXPECT_EQ(post("getRank.php", {{"player_uid", "me"}}), "0");
    EXPECT_EQ(post("getPlayerCount.php", {{"player_uid", "me"}}), "0");

    post("submitHighScore.php", gameForm("me", "1200", "Player_123456", "1200"));
    // The recent score may have a fraction, as here; the best score may not, and is refused with
    // 400 in the table of bad requests below.
    post("submitHighScore.php", gameForm("you", "5000", "Zoe", "4999.5"));
    post("submitHighScore.php", gameForm("me", "800", "Renamed", "800")); // a name change sends the old best
    // Rows are name, colon, score and semicolon, best first. The third submission changed the name
    // but left the better 1200 standing, and it added no second row.
    EXPECT_EQ(table(), "Zoe:5000;Renamed:1200;");
    EXPECT_EQ(post("getRank.php", {{"player_uid", "me"}}), "2");
    EXPECT_EQ(post("getRank.php", {{"player_uid", "you"}}), "1");
    EXPECT_EQ(post("getPlayerCount.php", {{"player_uid", "me"}}), "2");

    auto cli = server->client();
    auto health = cli.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

// The table reply must stay parseable whatever a client sends as its name.
TEST_P(ServerOverStore, HostileNameIsStoredCleaned) {
    std::string name = "Evil:99999;\nInjected:1;";
    while (name.size() < 10 * 1024) name += "spam:;\r\n";
    post("submitHighScore.php", gameForm("evil", "10", name));
    post("submitHighScore.php", gameForm("good", "5", "Good"));
    const std::string body = table();
    // Colons and semicolons are dropped because they separate the table's fields and rows, a line
    // break becomes one space, and the name is cut at 32 characters, which here falls inside the
    // third "spam".
    EXPECT_EQ(body, "Evil99999 Injected1spam spam spa:10;Good:5;");
}

// Invisible characters are dropped from names sent now, and from names stored before that rule.
TEST_P(ServerOverStore, InvisibleCharactersNeverReachTheTable) {
    post("submitHighScore.php", gameForm("copy", "30", "An\xE2\x80\x8Bna"));
    // Nothing visible is left of this name, so the table shows it as Player.
    post("submitHighScore.php", gameForm("blank", "20", "\xE2\x80\x8B\xE3\x85\xA4\xF3\xA0\x80\x81"));
    // The literal is split before the d because a hex escape takes in all hex digits that follow,
    // and d is one of them.
    Submission old = sub("old", 10, "Ol\xE2\x81\xA0" "d");
    // Goes straight to the store, past the cleaning done on submission, so the table has to clean
    // names when it is read as well.
    ASSERT_TRUE(store->submit(old)); // as an earlier server stored it
    EXPECT_EQ(table(), "Anna:30;Player:20;Old:10;");
}

TEST_P(ServerOverStore, MalformedAndOversizedRequestsAreRefused) {
    // The status tells the kinds of fault apart: 400 for a form or field that cannot be read, 413
    // for too large a body, 415 for another content type and 422 for a well-formed score that
    // breaks a rule. The limit case sends 2147483648, one more than a signed 32-bit number holds.
    const struct {
        const char* what;
        std::string endpoint, body, contentType;
        int status;
    } rows[] = {
        {"no uid", "submitHighScore.php", "score=5", "application/x-www-form-urlencoded", 400},
        {"uid with a colon", "submitHighScore.php", "player_uid=a%3Ab&score=5",
         "application/x-www-form-urlencoded", 400},
        {"negative score", "submitHighScore.php", "player_uid=a&score=-5",
         "application/x-www-form-urlencoded", 400},
        {"fractional score", "submitHighScore.php", "player_uid=a&score=5.5",
         "application/x-www-form-urlencoded", 400},
        {"no score", "submitHighScore.php", "player_uid=a", "application/x-www-form-urlencoded", 400},
        {"score above the limit", "submitHighScore.php", "player_uid=a&score=2147483648",
         "application/x-www-form-urlencoded", 422},
        {"run beats the sent best", "submitHighScore.php", "player_uid=a&score=10&recent_score=5000",
         "application/x-www-form-urlencoded", 422},
        {"broken escape", "submitHighScore.php", "player_uid=a&score=5&player_display_name=%G1",
         "application/x-www-form-urlencoded", 400},
        {"repeated field", "submitHighScore.php", "player_uid=a&score=5&score=6",
         "application/x-www-form-urlencoded", 400},
        {"not a form", "submitHighScore.php", "{\"player_uid\":\"a\"}", "application/json", 415},
        {"multipart form", "submitHighScore.php",
         "--XX\r\nContent-Disposition: form-data; name=\"player_uid\"\r\n\r\na\r\n--XX--\r\n",
         "multipart/form-data; boundary=XX", 415},
        {"multipart rank", "getRank.php", "--XX\r\n\r\n--XX--\r\n", "multipart/form-data; boundary=XX", 415},
        {"oversized form", "submitHighScore.php",
         "player_uid=a&score=5&player_display_name=" + std::string(100000, 'x'),
         "application/x-www-form-urlencoded", 413},
        {"rank without uid", "getRank.php", "", "application/x-www-form-urlencoded", 400},
        {"rank with bad uid", "getRank.php", "player_uid=%0A", "application/x-www-form-urlencoded", 400},
    };
    auto cli = server->client();
    for (const auto& r : rows) {
        // Sends the body as written. The form overload would encode it again, and the broken
        // escape and the repeated field would not reach the server as they stand here.
        auto res = cli.Post((kBase + r.endpoint).c_str(), r.body, r.contentType.c_str());
        ASSERT_TRUE(res) << r.what;
        EXPECT_EQ(res->status, r.status) << r.what;
        EXPECT_FALSE(res->get_header_value("X-Hs-Error").empty()) << r.what;
        // The HTTP library can put an exception's text in this header; a refusal must not show
        // such internals to a client.
        EXPECT_FALSE(res->has_header("EXCEPTION_WHAT")) << r.what;
        // Error replies of the read endpoints never carry a body the game could show.
        if (r.endpoint != "submitHighScore.php") {
            EXPECT_EQ(res->body, "") << r.what;
        }
    }
    auto wrong = cli.Get((kBase + "getRank.php").c_str());
    ASSERT_TRUE(wrong);
    // The endpoint exists but takes POST, so the answer is a wrong method and not a missing page.
    EXPECT_EQ(wrong->status, 405);
    // The player count goes over the whole store, so 0 shows that no refused submission left a row
    // behind.
    EXPECT_EQ(post("getPlayerCount.php", {}), "0"); // nothing above was stored
}

TEST_P(ServerOverStore, ConcurrentSubmissionsOverHttpLoseNothing) {
    constexpr int kThreads = 12, kPlayers = 150, kRounds = 2; // 3600 requests
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto cli = server->client();
            cli.set_keep_alive(true);
            for (int round = 0; round < kRounds; ++round) {
                for (int p = 0; p < kPlayers; ++p) {
                    const std::string uid = "c" + std::to_string(t) + "-" + std::to_string(p);
                    // The second round beats the first by t + 1 for each player, so both rounds
                    // write to every row. It also makes the top score unique: thread 11 ends on
                    // 459 and thread 10 on 458.
                    const int score = round == 0 ? p * 3 : p * 3 + t + 1;
                    auto res = cli.Post((kBase + "submitHighScore.php").c_str(),
                                        gameForm(uid, std::to_string(score), "P" + uid));
                    // Refusals are counted in an atomic and checked once after the join, so the
                    // threads share nothing else that they write to.
                    if (!res || res->status != 200) ++refused;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(refused.load(), 0);
    // Each uid is sent twice but counts once: 12 threads with 150 players make 1800.
    EXPECT_EQ(post("getPlayerCount.php", {{"player_uid", "x"}}), std::to_string(kThreads * kPlayers));
    // The best of all: thread 11's last player, p * 3 + 12.
    EXPECT_EQ(table().substr(0, table().find(';')), "Pc11-149:" + std::to_string(149 * 3 + 12));
    EXPECT_EQ(post("getRank.php", {{"player_uid", "c11-149"}}), "1");
}

// Runs each test above once per store and names the run after it, so a failure shows which store
// it belongs to. The names must stay plain words, as they become part of the test name.
INSTANTIATE_TEST_SUITE_P(Stores, ServerOverStore, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

TEST(Server, RateLimitAnswers429ButHealthStaysUp) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    ServerOptions o = RunningServer::quietOptions();
    // At this rate a new request is earned after 100 s, so the burst of 3 is all the test can
    // spend and the fourth request is over the limit.
    o.ratePerSecond = 0.01;
    o.rateBurst = 3;
    RunningServer server(*store, o);
    auto cli = server.client();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cli.Post((kBase + "getPlayerCount.php").c_str(), "", "")->status, 200);
    auto limited = cli.Post((kBase + "getPlayerCount.php").c_str(), "", "");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->body, "");
    // The health check is not counted against the limit, so a busy address does not make the
    // server look down.
    EXPECT_EQ(cli.Get("/healthz")->status, 200);
}

TEST(Server, TopCountSettingLimitsTheTable) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    // Scores 0 to 14 for 15 players. The limit of 50 is above that number, so the table then has
    // 15 rows and no filling.
    for (int i = 0; i < 15; ++i) store->submit(sub("p" + std::to_string(i), i));
    ServerOptions o = RunningServer::quietOptions();
    for (const auto& [top, rows] : std::map<int, int>{{10, 10}, {3, 3}, {50, 15}}) {
        o.topCount = top;
        // Each limit gets a new server on the same store, which also means that no table
        // remembered under the last limit can answer.
        RunningServer server(*store, o);
        const std::string body = server.client().Get((kBase + "getHighScores.php").c_str())->body;
        EXPECT_EQ(std::count(body.begin(), body.end(), ';'), rows) << top;
    }
}

// The table reply is reused until a submission here could change it; a change made by another
// server sharing the store shows once the cache time is over.
TEST(Server, TableCacheFollowsSubmissionsThatCanChangeIt) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    for (int i = 1; i <= 10; ++i) store->submit(sub("p" + std::to_string(i), i * 100));
    ServerOptions o = RunningServer::quietOptions();
    // A minute is far longer than the test takes, so a table that changes below was dropped
    // because of a submission and not because of its age.
    o.tableCacheMs = 60000;
    RunningServer server(*store, o);
    auto cli = server.client();
    const auto table = [&] { return cli.Get((kBase + "getHighScores.php").c_str())->body; };
    const std::string before = table();
    ASSERT_EQ(before.substr(0, 9), "Np10:1000");

    // Written past the server, which therefore cannot know of it; the next reply has to be the
    // remembered one.
    store->submit(sub("elsewhere", 5000)); // another server's submission
    EXPECT_EQ(table(), before);
    auto low = cli.Post((kBase + "submitHighScore.php").c_str(), gameForm("low", "50", "Low"));
    ASSERT_TRUE(low && low->status == 200);
    EXPECT_EQ(table(), before); // below the lowest row: the table cannot have changed
    // The score is the one p1 already has, but p1 holds the lowest row at 100 and the new name
    // could change that row. So the table is read again, and the score from elsewhere appears with
    // it.
    auto high = cli.Post((kBase + "submitHighScore.php").c_str(), gameForm("p1", "100", "Renamed"));
    ASSERT_TRUE(high && high->status == 200);
    const std::string after = table();
    EXPECT_EQ(after.substr(0, 15), "Nelsewhere:5000");
    // Still ten rows: the newcomer at 5000 pushes p1 out, and p2 with 200 is now the last.
    EXPECT_EQ(std::count(after.begin(), after.end(), ';'), 10);

    o.tableCacheMs = 0;
    RunningServer uncached(*store, o);
    store->submit(sub("newest", 9000));
    EXPECT_EQ(uncached.client().Get((kBase + "getHighScores.php").c_str())->body.substr(0, 12),
              "Nnewest:9000");
}

// Each step adds one option, so that binding fails for the next reason: an open address without
// TLS, a certificate without its key, then a pair of files that cannot be loaded. It uses HsServer
// directly because binding is what is expected to fail.
TEST(Server, PlainHttpOnlyOnLoopback) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    ServerOptions o = RunningServer::quietOptions();
    o.host = "0.0.0.0";
    HsServer server(*store, o);
    std::string error;
    EXPECT_FALSE(server.bind(error));
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;
    o.certFile = "/nonexistent.pem";
    HsServer halfTls(*store, o);
    EXPECT_FALSE(halfTls.bind(error));
    EXPECT_NE(error.find("--key"), std::string::npos) << error;
    o.keyFile = "/nonexistent-key.pem";
    HsServer badTls(*store, o);
    EXPECT_FALSE(badTls.bind(error));
    EXPECT_NE(error.find("cannot load certificate"), std::string::npos) << error;
}

// Requests no client library would send, written byte by byte: the answer is a clear 4xx, and at
// once where the headers already show the fault.
TEST(Server, BrokenRequestFramingIsRefusedWithTheRightStatus) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    RunningServer server(*store);
    // Ends after a complete header line but without the blank line, so each case can add its own
    // length and close the headers itself.
    const std::string path = std::string("POST ") + kBase + "getRank.php HTTP/1.1\r\nHost: x\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n";
    const struct {
        const char* what;
        std::string request;
        int waitSeconds; // a stalled body is answered 408 at the 5 s request deadline
        // The status is compared as the first 12 characters of the reply, which is exactly
        // "HTTP/1.1 " and three digits.
        int status;
    } cases[] = {
        {"negative length", path + "Content-Length: -1\r\n\r\n", 2, 400},
        {"length not a number", path + "Content-Length: abc\r\n\r\n", 2, 400},
        {"body shorter than its length", path + "Content-Length: 100\r\n\r\nplayer_uid=a", 8, 408},
        {"well formed", path + "Content-Length: 12\r\n\r\nplayer_uid=a", 2, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(server.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // The wait is part of the test. Two seconds is well short of the request deadline, so a
        // bad length has to be refused from the headers alone; the short body gets 8 s because its
        // answer comes when the deadline has passed.
        timeval wait{c.waitSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // With MSG_NOSIGNAL, writing to a connection the server has closed returns an error
        // instead of ending the test program with SIGPIPE.
        ASSERT_EQ(::send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL), ssize_t(c.request.size()));
        char buf[512];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        ::close(fd);
        // A timeout gives -1 and a closed connection 0, so this check must come before buf is
        // read.
        ASSERT_GT(n, 12) << "no answer";
        EXPECT_EQ(std::string(buf, 12), "HTTP/1.1 " + std::to_string(c.status));
        EXPECT_EQ(std::string(buf, size_t(n)).find("EXCEPTION"), std::string::npos);
    }
}

// A client that asks before sending its body is told to go on at once; HEAD gets the length only.
TEST(Server, ExpectContinueAndHeadAreAnswered) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    RunningServer server(*store);
    // Uses a plain socket so that the test sees the interim reply itself and decides when the body
    // goes out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(server.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    timeval wait{0, 500000}; // well under the second a client waits before sending anyway
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const std::string head = "POST " + kBase + "getRank.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 12\r\n\r\n";
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), ssize_t(head.size()));
    char buf[512];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    ASSERT_GT(n, 0) << "no 100 Continue";
    // The body has not been sent yet, so this can only be the interim reply; the final one cannot
    // be mixed into the same read.
    EXPECT_EQ(std::string(buf, 12), "HTTP/1.1 100");
    // Twelve bytes, as announced in Content-Length. One fewer and the server would go on waiting
    // for the rest.
    ASSERT_EQ(::send(fd, "player_uid=a", 12, MSG_NOSIGNAL), 12);
    n = ::recv(fd, buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buf, 12), "HTTP/1.1 200");
    ::close(fd);

    auto res = server.client().Head("/healthz");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // HEAD reports the length that a GET would have, 3 bytes here, while the body itself stays
    // empty.
    EXPECT_EQ(res->get_header_value("Content-Length"), "3");
    EXPECT_EQ(res->body, "");
}

// --- slow, idle and greedy clients ---

// A raw loopback connection that sends what it is told, when it is told.
class RawClient {
  public:
    // A failed connection is kept in a flag and not reported here, because a constructor cannot
    // return a result; callers ask connected() where it matters.
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // Each object owns its socket and closes it here, so the tests keep lists of them by pointer
    // and do not copy them. Dropping one from a list hangs up on the server.
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    // A partial send counts as failure too, since the server would then have seen something other
    // than the text the test meant.
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // What arrives within `ms`: the bytes read, empty when the server closed or said nothing.
    std::string receive(int ms) {
        // Splits the time into seconds and microseconds: 1500 ms becomes 1 s and 500000. Pass more
        // than 0, because a zero timeout means waiting without end.
        timeval wait{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buf[512];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
    }
    // True once the server has closed its end (a read returns end of stream).
    bool closedByServer(int ms) {
        timeval wait{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char c;
        // Reads one byte, so data still on its way makes this false and loses that byte; a timeout
        // gives false as well. Call it when no reply is expected.
        return ::recv(fd_, &c, 1, 0) == 0;
    }

  private:
    int fd_;
    bool connected_ = false;
};

// Slow clients used to hold a worker each and starve everyone once there were more of them than
// workers; now they only hold a socket, and a normal player is answered while they dawdle.
TEST(Server, SlowClientsDoNotStarveOthers) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    ServerOptions o = RunningServer::quietOptions();
    // Two workers against 150 slow connections: if each connection held a worker, the third would
    // already block everyone else.
    o.threads = 2;
    RunningServer server(*store, o);
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 150; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
        // There is no blank line, so the headers stay open and the server has a request it cannot
        // answer yet.
        slow.back()->send("POST " + kBase + "getRank.php HTTP/1.1\r\nHost: x\r\n");
    }
    auto cli = server.client();
    // Short limits turn starvation into a failed request, where the test would otherwise hang
    // until the slow clients are cut off.
    cli.set_read_timeout(2, 0);
    cli.set_connection_timeout(2, 0);
    for (int i = 0; i < 5; ++i) {
        auto res = cli.Post((kBase + "getPlayerCount.php").c_str(), "", "");
        ASSERT_TRUE(res) << "no answer with slow clients connected";
        EXPECT_EQ(res->status, 200);
        // Keeps the slow requests alive between the normal ones. The result is not looked at,
        // because the server may by then have closed some of them.
        for (auto& c : slow) c->send("X-Slow: 1\r\n");
    }
}

// The request deadline runs from a request's first byte to its last: a header line now and then
// no longer keeps a connection open for ever.
TEST(Server, ATricklingRequestIsCutOffAtTheDeadline) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    ServerOptions o = RunningServer::quietOptions();
    // Far below the 4 s the loop can last, so the cut falls in the middle of the trickle.
    o.requestTimeoutMs = 600;
    RunningServer server(*store, o);
    RawClient c(server.port());
    ASSERT_TRUE(c.send("POST " + kBase + "getRank.php HTTP/1.1\r\n"));
    bool closed = false;
    for (int i = 0; i < 20 && !closed; ++i) { // up to 4 s of a line every 200 ms
        // Each line would restart a timer that measured silence, so a deadline counted from the
        // first byte is what can end this.
        c.send("X-Trickle: " + std::to_string(i) + "\r\n");
        // Waits up to 200 ms for the close and so sets the pace of the loop too.
        closed = c.closedByServer(200);
    }
    EXPECT_TRUE(closed);
}

TEST(Server, ConnectionsPerAddressAreLimited) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    ServerOptions o = RunningServer::quietOptions();
    o.maxConnectionsPerClient = 3;
    RunningServer server(*store, o);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawClient>(server.port()));
    // The connection may well succeed at first, since the system accepts it before the server
    // counts it. What the test looks for is that the server then closes it.
    RawClient extra(server.port());
    EXPECT_TRUE(extra.closedByServer(2000)) << "a fourth connection from one address was kept";
    // The held ones still work, and a place freed is a place to use.
    const std::string ask = "POST " + kBase + "getPlayerCount.php HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";
    // Also shows that turning the fourth away did not cost one of the first three its place.
    ASSERT_TRUE(held[0]->send(ask));
    EXPECT_EQ(held[0]->receive(2000).substr(0, 12), "HTTP/1.1 200");
    // Destroying the client closes its socket, and the pause after it gives the server time to
    // notice and free the place.
    held.pop_back();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawClient again(server.port());
    ASSERT_TRUE(again.send(ask));
    EXPECT_EQ(again.receive(2000).substr(0, 12), "HTTP/1.1 200");
}

// Stopping does not wait for idle or half-sent requests: they are closed at once.
TEST(Server, StopClosesIdleAndSlowConnectionsAtOnce) {
    StoreFixture fixture("sqlite");
    auto store = fixture.openFresh();
    ServerOptions o = RunningServer::quietOptions();
    // A minute, well above the 20 s allowed below, so that a passing test cannot be the deadline
    // closing the clients.
    o.requestTimeoutMs = 60000;
    auto server = std::make_unique<RunningServer>(*store, o);
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < 40; ++i) {
        open.push_back(std::make_unique<RawClient>(server->port()));
        // Half of the connections stay silent and half send an unfinished request, as the server
        // may keep the two in different states.
        if (i % 2) open.back()->send("POST " + kBase + "getRank.php HTTP/1.1\r\nHost: x\r\n");
    }
    // Lets the server accept the connections and read what was sent; otherwise the stop could come
    // before there was anything to close.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    server.reset(); // stop() and the join of run()
    // Not a speed figure (that is the load script's): waiting for the clients would take the
    // whole minute of their request deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The client ends are still open here, so an end of stream shows that the server closed each
    // connection itself.
    for (auto& c : open) EXPECT_TRUE(c->closedByServer(500));
}

// The HTTP layer on its own: a handler may answer at once, later from another thread, or never
// (a dropped answer, or an exception) and the client always gets a reply on a connection that
// stays usable; stop() lets an answer still due reach its client before run() returns.
TEST(HttpLayer, AnswersGivenLaterOrDroppedStillReachTheClient) {
    // Guards the list of threads below, to which handlers on either of the two workers may add.
    std::mutex mutex;
    std::vector<std::thread> later;
    std::atomic<bool> slowArrived{false};
    HttpOptions options;
    options.threads = 2;
    HttpService http(
        options,
        [&](const HttpRequest& req, HttpReply reply) {
            const std::string path(req.path());
            const auto answerAfter = [&](int ms, std::string body) {
                std::lock_guard lock(mutex);
                // The thread takes its own copy of the reply, so the request can still be answered
                // after the handler has returned.
                later.emplace_back([reply, ms, body] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    HttpResponse res;
                    res.body = body;
                    reply.send(res);
                    reply.send(HttpResponse{}); // a second answer is ignored
                });
            };
            if (path == "/now") {
                HttpResponse res;
                res.body = "now";
                reply.send(res);
            } else if (path == "/later") {
                answerAfter(20, "later");
            } else if (path == "/slow") {
                // Set when the request is in the handler, so the test can stop the service at a
                // moment when an answer is surely still due.
                slowArrived = true;
                answerAfter(300, "slow");
            } else if (path == "/throw") {
                throw std::runtime_error("handler fault");
            } // "/drop": the reply goes out of scope unsent
        },
        [](int status, std::string_view reason, std::string_view, HttpResponse& res) {
            // Fills in the replies the service makes itself. The reason becomes the body, which is
            // how the dropped and the throwing cases come to show "internal error".
            res.status = status;
            res.body = std::string(reason);
        },
        nullptr);
    std::string error;
    int code = 0;
    ASSERT_TRUE(http.bind(error, code)) << error;
    // run() keeps its thread until stop() is called, so it needs one of its own while the test
    // acts as the client.
    std::thread loop([&] { http.run(); });
    httplib::Client cli("127.0.0.1", http.port());
    cli.set_keep_alive(true);
    cli.set_read_timeout(5, 0);
    // Ends with a plain request after the two faulty ones, and the list is gone through twice, so
    // a connection left unusable by a fault would show in the next case.
    const std::vector<std::tuple<const char*, int, const char*>> cases = {
        {"/now", 200, "now"},
        {"/later", 200, "later"},
        {"/drop", 500, "internal error"},
        {"/throw", 500, "internal error"},
        {"/now", 200, "now"},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& [path, status, body] : cases) {
            auto res = cli.Get(path);
            ASSERT_TRUE(res) << path;
            EXPECT_EQ(res->status, status) << path;
            EXPECT_EQ(res->body, body) << path;
        }
    }
    auto slow = std::async(std::launch::async, [&] {
        httplib::Client c("127.0.0.1", http.port());
        c.set_read_timeout(5, 0);
        return c.Get("/slow");
    });
    while (!slowArrived) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Called while the 300 ms answer is pending. The join after it returns when run() has
    // finished, and by then that answer must have been sent.
    http.stop();
    loop.join();
    auto res = slow.get();
    ASSERT_TRUE(res) << "an answer due when the service stopped was lost";
    EXPECT_EQ(res->body, "slow");
    std::lock_guard lock(mutex);
    // These threads hold replies of the service, so they are joined before the service and the
    // other locals are destroyed.
    for (auto& t : later) t.join();
}

// Two servers on one port would split the players between two stores: the second must not start.
TEST(Server, ASecondServerOnAPortInUseFails) {
    StoreFixture fa("sqlite"), fb("sqlite");
    auto a = fa.openFresh();
    auto b = fb.openFresh();
    ServerOptions o = RunningServer::quietOptions();
    // Port 0 lets the system choose a free one; port() then gives the real number, which the
    // second server is told to use.
    o.port = 0;
    HsServer first(*a, o);
    std::string error;
    ASSERT_TRUE(first.bind(error)) << error;
    o.port = first.port();
    HsServer second(*b, o);
    // The first server is bound but not running, so holding the port is enough for the second to
    // be refused.
    EXPECT_FALSE(second.bind(error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(o.port) +
                         ": the port is in use (is another server running on it?)");
}

// --- the executable itself ---

class ServerProcess {
  public:
    explicit ServerProcess(const TempDir& dir) : dir_(dir) {}
    bool start(const std::string& db) {
        port_ = freePort();
        const bool ok = proc_.start({TP_HS_EXE, "--listen", "127.0.0.1:" + std::to_string(port_), "--store",
                                     "sqlite:" + db, "--rate", "0", "--no-access-log"},
                                    dir_.file("server.log"));
        // Asks for health up to 300 times with 10 ms between, about 3 s when connections are
        // refused at once, because a started process is not yet listening. If the process ends
        // early the loop gives up without waiting out the rest.
        for (int i = 0; ok && i < 300; ++i) {
            httplib::Client c("127.0.0.1", port_);
            if (auto r = c.Get("/healthz"); r && r->status == 200) return true;
            if (!proc_.running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    int port() const { return port_; }
    ChildProcess& proc() { return proc_; }

  private:
    const TempDir& dir_;
    ChildProcess proc_;
    int port_ = 0;
};

TEST(ServerExecutable, HelpListsEveryFlagAndVersionPrints) {
    TempDir dir;
    std::string out;
    ASSERT_EQ(runProgram({TP_HS_EXE, "--help"}, out, dir.file("help.txt")), 0);
    for (const char* flag :
         {"--listen", "--store", "--cert", "--key", "--top", "--max-score", "--max-body", "--rate", "--burst",
          "--client-ip-header", "--threads", "--no-access-log", "--remove-player", "--help", "--version"})
        EXPECT_NE(out.find(flag), std::string::npos) << flag;
    ASSERT_EQ(runProgram({TP_HS_EXE, "--version"}, out, dir.file("version.txt")), 0);
    // Checks the start of the output and leaves the version number free to change.
    EXPECT_EQ(out.rfind("thumpalong-hs ", 0), 0u) << out;
    // Each of these must end with a failure code and not start a server: an unknown flag, a
    // password file that does not exist, and a port above 65535.
    EXPECT_NE(runProgram({TP_HS_EXE, "--bogus"}, out, dir.file("bogus.txt")), 0);
    EXPECT_NE(runProgram({TP_HS_EXE, "--redis-password-file", dir.file("none")}, out, dir.file("pw.txt")), 0);
    EXPECT_NE(runProgram({TP_HS_EXE, "--listen", "127.0.0.1:99999"}, out, dir.file("port.txt")), 0);
}

TEST(ServerExecutable, RemovePlayerTakesAForgedScoreOff) {
    TempDir dir;
    const std::string url = "sqlite:" + dir.file("hs.db");
    {
        // The inner block closes this store before the executable opens the same database file.
        std::string error;
        auto store = openStore(url, error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->submit(sub("forged", 2000000000)));
        ASSERT_TRUE(store->submit(sub("honest", 1234)));
    }
    std::string out;
    ASSERT_EQ(runProgram({TP_HS_EXE, "--store", url, "--remove-player", "forged"}, out, dir.file("rm.txt")),
              0)
        << out;
    // A uid with a space is not valid, so the command must fail and not report a removal that did
    // nothing.
    EXPECT_NE(runProgram({TP_HS_EXE, "--store", url, "--remove-player", "bad uid"}, out, dir.file("bad.txt")),
              0);
    std::string error;
    auto store = openStore(url, error);
    ASSERT_TRUE(store) << error;
    // Rank 0 means the player is gone from the store, and the honest player moves up from second
    // to first.
    EXPECT_EQ(store->rank("forged"), 0);
    EXPECT_EQ(store->rank("honest"), 1);
}

// Submissions stream in while the server is stopped (cleanly, or killed outright); after a
// restart on the same file every submission that was answered 200 is there with its score.
TEST(ServerExecutable, RestartKeepsEveryAcknowledgedSubmission) {
    for (const int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGKILL");
        TempDir dir;
        const std::string db = dir.file("hs.db");
        ServerProcess first(dir);
        ASSERT_TRUE(first.start(db));
        std::mutex mutex;
        // Holds the submissions that were answered 200, written by all senders under the mutex.
        // These are the ones the server has promised to keep.
        std::map<std::string, int> acked;
        std::atomic<bool> go{true};
        std::vector<std::thread> senders;
        for (int t = 0; t < 8; ++t) {
            senders.emplace_back([&, t] {
                httplib::Client cli("127.0.0.1", first.port());
                cli.set_keep_alive(true);
                cli.set_tcp_nodelay(true);
                // The limit ends a sender that never sees the server go; normally the flag or a
                // lost connection ends it long before.
                for (int i = 0; go && i < 5000; ++i) {
                    const std::string uid = "r" + std::to_string(t) + "-" + std::to_string(i);
                    auto res = cli.Post((kBase + "submitHighScore.php").c_str(),
                                        gameForm(uid, std::to_string(i), uid));
                    // Without a reply nobody knows whether the submission was stored, so it is not
                    // recorded and not expected later.
                    if (!res) break;
                    if (res->status == 200) {
                        std::lock_guard lock(mutex);
                        acked[uid] = i;
                    }
                }
            });
        }
        while (true) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(mutex);
            // Waits for 400 acknowledged submissions so that there is something to lose, and stops
            // the server while the senders are still busy.
            if (acked.size() >= 400) break;
        }
        const int status = first.proc().stop(sig);
        go = false;
        // After this join no thread writes to the map any more, which is why it is read below
        // without the lock.
        for (auto& th : senders) th.join();
        if (sig == SIGTERM) {
            // Just the polite signal allows the server to exit by itself with code 0; a killed
            // process has no exit code to check.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }

        std::string error;
        auto store = openStore("sqlite:" + db, error);
        ASSERT_TRUE(store) << error;
        // At least, not exactly: a submission can be stored and the server stopped before its
        // answer gets out.
        EXPECT_GE(store->playerCount().value_or(0), static_cast<std::int64_t>(acked.size()));
        int missing = 0;
        // Adds 1 for each acknowledged uid whose rank is 0 or cannot be read, so one lost row is
        // enough to fail.
        for (const auto& [uid, score] : acked) missing += store->rank(uid).value_or(0) == 0;
        EXPECT_EQ(missing, 0) << "of " << acked.size();
        // Closes the test's own hold on the file before the second server opens it.
        store.reset();

        ServerProcess second(dir);
        ASSERT_TRUE(second.start(db));
        httplib::Client cli("127.0.0.1", second.port());
        auto count = cli.Post((kBase + "getPlayerCount.php").c_str(), "player_uid=x",
                              "application/x-www-form-urlencoded");
        ASSERT_TRUE(count);
        EXPECT_GE(std::stoll(count->body), static_cast<long long>(acked.size()));
    }
}

} // namespace
