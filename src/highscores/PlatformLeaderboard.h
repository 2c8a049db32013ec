#pragma once
// The platform leaderboard service as this desktop build has it: the local player is signed in
// whenever the saved-data folder can be written, and each leaderboard keeps the best reported
// score in its own file there ("leaderboard-<identifier>.txt"). Main thread only.
#include <optional>
#include <string>

class PlatformLeaderboard {
  public:
    // Signs the local player in; true when signed in.
    static bool signIn();
    static bool signedIn();
    // Keeps the better of the stored and the reported score. False when the identifier is not
    // a plain name (letters, digits, "_", "-") or the file cannot be written.
    static bool reportScore(const std::string& identifier, long long score);
    // The best score reported to the leaderboard, if any.
    static std::optional<long long> bestScore(const std::string& identifier);
    // The leaderboard screen: one log line with the leaderboard and its best score.
    static void show(const std::string& identifier);
    static std::string filePath(const std::string& identifier);
    static void signOutForTests();
};
