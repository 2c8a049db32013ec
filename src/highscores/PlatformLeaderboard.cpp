/*
 * Keeps one best score per leaderboard as decimal text in a file, behind a signed-in flag that
 * starts false in each process. Reporting needs a successful sign-in first; reading and showing a
 * score do not.
 */
#include "highscores/PlatformLeaderboard.h"

#include "highscores/HighScoreText.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

#include <cctype>

using namespace tp;

namespace {

bool signedIn_ = false;

bool plainName(const std::string& id) {
    // The identifier becomes part of a file name, so "/" and "." are refused before a path is
    // built for reading or writing.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

} // namespace

bool PlatformLeaderboard::signIn() {
    const std::string folder = Files::dataFolder();
    signedIn_ = !folder.empty() && Files::createFolder(folder);
    return signedIn_;
}

bool PlatformLeaderboard::signedIn() {
    return signedIn_;
}

void PlatformLeaderboard::signOutForTests() {
    signedIn_ = false;
}

std::string PlatformLeaderboard::filePath(const std::string& identifier) {
    return Files::inDataFolder("leaderboard-" + identifier + ".txt");
}

std::optional<long long> PlatformLeaderboard::bestScore(const std::string& identifier) {
    if (!plainName(identifier)) return std::nullopt;
    std::string text;
    if (!Files::readFile(filePath(identifier), text, 64)) return std::nullopt;
    return HighScoreText::parseWholeNumber(text);
}

bool PlatformLeaderboard::reportScore(const std::string& identifier, long long score) {
    if (!signedIn_ || !plainName(identifier)) return false;
    const std::optional<long long> stored = bestScore(identifier);
    // Lower and equal scores count as reported without a write: with 500 stored, 400 and 500 both
    // return true. A file that gives no number counts as no score, so any reported score replaces
    // it.
    if (stored && *stored >= score) return true;
    return Files::writeFileAtomic(filePath(identifier), std::to_string(score) + "\n");
}

void PlatformLeaderboard::show(const std::string& identifier) {
    const std::optional<long long> best = bestScore(identifier);
    Log::line("Leaderboard " + identifier + ": best " + (best ? std::to_string(*best) : std::string("-")));
}
