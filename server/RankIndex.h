#pragma once
// In-memory order-statistic tree of (score, reached order) keys: rank in O(log N). The stores keep
// the durable table; this is rebuilt from it when a store opens. Not thread-safe by itself.
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace tp::hs {

struct RankKey {
    std::int64_t score = 0;
    std::int64_t seq = 0; // order in which players reached their score; lower is earlier
};

struct BetterFirst {
    bool operator()(const RankKey& a, const RankKey& b) const {
        return a.score != b.score ? a.score > b.score : a.seq < b.seq;
    }
};

class RankIndex {
  public:
    void insert(const RankKey& k) { tree_.insert(k); }
    void erase(const RankKey& k) { tree_.erase(k); }
    // 1 + the number of keys ranked above `k`.
    std::int64_t rankOf(const RankKey& k) const {
        return static_cast<std::int64_t>(tree_.order_of_key(k)) + 1;
    }
    std::int64_t size() const { return static_cast<std::int64_t>(tree_.size()); }
    void clear() { tree_.clear(); }

  private:
    __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, BetterFirst, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        tree_;
};

} // namespace tp::hs
