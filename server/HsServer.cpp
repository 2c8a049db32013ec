#include "HsServer.h"

#include "FormParser.h"

#include <arpa/inet.h>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sched.h>

namespace tp::hs {
namespace {

constexpr std::string_view kBase = "/games/thumpalong/hs/";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr int kNoticesPerSecond = 20;

bool isLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr a{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

// Error replies carry the reason in a header and, for the submission (whose body the game
// ignores), in the body too. The three read endpoints answer errors with an empty body so the
// game never shows an error text as a table row, a rank or a player count.
void fail(HttpResponse& res, int status, std::string_view reason, bool withBody) {
    res.status = status;
    res.setHeader("X-Hs-Error", std::string(reason));
    res.contentType = kText;
    res.body = withBody ? std::string(reason) + "\n" : std::string();
}

void ok(HttpResponse& res, std::string body) {
    res.status = 200;
    res.contentType = kText;
    res.body = std::move(body);
}

int coresToRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 2;
    return std::max(1, CPU_COUNT(&set));
}

// A read's answer: its body, or 503 (with an empty body) when the store failed.
template <class Answer> void answerOr503(const Answer& answer, std::optional<std::string> body) {
    HttpResponse r;
    if (body)
        ok(r, std::move(*body));
    else
        fail(r, 503, "store unavailable", false);
    answer(std::move(r));
}

bool isSubmission(std::string_view path) { return path.ends_with("submitHighScore.php"); }

std::string field(const Form& form, std::string_view name) {
    const auto v = form.get(name);
    return v ? std::string(*v) : std::string();
}

} // namespace

std::string printable(std::string_view text, std::size_t cap) {
    std::string out;
    for (char c : text.substr(0, cap)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '\\' || c == '"') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    if (text.size() > cap) out += "...";
    return out;
}

void logLine(const std::string& text) {
    static std::mutex mutex;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s %s\n", stamp, text.c_str());
}

// A reply on its way, with the access-log line it writes when it is sent. Copies share the reply.
class HsServer::Answer {
  public:
    Answer(HttpReply reply, std::string logAs) : reply_(std::move(reply)), logAs_(std::move(logAs)) {}
    void operator()(HttpResponse res) const {
        if (!logAs_.empty())
            logLine(logAs_ + " " + std::to_string(res.status) + " " + std::to_string(res.body.size()));
        reply_.send(std::move(res));
    }

