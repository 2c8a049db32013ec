/*
 * Spends one token per request, refilling a bucket from the time since its last visit rather than
 * by a timer. allow() calls prune() with the mutex already held, and prune() relies on that.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace tp::hs {

bool RateLimiter::allow(const std::string& client, Clock::time_point now) {
    // Leaving here also keeps prune() from dividing by a zero rate.
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() > 100000) prune(now);
    auto [it, inserted] = buckets_.try_emplace(client, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!inserted) {
        const double elapsed = std::chrono::duration<double>(now - b.last).count();
        b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
        b.last = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

// A bucket that has refilled completely carries no information and can go.
void RateLimiter::prune(Clock::time_point now) {
    // The sweep walks the whole map under the lock, so it runs at most once a second.
    if (now - lastPrune_ < std::chrono::seconds(1)) return;
    lastPrune_ = now;
    const auto full = std::chrono::duration<double>(burst_ / perSecond_);
    std::erase_if(buckets_, [&](const auto& kv) { return now - kv.second.last > full; });
}

} // namespace tp::hs
