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
  public:
    // --- fields, in the game's declaration order ---
    std::string url;
    std::vector<std::string> users;
    std::vector<std::string> items;
    tp::Text* list = nullptr;
    tp::Text* player_rank = nullptr;
    tp::Text* player_name = nullptr;
    tp::Text* player_score = nullptr;
    std::vector<tp::Text*> display_name;
    std::vector<tp::Text*> scores;
    tp::Text* highscore_home = nullptr;
    tp::Text* rank_home = nullptr;
    tp::Text* rank_go = nullptr;
    tp::Text* total_players = nullptr;
    tp::InputField* display_name_input = nullptr;
    tp::SceneObject* highscore_alert = nullptr;
    tp::Http::Handle score_loader = 0; // the request of the running table download, 0 when idle
    tp::SceneObject* rank_banner = nullptr;
    tp::SceneObject* name_change_banner = nullptr;
    tp::Text* claim_label = nullptr;
    tp::SceneObject* claim_button = nullptr;
    tp::Text* claim_button_label = nullptr;
    int bonus_candy = 0;
    int player_ranking = 0;
    std::string save_url;
    std::string rank_url;
    std::string players_url;
    tp::Camera* screenshot_cam = nullptr;
    // Settings: the platform leaderboard, and the maker's page that ends both share texts.
    std::string leaderboard_id = "tp_ow_highscores";
    std::string maker_url = "https://thumpalong.example";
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
    void SubmitScore();
    void checkClaim(long long rank);
    void claimCandy();
    std::string getPlayerName();
    void showNameChange();
    void changeName();
    void showNativeLeaderboard();
    void startShare();
    tp::Routine takeScreenShot(std::string type);
    void shareScreensShot(const std::string& filePath);
    void shareScoreScreensShot(const std::string& filePath);
    void shareScore();
    void openUrl(const std::string& address);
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
