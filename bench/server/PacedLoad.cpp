// An HTTP/1.1 load at a fixed request rate: every kept-alive connection has its own timetable
// (connection i sends at i/R, i/R + N/R, ... for N connections and R requests a second in all)
// and a request's latency runs from when its timetable said to send it, so a server that falls
// behind is charged for the wait of every request queued behind a slow one, not only for the
// slow one (a closed-loop tool sends the next request only once the answer is in, and so never
// sees that wait). One thread; pin it with taskset.
//
//   bench_hs_paced HOST PORT PATH --connections N --rate R --seconds S [--warm-up S]
//                  [--body TEXT (sends a form POST; GET without)]
// Prints one line: requests sent, answered, answered but not 200, connections that could not be
// opened, connections opened again, the rate of answers, and p50 p90 p99 p99.9 max in ms.
#include <utility> // before Asio, whose awaitable.hpp uses std::exchange without it

#include <algorithm>
#include <array>
#include <boost/asio.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::string host, port, path, body;
    int connections = 128;
    double rate = 10000, seconds = 10, warmUp = 1;
};

struct Totals {
    std::vector<std::uint32_t> latencyUs; // after the warm-up
    long sent = 0, answered = 0, bad = 0, failed = 0, reconnects = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(asio::io_context& ioc, const Options& o, Totals& totals, Clock::time_point first,
               Clock::duration every, Clock::time_point measureFrom, Clock::time_point end)
        : timer_(ioc), socket_(ioc), opts_(o), totals_(totals), next_(first), every_(every),
          measureFrom_(measureFrom), end_(end) {
        request_ = (o.body.empty() ? "GET " : "POST ") + o.path + " HTTP/1.1\r\nHost: " + o.host + "\r\n";
        if (!o.body.empty())
            request_ += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        std::to_string(o.body.size()) + "\r\n";
        request_ += "\r\n" + o.body;
    }

    void start(const tcp::resolver::results_type& at) {
        at_ = at;
        connect(true);
    }

  private:
    // A server may end a kept-alive connection (after so many requests, or a fault): open another
    // and go on with what is due, the wait counted in the latency.
    void connect(bool first) {
        connecting_ = true;
        socket_ = tcp::socket(timer_.get_executor());
        asio::async_connect(socket_, at_, [self = shared_from_this(), first](boost::system::error_code ec,
                                                                            const tcp::endpoint&) {
            self->connecting_ = false;
            if (ec) {
                ++self->totals_.failed;
                self->timer_.cancel();
                return;
            }
            self->socket_.set_option(tcp::no_delay(true));
            self->in_.clear();
            if (first) self->tick();
            if (!self->due_.empty()) self->send();
        });
    }

    // The timetable: each due request joins the queue; one is in flight at a time.
    void tick() {
        if (next_ >= end_) return;
        timer_.expires_at(next_);
        timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (ec) return;
            self->due_.push_back(self->next_);
            self->next_ += self->every_;
            if (!self->busy_ && !self->connecting_) self->send();
            self->tick();
        });
    }

    void send() {
        busy_ = true;
        ++totals_.sent;
        asio::async_write(socket_, asio::buffer(request_), [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
            if (ec) return self->broken();
            self->read();
        });
    }

    void read() {
        socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
            if (ec) return self->broken();
            self->in_.append(self->chunk_.data(), n);
            if (!self->parse()) self->read();
        });
    }

    // True once a whole answer is in (and accounted for).
    bool parse() {
        const auto headEnd = in_.find("\r\n\r\n");
        if (headEnd == std::string::npos) return false;
        std::size_t length = 0;
        for (const char* name : {"Content-Length: ", "content-length: "}) {
            const auto at = in_.find(name);
            if (at != std::string::npos && at < headEnd) length = std::strtoul(in_.c_str() + at + 16, nullptr, 10);
        }
        if (in_.size() < headEnd + 4 + length) return false;
        const bool ok = in_.compare(0, 12, "HTTP/1.1 200") == 0;
        const auto close = in_.find("Connection: close");
        const bool closing = close != std::string::npos && close < headEnd;
        in_.erase(0, headEnd + 4 + length);
        const auto now = Clock::now();
        const auto due = due_.front();
        due_.pop_front();
        ++totals_.answered;
        if (!ok) ++totals_.bad;
        if (due >= measureFrom_)
            totals_.latencyUs.push_back(static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(now - due).count()));
        busy_ = false;
        if (closing) {
            ++totals_.reconnects;
            boost::system::error_code ignored;
            socket_.close(ignored);
            connect(false);
        } else if (!due_.empty()) {
            send();
        }
        return true;
    }

    void broken() {
        ++totals_.reconnects;
        busy_ = false;
        boost::system::error_code ignored;
        socket_.close(ignored);
        if (totals_.reconnects > 100000) {
            timer_.cancel();
            return;
        }
        connect(false);
    }

    asio::steady_timer timer_; // first: the socket takes its executor
    tcp::socket socket_;
    tcp::resolver::results_type at_;
    bool connecting_ = false;
    const Options& opts_;
    Totals& totals_;
    std::string request_, in_;
    std::array<char, 16384> chunk_{};
    std::deque<Clock::time_point> due_;
    Clock::time_point next_;
    Clock::duration every_;
    Clock::time_point measureFrom_, end_;
    bool busy_ = false;
};

