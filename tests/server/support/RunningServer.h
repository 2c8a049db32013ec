#pragma once
// An HsServer serving on a free loopback port from its own thread for the life of the object.
#include "HsServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace tp::testing {

// Runs an HsServer on its own thread for the life of the object.
class RunningServer {
  public:
    RunningServer(hs::ScoreStore& store, hs::ServerOptions options = quietOptions())
        : server_(store, options) {
        std::string error;
        bound_ = server_.bind(error);
        EXPECT_TRUE(bound_) << error;
        if (bound_) thread_ = std::thread([this] { server_.run(); });
    }
    ~RunningServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    static hs::ServerOptions quietOptions() {
        hs::ServerOptions o;
        o.accessLog = false;
        o.ratePerSecond = 0;
        return o;
    }
    int port() const { return server_.port(); }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", server_.port());
        c.set_read_timeout(10, 0);
        c.set_tcp_nodelay(true);
        return c;
    }

  private:
    hs::HsServer server_;
    bool bound_ = false;
    std::thread thread_;
};

} // namespace tp::testing
