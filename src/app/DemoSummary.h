#pragma once
// What the autoplay demo says when it ends: how many runs it played, the best score, and how the
// runs ended, in plain words ("caught by the police", "fell in the pond", ...).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tp {

class DemoSummary {
  public:
    // One run ended with the game-over cause ("stok", "water", "meteor"), or "none" when the
    // demo stopped during the run.
    void add(long long score, const std::string& cause);
    int runs() const { return runs_; }
    long long bestScore() const { return best_; }
    // A few lines, each ending in a newline: the runs and best score, then one line per way
    // the runs ended, most frequent first.
    std::string text() const;
    static std::string plainCause(std::string_view cause);

  private:
    int runs_ = 0;
    long long best_ = 0;
    std::vector<std::pair<std::string, int>> causes_; // plain words and count, in first-seen order
};

} // namespace tp
