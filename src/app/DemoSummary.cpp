/*
 * Keeps a tally of demo runs by how they ended and turns it into a short report. Causes are merged
 * by their plain wording, and the report sorts a copy, so the stored first-seen order survives.
 */
#include "app/DemoSummary.h"

#include <algorithm>

namespace tp {

std::string DemoSummary::plainCause(std::string_view cause) {
    // "stok" is the baton's blow (a bear's blow too, once there are bears in the park).
    if (cause == "stok") return "caught by the police";
    if (cause == "water") return "fell in the pond";
    if (cause == "meteor") return "hit by a meteor";
    if (cause == "none") return "still running when the demo stopped";
    return "ended by \"" + std::string(cause) + "\"";
}

void DemoSummary::add(long long score, const std::string& cause) {
    ++runs_;
    best_ = std::max(best_, score);
    const std::string words = plainCause(cause);
    for (auto& [w, n] : causes_) {
        if (w != words) continue;
        ++n;
        return;
    }
    causes_.emplace_back(words, 1);
}

std::string DemoSummary::text() const {
    if (runs_ == 0) return "Demo over: no run was played\n";
    std::string out = "Demo over: " + std::to_string(runs_) + (runs_ == 1 ? " run" : " runs") +
                      ", best score " + std::to_string(best_) + "\n";
    auto order = causes_;
    // Stable, so equal counts keep their first-seen order: pond 1, police 2, meteor 1 prints
    // police, pond, meteor.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [words, n] : order) out += "  " + words + ": " + std::to_string(n) + "\n";
    return out;
}

} // namespace tp
