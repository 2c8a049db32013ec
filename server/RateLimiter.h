#pragma once
// Per-client token buckets: each client address may make `perSecond` requests a second on average,
// with bursts up to `burst`. Thread-safe; idle clients are forgotten.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tp::hs {

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    // perSecond <= 0 turns the limit off.
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst < 1 ? 1 : burst) {}
    bool allow(const std::string& client, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
    };
    void prune(Clock::time_point now);

    double perSecond_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastPrune_{};
};

} // namespace tp::hs
