#include "HsServer.h"

#include "FormParser.h"

#include <arpa/inet.h>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <httplib.h>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace tp::hs {
namespace {

constexpr const char* kBase = "/games/thumpalong/hs/";
constexpr const char* kText = "text/plain; charset=utf-8";

bool isLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr a{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

// Error replies carry the reason in a header and, for the submission (whose body the game
// ignores), in the body too. The three read endpoints answer errors with an empty body so the
// game never shows an error text as a table row, a rank or a player count.
void fail(httplib::Response& res, int status, const std::string& reason, bool withBody) {
    res.status = status;
    res.set_header("X-Hs-Error", reason);
    res.set_content(withBody ? reason + "\n" : std::string(), kText);
}

std::optional<Form> readForm(const httplib::Request& req, const std::string& body, httplib::Response& res,
                             bool withBody) {
    const std::string type = req.get_header_value("Content-Type");
    if (!body.empty() && type.rfind("application/x-www-form-urlencoded", 0) != 0) {
        fail(res, 415, "expected an application/x-www-form-urlencoded form", withBody);
        return std::nullopt;
    }
    std::string error;
    auto form = Form::parse(body, error);
    if (!form) fail(res, 400, error, withBody);
    return form;
}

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

HsServer::HsServer(ScoreStore& store, ServerOptions options)
    : store_(store), opts_(std::move(options)), limiter_(opts_.ratePerSecond, opts_.rateBurst) {}

HsServer::~HsServer() = default;

namespace {
void noPortReuse(socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}
} // namespace

bool HsServer::bind(std::string& error) {
    const bool tls = !opts_.certFile.empty() || !opts_.keyFile.empty();
    if (tls) {
        if (opts_.certFile.empty() || opts_.keyFile.empty()) {
            error = "HTTPS needs both --cert and --key";
            return false;
        }
        http_ = std::make_unique<httplib::SSLServer>(opts_.certFile.c_str(), opts_.keyFile.c_str());
        if (!http_->is_valid()) {
            error = "cannot load certificate " + opts_.certFile + " or key " + opts_.keyFile;
            return false;
        }
    } else {
        if (!isLoopback(opts_.host)) {
            error = "plain HTTP is served on loopback only; give --cert and --key to listen on " + opts_.host;
            return false;
        }
        http_ = std::make_unique<httplib::Server>();
    }
    const int threads = opts_.threads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http_->set_payload_max_length(opts_.maxBodyBytes);
    http_->set_read_timeout(5, 0);
    http_->set_write_timeout(5, 0);
    http_->set_keep_alive_max_count(1000);
    http_->set_keep_alive_timeout(2); // an idle connection gives its worker back soon
    http_->set_tcp_nodelay(true);     // replies are small; waiting to batch them only adds latency
    // The library listens with a backlog of 5: a burst of new connections would see dropped SYNs
    // and a one-second retry. Catch the socket so the backlog can be raised once it is bound.
    // The library's own options add port reuse, which lets a second server bind the same port
    // and take half the players into another store. Address reuse alone only allows a restart
    // while old connections linger; a port in use still fails.
    int listenFd = -1;
    http_->set_socket_options([&listenFd](socket_t sock) {
        noPortReuse(sock);
        listenFd = sock;
    });
    routes();
    errno = 0;
    if (opts_.port == 0) {
        port_ = http_->bind_to_any_port(opts_.host);
    } else {
        port_ = http_->bind_to_port(opts_.host, opts_.port) ? opts_.port : -1;
    }
    if (port_ <= 0) {
        const int why = errno;
        error = "cannot listen on " + opts_.host + ":" + std::to_string(opts_.port);
        if (why == EADDRINUSE)
            error += ": the port is in use (is another server running on it?)";
        else if (why != 0)
            error += std::string(": ") + std::strerror(why);
        return false;
    }
    if (listenFd >= 0) ::listen(listenFd, SOMAXCONN);
    http_->set_socket_options(noPortReuse);
    return true;
}

void HsServer::run() {
    runStarted_ = true;
    if (!stopRequested_) http_->listen_after_bind();
}

void HsServer::stop() {
    stopRequested_ = true;
    if (!http_) return;
    // A stop that lands while run() is still entering the listen loop would be lost: wait for it.
    for (int i = 0; i < 5000 && runStarted_ && !http_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_->stop();
}

std::string HsServer::clientOf(const void* request) const {
    const auto& req = *static_cast<const httplib::Request*>(request);
    if (opts_.clientIpHeader.empty()) return req.remote_addr;
    const std::string forwarded = req.get_header_value(opts_.clientIpHeader.c_str());
    if (forwarded.empty()) return req.remote_addr;
    // The proxy appends the address it saw last; earlier entries are the client's own claims.
    const auto comma = forwarded.rfind(',');
    std::string ip = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    ip.erase(0, ip.find_first_not_of(' '));
    return ip.substr(0, 64);
}

// Form endpoints read their body through a content reader: the library's own form parsing would
// refuse any form over 8 KB, and the game sends names of any length (they are cleaned here).
void HsServer::postForm(const std::string& path, bool replyWithBody, FormHandler handler) {
    const std::size_t limit = opts_.maxBodyBytes;
    http_->Post(path,
                [=](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
                    // The library hands a multipart body only to a multipart reader; refuse it
                    // before reading, as the wrong form type it is.
                    if (req.is_multipart_form_data())
                        return fail(res, 415, "expected an application/x-www-form-urlencoded form", replyWithBody);
                    std::string body;
                    bool tooLarge = false;
                    const bool complete = read([&](const char* data, size_t n) {
                        if (body.size() + n > limit) return !(tooLarge = true);
                        body.append(data, n);
                        return true;
                    });
                    const auto declared = parseScore(req.get_header_value("Content-Length"), INT64_MAX);
                    if (tooLarge || (declared && std::size_t(*declared) > limit))
                        return fail(res, 413, "request too large", replyWithBody);
                    if (!complete) return fail(res, 400, "request body shorter than its Content-Length", replyWithBody);
                    const auto form = readForm(req, body, res, replyWithBody);
                    if (form) handler(&*form, res);
                });
}

std::optional<std::string> HsServer::tableReply() {
    std::lock_guard lock(tableMutex_);
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t generation = generation_.load();
    if (opts_.tableCacheMs > 0 && tableGeneration_ == generation &&
        now - tableTime_ < std::chrono::milliseconds(opts_.tableCacheMs))
        return table_;
    const auto rows = store_.top(opts_.topCount);
    if (!rows) return std::nullopt;
    table_.clear();
    // Names stored before the cleaning rules grew are shown by today's rules; the store keeps them.
    for (const TableRow& r : *rows) table_ += cleanName(r.name) + ":" + std::to_string(r.score) + ";";
    tableLowest_ = static_cast<int>(rows->size()) < opts_.topCount ? 0 : rows->back().score;
    tableGeneration_ = generation;
    tableTime_ = now;
    return table_;
}

// A submission below the lowest row cannot change the table (the game always sends its best, so a
// name change of a listed player arrives with a score in the table's range).
void HsServer::submitted(std::int64_t score) {
    std::lock_guard lock(tableMutex_);
    if (score >= tableLowest_) ++generation_;
}

void HsServer::routes() {
    using httplib::Request;
    using httplib::Response;
    auto& http = *http_;
    const std::string base = kBase;

    http.set_pre_routing_handler([this](const Request& req, Response& res) {
        // A length that is not a decimal count (-1, "abc") frames nothing: refuse it before any
        // body is read, and close, since where the next request would start is unknown.
        if (req.has_header("Content-Length") && !parseScore(req.get_header_value("Content-Length"), INT64_MAX)) {
            fail(res, 400, "invalid Content-Length", req.path.ends_with("submitHighScore.php"));
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.path == "/healthz" || limiter_.allow(clientOf(&req)))
            return httplib::Server::HandlerResponse::Unhandled;
        fail(res, 429, "too many requests", req.path.ends_with("submitHighScore.php"));
        res.set_header("Retry-After", "1");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.set_error_handler([](const Request& req, Response& res) {
        // The library reads a length it cannot parse (-1, "abc") as a huge one and answers 413.
        if (res.status == 413 && req.has_header("Content-Length") &&
            !parseScore(req.get_header_value("Content-Length"), INT64_MAX)) {
            res.status = 400;
            res.set_header("X-Hs-Error", "invalid Content-Length");
        }
        if (!res.has_header("X-Hs-Error")) {
            res.set_header("X-Hs-Error", res.status == 413 ? "request too large" : "request refused");
        }
    });
    // A fault inside a handler answers 500 and is logged here; the library's own answer would
    // name the exception in a header for anyone to read.
    http.set_exception_handler([this](const Request& req, Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        logLine("internal error on " + printable(req.path) + ": " + printable(what));
        res.headers.clear();
        fail(res, 500, "internal error", false);
    });
    if (opts_.accessLog) {
        http.set_logger([this](const Request& req, const Response& res) {
            const std::string peer = clientOf(&req);
            logLine(printable(peer.empty() ? "-" : peer, 64) + " " + printable(req.method, 16) + " " +
                    printable(req.path) + " " +
                    std::to_string(res.status) + " " + std::to_string(res.body.size()));
        });
    }

    http.Get("/healthz", [this](const Request&, Response& res) {
        if (store_.healthy()) return res.set_content("ok\n", kText);
        fail(res, 503, "store unavailable", true);
    });

    http.Get(base + "getHighScores.php", [this](const Request&, Response& res) {
        const auto body = tableReply();
        if (!body) return fail(res, 503, "store unavailable", false);
        res.set_content(*body, kText);
    });

    postForm(base + "getRank.php", false, [this](const Form* form, Response& res) {
        const auto uid = form->get("player_uid");
        if (!uid || !validUid(*uid)) return fail(res, 400, "missing or invalid player_uid", false);
        const auto rank = store_.rank(*uid);
        if (!rank) return fail(res, 503, "store unavailable", false);
        res.set_content(std::to_string(*rank), kText);
    });

    postForm(base + "getPlayerCount.php", false, [this](const Form*, Response& res) {
        const auto count = store_.playerCount();
        if (!count) return fail(res, 503, "store unavailable", false);
        res.set_content(std::to_string(*count), kText);
    });

    postForm(base + "submitHighScore.php", true, [this](const Form* form, Response& res) {
        Submission s;
        s.uid = field(*form, "player_uid");
        if (!validUid(s.uid)) return fail(res, 400, "missing or invalid player_uid", true);
        const auto scoreText = form->get("score");
        if (!scoreText) return fail(res, 400, "missing score", true);
        const auto score = parseScore(*scoreText, INT64_MAX / 2);
        if (!score) return fail(res, 400, "score is not a non-negative whole number", true);
        if (*score > opts_.maxScore) return fail(res, 422, "score out of range", true);
        s.score = *score;
        const std::string recent = field(*form, "recent_score");
        const auto recentValue = parseRecentScore(recent);
        // The best score is stored before it is sent, so the run just played cannot beat it.
        if (recentValue && *recentValue > static_cast<double>(s.score) + 1.0)
            return fail(res, 422, "recent_score above score", true);
        s.recentScore = recentValue ? recent : std::string();
        s.name = cleanName(field(*form, "player_display_name"));
        s.language = cleanText(field(*form, "language"), kMaxInfoChars);
        s.platform = cleanText(field(*form, "platform"), kMaxInfoChars);
        s.build = cleanText(field(*form, "build"), kMaxInfoChars);
        if (!store_.submit(s)) return fail(res, 503, "store unavailable", true);
        submitted(s.score);
        res.set_content("ok\n", kText);
    });

    // The right paths with the wrong method get a clear 405 rather than a 404.
    const auto wrongMethod = [](const char* allow) {
        return [allow](const Request&, Response& res) {
            res.set_header("Allow", allow);
            fail(res, 405, std::string("use ") + allow, false);
        };
    };
    http.Post(base + "getHighScores.php", wrongMethod("GET"));
    for (const char* name : {"getRank.php", "getPlayerCount.php", "submitHighScore.php"})
        http.Get(base + name, wrongMethod("POST"));
}

} // namespace tp::hs