double percentile(const std::vector<std::uint32_t>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto i = std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())));
    return sorted[i] / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOST PORT PATH [--connections N] [--rate R] [--seconds S] [--warm-up S] "
                             "[--body TEXT]\n", argv[0]);
        return 2;
    }
    o.host = argv[1], o.port = argv[2], o.path = argv[3];
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        char* end = nullptr;
        const double v = std::strtod(argv[i + 1], &end);
        const bool number = end && *end == '\0' && v > 0;
        if (flag == "--body") o.body = argv[i + 1];
        else if (flag == "--connections" && number) o.connections = static_cast<int>(v);
        else if (flag == "--rate" && number) o.rate = v;
        else if (flag == "--seconds" && number) o.seconds = v;
        else if (flag == "--warm-up" && number) o.warmUp = v;
        else {
            std::fprintf(stderr, "%s: bad flag or value: %s %s\n", argv[0], argv[i], argv[i + 1]);
            return 2;
        }
    }
    asio::io_context ioc(1);
    tcp::resolver resolver(ioc);
    boost::system::error_code ec;
    const auto at = resolver.resolve(o.host, o.port, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot resolve %s:%s\n", argv[0], o.host.c_str(), o.port.c_str());
        return 1;
    }
    Totals totals;
    totals.latencyUs.reserve(static_cast<std::size_t>(o.rate * o.seconds) + 1024);
    using namespace std::chrono;
    const auto start = Clock::now() + milliseconds(200); // the connections are open by then
    const auto measureFrom = start + duration_cast<Clock::duration>(duration<double>(o.warmUp));
    const auto end = measureFrom + duration_cast<Clock::duration>(duration<double>(o.seconds));
    const auto every = duration_cast<Clock::duration>(duration<double>(o.connections / o.rate));
    for (int i = 0; i < o.connections; ++i) {
        const auto first = start + duration_cast<Clock::duration>(duration<double>(i / o.rate));
        std::make_shared<Connection>(ioc, o, totals, first, every, measureFrom, end)->start(at);
    }
    // Answers still due after the end get a second, then whatever is open is dropped.
    asio::steady_timer stop(ioc);
    stop.expires_at(end + seconds(1));
    stop.async_wait([&](boost::system::error_code) { ioc.stop(); });
    ioc.run();
    auto& lat = totals.latencyUs;
    std::sort(lat.begin(), lat.end());
    std::printf("sent %ld answered %ld non-200 %ld failed %ld reconnects %ld rate %.0f p50 %.2f p90 %.2f p99 %.2f p99.9 %.2f max %.2f\n",
                totals.sent, totals.answered, totals.bad, totals.failed, totals.reconnects, lat.size() / o.seconds,
                percentile(lat, 0.5), percentile(lat, 0.9), percentile(lat, 0.99), percentile(lat, 0.999),
                lat.empty() ? 0.0 : lat.back() / 1000.0);
    return 0;
}