  private:
    HttpReply reply_;
    std::string logAs_;
};

HsServer::HsServer(ScoreStore& store, ServerOptions options)
    : store_(store), opts_(std::move(options)), limiter_(opts_.ratePerSecond, opts_.rateBurst),
      writers_(static_cast<std::size_t>(std::max(1, opts_.writerThreads))) {}

// Submissions still being stored are answered before the server goes.
HsServer::~HsServer() { writers_.join(); }

bool HsServer::bind(std::string& error) {
    const bool tls = !opts_.certFile.empty() || !opts_.keyFile.empty();
    if (tls && (opts_.certFile.empty() || opts_.keyFile.empty())) {
        error = "HTTPS needs both --cert and --key";
        return false;
    }
    if (!tls && !isLoopback(opts_.host)) {
        error = "plain HTTP is served on loopback only; give --cert and --key to listen on " + opts_.host;
        return false;
    }
    HttpOptions h;
    h.host = opts_.host;
    h.port = opts_.port;
    h.certFile = opts_.certFile;
    h.keyFile = opts_.keyFile;
    h.threads = opts_.threads > 0 ? opts_.threads : coresToRunOn();
    h.maxBodyBytes = opts_.maxBodyBytes;
    h.requestMs = opts_.requestTimeoutMs;
    h.maxConnectionsPerClient = opts_.maxConnectionsPerClient;
    http_ = std::make_unique<HttpService>(
        h, [this](const HttpRequest& req, HttpReply reply) { handle(req, std::move(reply)); },
        [this](int status, std::string_view reason, std::string_view path, HttpResponse& res) {
            refused(status, reason, path, res);
        },
        [this](std::string_view peer, std::string_view what) { notice(peer, what); });
    int why = 0;
    std::string detail;
    if (!http_->bind(detail, why)) {
        if (detail.rfind("cannot load certificate", 0) == 0 || detail.rfind("cannot resolve", 0) == 0) {
            error = detail;
            return false;
        }
        error = "cannot listen on " + opts_.host + ":" + std::to_string(opts_.port);
        if (why == EADDRINUSE)
            error += ": the port is in use (is another server running on it?)";
        else if (!detail.empty())
            error += ": " + detail;
        return false;
    }
    port_ = http_->port();
    return true;
}

void HsServer::run() {
    if (http_) http_->run();
}

void HsServer::stop() {
    if (http_) http_->stop();
}

std::size_t HsServer::openConnections() const { return http_ ? http_->openConnections() : 0; }

std::string HsServer::clientOf(const HttpRequest& req) const {
    const std::string peer(req.peer());
    if (opts_.clientIpHeader.empty()) return peer;
    const std::string forwarded(req.header(opts_.clientIpHeader));
    if (forwarded.empty()) return peer;
    // The proxy appends the address it saw last; earlier entries are the client's own claims.
    const auto comma = forwarded.rfind(',');
    std::string ip = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    ip.erase(0, ip.find_first_not_of(' '));
    return ip.substr(0, 64);
}

// What the HTTP layer refused before any route saw the request (a broken length, a body over the
// limit or late): the same error reply a route would give.
void HsServer::refused(int status, std::string_view reason, std::string_view path, HttpResponse& res) const {
    fail(res, status, reason, isSubmission(path));
    res.close = true;
}

// Refused connections and requests are logged with the peer's address, but a flood of them must
// not flood the log: a few a second, then one line saying how many were left out.
void HsServer::notice(std::string_view peer, std::string_view what) {
    std::lock_guard lock(noticeMutex_);
    const auto now = std::chrono::steady_clock::now();
    if (now - noticeSecond_ >= std::chrono::seconds(1)) {
        if (noticesDropped_ > 0) logLine("refused " + std::to_string(noticesDropped_) + " more (not logged)");
        noticeSecond_ = now;
        noticesThisSecond_ = 0;
        noticesDropped_ = 0;
    }
    if (++noticesThisSecond_ > kNoticesPerSecond) {
        ++noticesDropped_;
        return;
    }
    logLine(printable(peer.empty() ? "-" : peer, 64) + " refused: " + printable(what));
}

void HsServer::tableReply(std::function<void(std::optional<std::string>)> done) {
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t generation = generation_.load();
    {
        std::unique_lock lock(tableMutex_);
        if (opts_.tableCacheMs > 0 && tableGeneration_ == generation &&
            now - tableTime_ < std::chrono::milliseconds(opts_.tableCacheMs)) {
            std::string copy = table_;
            lock.unlock();
            return done(std::move(copy));
        }
    }
    // A submission that lands while the table is read bumps the generation, so this reply is not
    // reused for it; a reply read at an older generation than the cached one is not kept.
    store_.topAsync(opts_.topCount, [this, now, generation, done = std::move(done)](
                                        std::optional<std::vector<TableRow>> rows) {
        if (!rows) return done(std::nullopt);
        std::string body;
        // Names stored before the cleaning rules grew are shown by today's rules; the store keeps them.
        for (const TableRow& r : *rows) body += cleanName(r.name) + ":" + std::to_string(r.score) + ";";
        {
            std::lock_guard lock(tableMutex_);
            if (generation >= tableGeneration_) {
                table_ = body;
                tableLowest_ = static_cast<int>(rows->size()) < opts_.topCount ? 0 : rows->back().score;
                tableGeneration_ = generation;
                tableTime_ = now;
            }
        }
        done(std::move(body));
    });
}

// A submission below the lowest row cannot change the table (the game always sends its best, so a
// name change of a listed player arrives with a score in the table's range).
void HsServer::submitted(std::int64_t score) {
    std::lock_guard lock(tableMutex_);
    if (score >= tableLowest_) ++generation_;
}

void HsServer::handle(const HttpRequest& req, HttpReply reply) {
    std::string logAs;
    if (opts_.accessLog) {
        const std::string peer = clientOf(req);
        logAs = printable(peer.empty() ? "-" : peer, 64) + " " + printable(req.method(), 16) + " " +
                printable(req.path());
    }
    const Answer answer(std::move(reply), std::move(logAs));
    HttpResponse res;
    try {
        if (route(req, res, answer)) answer(std::move(res));
    } catch (const std::exception& e) {
        // A fault inside a handler answers 500 and is logged here, never shown to the client.
        logLine("internal error on " + printable(req.path()) + ": " + printable(e.what()));
        res = HttpResponse{};
        fail(res, 500, "internal error", false);
        answer(std::move(res));
    }
}

void HsServer::onWriter(const Answer& answer, std::function<void(HttpResponse&)> work) {
    boost::asio::post(writers_, [answer, work = std::move(work)] {
        HttpResponse res;
        try {
            work(res);
        } catch (const std::exception& e) {
            logLine(std::string("internal error: ") + printable(e.what()));
            res = HttpResponse{};
            fail(res, 500, "internal error", false);
        }
        answer(std::move(res));
    });
}

// Fills `res` and returns true for a request answered now; returns false when `answer` is called
// later (a store's answer on its way).
bool HsServer::route(const HttpRequest& req, HttpResponse& res, const Answer& answer) {
    const std::string_view path = req.path();
    const std::string_view method = req.method();
    const bool isGet = method == "GET" || method == "HEAD";
    if (path == "/healthz") {
        if (!isGet) {
            res.setHeader("Allow", "GET");
            fail(res, 405, "use GET", false);
            return true;
        }
        onWriter(answer, [this](HttpResponse& r) {
            if (store_.healthy())
                ok(r, "ok\n");
            else
                fail(r, 503, "store unavailable", true);
        });
        return false;
    }
    if (!limiter_.allow(clientOf(req))) {
        fail(res, 429, "too many requests", isSubmission(path));
        res.setHeader("Retry-After", "1");
        return true;
    }
    if (!path.starts_with(kBase)) {
        fail(res, 404, "not found", false);
        return true;
    }
    const std::string_view endpoint = path.substr(kBase.size());
    const bool read = endpoint == "getHighScores.php";
    const bool form =
        endpoint == "getRank.php" || endpoint == "getPlayerCount.php" || endpoint == "submitHighScore.php";
    if (!read && !form) {
        fail(res, 404, "not found", false);
        return true;
    }
    if (read != isGet || (!isGet && method != "POST")) {
        // The right paths with the wrong method get a clear 405 rather than a 404.
        const char* allow = read ? "GET" : "POST";
        res.setHeader("Allow", allow);
        fail(res, 405, std::string("use ") + allow, false);
        return true;
    }
    if (!read) return handleForm(req, res, endpoint, answer);
    tableReply([answer](std::optional<std::string> body) { answerOr503(answer, std::move(body)); });
    return false;
}

bool HsServer::handleForm(const HttpRequest& req, HttpResponse& res, std::string_view endpoint,
                          const Answer& answer) {
    const bool withBody = endpoint == "submitHighScore.php";
    const std::string_view body = req.body();
    const auto refuse = [&](int status, std::string_view reason, bool showBody) {
        fail(res, status, reason, showBody);
        return true;
    };
    if (!body.empty() && !req.header("Content-Type").starts_with("application/x-www-form-urlencoded"))
        return refuse(415, "expected an application/x-www-form-urlencoded form", withBody);
    std::string error;
    const auto form = Form::parse(body, error);
    if (!form) return refuse(400, error, withBody);

    const auto answerNumber = [answer](std::optional<std::int64_t> value) {
        answerOr503(answer, value ? std::optional(std::to_string(*value)) : std::nullopt);
    };
    if (endpoint == "getRank.php") {
        const auto uid = form->get("player_uid");
        if (!uid || !validUid(*uid)) return refuse(400, "missing or invalid player_uid", false);
        store_.rankAsync(*uid, answerNumber);
        return false;
    }
    if (endpoint == "getPlayerCount.php") {
        store_.playerCountAsync(answerNumber);
        return false;
    }
    Submission s;
    s.uid = field(*form, "player_uid");
    if (!validUid(s.uid)) return refuse(400, "missing or invalid player_uid", true);
    const auto scoreText = form->get("score");
    if (!scoreText) return refuse(400, "missing score", true);
    const auto score = parseScore(*scoreText, INT64_MAX / 2);
    if (!score) return refuse(400, "score is not a non-negative whole number", true);
    if (*score > opts_.maxScore) return refuse(422, "score out of range", true);
    s.score = *score;
    const std::string recent = field(*form, "recent_score");
    const auto recentValue = parseRecentScore(recent);
    // The best score is stored before it is sent, so the run just played cannot beat it.
    if (recentValue && *recentValue > static_cast<double>(s.score) + 1.0)
        return refuse(422, "recent_score above score", true);
    s.recentScore = recentValue ? recent : std::string();
    s.name = cleanName(field(*form, "player_display_name"));
    s.language = cleanText(field(*form, "language"), kMaxInfoChars);
    s.platform = cleanText(field(*form, "platform"), kMaxInfoChars);
    s.build = cleanText(field(*form, "build"), kMaxInfoChars);
    onWriter(answer, [this, s = std::move(s)](HttpResponse& r) {
        if (!store_.submit(s)) return fail(r, 503, "store unavailable", true);
        submitted(s.score);
        ok(r, "ok\n");
    });
    return false;
}

} // namespace tp::hs
