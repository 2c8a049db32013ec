#pragma once
// The online high-score table (`ggc.hs`): downloads the top of the table, the player's world
// rank and the number of players and shows them on the high-score popup, the home screen and
// the game-over screen; submits the best score after every run; the daily top-ten candy claim;
// the player's display name. All HTTP goes through one tp::Http polled in update(), so nothing
// ever waits inside a frame. Network failures are logged and leave every label as it was.
//
// Settings (environment): THUMPALONG_HS_URL, the server's base address (default
// "http://127.0.0.1:8080"); THUMPALONG_HS_CA, a PEM file trusted besides the system's CAs.
#include "highscores/HighScoreText.h"
#include "platform/core/Component.h"
#include "platform/http/Http.h"
#include "platform/render/Camera.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace tp {
class Camera;
class InputField;
class RenderSystem;
class Text;
class SceneObject;
} // namespace tp

class highScoreController : public tp::Component {
    TP_COMPONENT(highScoreController, tp::Component)
    // --- fields, in the game's declaration order ---
    TP_FIELD(std::string, url);
    TP_FIELD(std::vector<std::string>, users);
    TP_FIELD(std::vector<std::string>, items);
    TP_FIELD(tp::Text*, list, nullptr);
    TP_FIELD(tp::Text*, player_rank, nullptr);
    TP_FIELD(tp::Text*, player_name, nullptr);
    TP_FIELD(tp::Text*, player_score, nullptr);
    TP_FIELD(std::vector<tp::Text*>, display_name);
    TP_FIELD(std::vector<tp::Text*>, scores);
    TP_FIELD(tp::Text*, highscore_home, nullptr);
    TP_FIELD(tp::Text*, rank_home, nullptr);
    TP_FIELD(tp::Text*, rank_go, nullptr);
    TP_FIELD(tp::Text*, total_players, nullptr);
    TP_FIELD(tp::InputField*, display_name_input, nullptr);
    TP_FIELD(tp::SceneObject*, highscore_alert, nullptr);
    TP_READONLY(tp::Http::Handle, score_loader, 0); // the request of the running table download, 0 when idle
    TP_FIELD(tp::SceneObject*, rank_banner, nullptr);
    TP_FIELD(tp::SceneObject*, name_change_banner, nullptr);
    TP_FIELD(tp::Text*, claim_label, nullptr);
    TP_FIELD(tp::SceneObject*, claim_button, nullptr);
    TP_FIELD(tp::Text*, claim_button_label, nullptr);
    TP_FIELD(int, bonus_candy, 0);
    TP_FIELD(int, player_ranking, 0);
    TP_FIELD(std::string, save_url);
    TP_FIELD(std::string, rank_url);
    TP_FIELD(std::string, players_url);
    TP_FIELD(tp::Camera*, screenshot_cam, nullptr);
    // Settings: the platform leaderboard, and the maker's page that ends both share texts.
    TP_FIELD(std::string, leaderboard_id, "tp_ow_highscores");
    TP_FIELD(std::string, maker_url, "https://thumpalong.example");
    // Renders the character picture; without one (the null renderer) nothing is shared.
    tp::RenderSystem* render_system = nullptr;
    // The platform leaderboard's screen on this desktop build: one line on the popup.
    tp::Text* native_board = nullptr;

    // The base address and extra CA file from the environment (see above).
    static std::string baseAddressSetting();
    // The scheme and host the table is loaded from (url without the endpoint path).
    std::string baseAddress() const;
    static std::string caFileSetting();
    // Points the four endpoint addresses at `base` (no trailing "/").
    void setBaseAddress(std::string base);

    void StartScoreLoad();
    TP_OP(StartScoreLoad);
    void SubmitScore();
    TP_OP(SubmitScore);
    void checkClaim(long long rank);
    TP_OP(checkClaim);
    void claimCandy();
    TP_OP(claimCandy);
    std::string getPlayerName();
    TP_OP(getPlayerName);
    void showNameChange();
    TP_OP(showNameChange);
    void changeName();
    TP_OP(changeName);
    void showNativeLeaderboard();
    TP_OP(showNativeLeaderboard);
    void startShare();
    TP_OP(startShare);
    tp::Routine takeScreenShot(std::string type);
    TP_OP(takeScreenShot);
    void shareScreensShot(const std::string& filePath);
    TP_OP(shareScreensShot);
    void shareScoreScreensShot(const std::string& filePath);
    TP_OP(shareScoreScreensShot);
    void shareScore();
    TP_OP(shareScore);
    void openUrl(const std::string& address);
    TP_OP(openUrl);
    // Where the character picture is written.
    static std::string screenshotPath();
    static constexpr int kPictureSize = 1080;

    bool loading() const { return score_loader != 0; }
    bool submitting() const { return submitter_ != 0; }
    tp::Http& http() { return http_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void expose(tp::FieldTable& t) override;

  private:
    void onTable(const tp::HttpResult& r);
    void onRank(const tp::HttpResult& r);
    void onPlayerCount(const tp::HttpResult& r);
    void showRankLabels();
    void showBestScore();
    tp::HttpForm uidForm() const;
    // A failed request to the online table, in the log file; no answer at all also tells the
    // player once.
    void logOnline(const std::string& what, const tp::HttpResult& r) const;

    tp::Http http_;
    tp::Http::Handle submitter_ = 0;
    std::optional<long long> rank_; // the rank of the running download, once fetched
    std::vector<HighScoreText::Row> tableRows_; // the rows of the running download's table
};
