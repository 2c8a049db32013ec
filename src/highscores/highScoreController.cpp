/*
 * Loads the online table as a chain of callbacks: table, then rank, then player count, each step
 * requested only once the reply before it is accepted. score_loader holds the handle of the step
 * in progress, so a new load can replace the chain wherever it stands. A submission runs beside it
 * under its own handle and starts a fresh load when it ends. The rank step checks the reply
 * against the table rows and the stored best score before it offers candy in bonus_candy, which
 * claimCandy pays out later. The labels, banners and cameras are wired from outside and may be
 * missing.
 */
#include "highscores/highScoreController.h"

#include "NameCharacters.h"

#include "highscores/HighScoreText.h"
#include "highscores/PlatformLeaderboard.h"
#include "highscores/ShareSheet.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/PngCodec.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Device.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <cstdlib>

using namespace tp;

namespace {

constexpr const char* kPath = "/games/thumpalong/hs/";
// The claim date is stored and compared as text in this format. After a change here, a claim saved
// earlier the same day would no longer match and would be open again.
constexpr const char* kDateFormat = "dd/MM/yyyy";

// Label pointers are optional, so a null one is skipped here and callers need no check of their
// own.
void show(Text* t, std::string text) {
    if (t) t->setText(std::move(text));
}

void setActive(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

int bestScore() {
    return Prefs::instance().getInt(prefKeys::player_highscore);
}

// The match is exact and case-sensitive. getPlayerName replaces a name that matches, or an empty
// one, with a random name.
bool reservedName(const std::string& name) {
    return name.empty() || name == "THUMPALONG" || name == "Lerpz" || name == "Androeed";
}

HttpSettings settingsFromEnvironment() {
    HttpSettings s;
    s.extraCaFile = highScoreController::caFileSetting();
    return s;
}

} // namespace

std::string highScoreController::baseAddressSetting() {
    const char* env = std::getenv("THUMPALONG_HS_URL");
    // A variable that is set but empty counts as unset and gives the default.
    return env && *env ? env : "http://127.0.0.1:8080";
}

std::string highScoreController::caFileSetting() {
    const char* env = std::getenv("THUMPALONG_HS_CA");
    return env ? env : "";
}

void highScoreController::setBaseAddress(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    // kPath brings its own leading "/", which is why trailing ones are stripped from the base
    // first. baseAddress() later finds the base again by searching for kPath.
    const std::string at = base + kPath;
    url = at + "getHighScores.php";
    save_url = at + "submitHighScore.php";
    rank_url = at + "getRank.php";
    players_url = at + "getPlayerCount.php";
}

void highScoreController::awake() {
    // The Http is replaced before start() sends the first request, so the extra CA file applies
    // from that request on.
    http_ = Http(settingsFromEnvironment());
    // A url that is already set keeps the default from being applied. To use another server, call
    // setBaseAddress before this runs, since it fills all four addresses together.
    if (url.empty()) setBaseAddress(baseAddressSetting());
    if (gameController::ggc && !gameController::ggc->hs) gameController::ggc->hs = this;
    Automation::registerComponent("hs", this);
}

void highScoreController::start() {
    Log::line(PlatformLeaderboard::signIn() ? "Authentication successful" : "Authentication failed");
    // The stored best score goes up before the request, so its labels have a value while the table
    // is loading or if it never arrives.
    showBestScore();
    StartScoreLoad();
}

void highScoreController::update() {
    http_.poll();
}

void highScoreController::onDestroy() {
    // awake leaves a slot that is already filled alone, so the registered controller may be
    // another one; it must stay registered when this one goes.
    if (gameController::ggc && gameController::ggc->hs == this) gameController::ggc->hs = nullptr;
}

void highScoreController::showBestScore() {
    const std::string best = std::to_string(bestScore());
    show(highscore_home, "BEST " + best);
    show(player_score, best);
}

HttpForm highScoreController::uidForm() const {
    return {{"player_uid", Device::uniqueId()}};
}

// --- the download: table, then rank, then player count -------------------------------------

// Our own lines name the online table, so that next to the platform leaderboard's fixed texts
// ("Reported score successfully", "Failed to report score") it is clear which service spoke.
void highScoreController::logOnline(const std::string& what, const HttpResult& r) const {
    // The error text wins when there is one; otherwise the status explains the failure, for
    // example "HTTP 500".
    const std::string why = !r.error.empty() ? r.error : "HTTP " + std::to_string(r.status);
    Log::line("Online high-score table: " + what + " (" + why + ")");
    // Status 0 is taken as no answer at all. A server that answers with an error has a status and
    // gets only the log line above.
    if (r.status == 0)
        Log::noticeOnce("Online high-score table: no answer from " + baseAddress() +
                        "; scores stay on this device (start the server or set THUMPALONG_HS_URL)");
}

std::string highScoreController::baseAddress() const {
    const size_t at = url.find(kPath);
    // A url set by hand without kPath in it is returned whole.
    return at == std::string::npos ? url : url.substr(0, at);
}

void highScoreController::StartScoreLoad() {
    // Each load puts the popup back to its rank view, so one that starts while the name editor is
    // open closes it.
    setActive(rank_banner, true);
    setActive(name_change_banner, false);
    // The handle may belong to the table, rank or count step of an earlier load. Cancelling it
    // ends that chain, so two loads never fill the labels at the same time.
    if (score_loader) http_.cancel(score_loader);
    // The labels and player_ranking keep their last values until new replies replace them.
    rank_.reset();
    score_loader = http_.get(url, [this](const HttpResult& r) { onTable(r); });
}

void highScoreController::onTable(const HttpResult& r) {
    // Cleared before any return, so loading() turns false when the chain stops early; the next
    // request sets it again.
    score_loader = 0;
    // Each early return here ends the chain: rank and player count are not requested, and the
    // candy offer stays as it was.
    if (!r.ok()) {
        logOnline("the table could not be loaded", r);
        return;
    }
    if (r.body.empty()) {
        Log::line("Online high-score table: the table reply is empty");
        return;
    }
    tableRows_ = HighScoreText::parseTable(r.body);
    const std::vector<HighScoreText::Row>& rows = tableRows_;
    if (rows.empty()) {
        Log::line("Online high-score table: the table reply holds no rows");
        return;
    }
    // These are the raw pieces, so their indexes need not match the rows: "a:5;bad;b:7;" gives two
    // rows but four pieces, the last one empty.
    users = HighScoreText::splitEntries(r.body);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The two label lists are checked separately because they may differ in length. Rows
        // beyond the labels are not shown but stay in tableRows_ for the rank check.
        if (i < display_name.size()) show(display_name[i], rows[i].name);
        if (i < scores.size()) show(scores[i], rows[i].score);
    }
    score_loader = http_.post(rank_url, uidForm(), [this](const HttpResult& rr) { onRank(rr); });
}

void highScoreController::onRank(const HttpResult& r) {
    score_loader = 0;
    if (!r.ok()) {
        logOnline("the rank could not be loaded", r);
        return;
    }
    const std::optional<long long> rank = HighScoreText::parseWholeNumber(r.body);
    if (!rank || *rank < 0) { // 0 is the server's answer for a player not on the table yet
        Log::line("Online high-score table: the rank reply is not a rank");
        return;
    }
    rank_ = rank;
    player_ranking = int(*rank);
    // Ranks are strict (ties go to who reached the score first), so a top-ten rank names a row
    // of the table just loaded, and that row must hold this player's best score. Candy is paid
    // only then: a rank reply alone, wrong or forged, claims nothing.
    const bool onTable = *rank >= 1 && size_t(*rank) <= tableRows_.size() &&
                         HighScoreText::parseWholeNumber(tableRows_[size_t(*rank) - 1].score) == bestScore();
    // For rank 3 the row at index 2 must hold the stored best score, say 1200, and then 3 is
    // passed on. Any mismatch passes 0, which withdraws an earlier offer.
    checkClaim(onTable ? *rank : 0);
    score_loader = http_.post(players_url, uidForm(), [this](const HttpResult& pr) { onPlayerCount(pr); });
}

void highScoreController::onPlayerCount(const HttpResult& r) {
    score_loader = 0;
    // A failed count keeps its label; the rank is already known, so its labels still update.
    if (r.ok() && HighScoreText::parseWholeNumber(r.body))
        show(total_players, "TOTAL PLAYERS: " + r.body);
    else if (!r.ok())
        logOnline("the player count could not be loaded", r);
    else
        Log::line("Online high-score table: the player count reply is not a number");
    showRankLabels();
}

void highScoreController::showRankLabels() {
    // Not played yet, or not on the table yet (rank 0): "0th" would be a wrong rank.
    if (bestScore() <= 0 || rank_.value_or(0) < 1) {
        // showBestScore filled this label at start, so it has to be blanked here; the ranked path
        // below fills it again.
        show(player_score, "");
        show(player_rank, "");
        show(player_name, "UNRANKED");
        show(rank_home, "unranked");
        show(rank_go, "unranked");
        return;
    }
    showBestScore();
    show(player_name, Prefs::instance().getString(prefKeys::player_name));
    const std::string r = HighScoreText::ordinal(rank_.value_or(0));
    show(player_rank, ": " + r);
    show(rank_home, "WORLD RANK: " + r);
    show(rank_go, "WORLD RANK: " + r);
}

// --- the submission ------------------------------------------------------------------------

void highScoreController::SubmitScore() {
    // The two services are independent: the online form is sent even when the platform leaderboard
    // is signed out or its report fails.
    if (PlatformLeaderboard::signedIn())
        Log::line(PlatformLeaderboard::reportScore(leaderboard_id, bestScore())
                      ? "Reported score successfully"
                      : "Failed to report score");
    // The form carries two scores, the stored best and the current run's, so a run of 350 against
    // a best of 900 sends both. Without a game controller the run counts as 0.
    const float recent = gameController::ggc ? gameController::ggc->score : 0.0f;
    const HttpForm form = {
        {"player_uid", Device::uniqueId()},
        {"score", std::to_string(bestScore())},
        {"recent_score", HighScoreText::recentScore(recent)},
        {"player_display_name", getPlayerName()},
        {"language", Device::languageName()},
        {"platform", Device::platformName()},
        {"build", Device::appVersion()},
    };
    if (submitter_) http_.cancel(submitter_); // the newer form carries the same best score
    submitter_ = http_.post(save_url, form, [this](const HttpResult& r) {
        submitter_ = 0;
        if (!r.ok()) logOnline("the score could not be submitted", r);
        // The load waits for the submission's answer so that the table and rank can include the
        // score just sent. It follows a failed submission as well.
        StartScoreLoad();
    });
}

// --- the daily top-ten claim ---------------------------------------------------------------

void highScoreController::checkClaim(long long rank) {
    // Cleared first, so only the top-ten branch below leaves anything to claim.
    bonus_candy = 0;
    if (Prefs::instance().getString(prefKeys::daily_claim_date) == Device::formatNow(kDateFormat)) {
        show(claim_label, "\n\n\n\nYOU HAVE ALREADY CLAIMED YOUR FREE CANDY FOR TODAY.");
        setActive(claim_button, false);
        setActive(highscore_alert, false);
        return;
    }
    // Rank 3 gives 250 - 2 * 25 = 200 and rank 10 gives 25. Rank 0, used for an unranked or
    // unconfirmed player, gives 0 and falls through to the invitation text.
    const int amount = HighScoreText::claimAmount(rank);
    if (amount > 0) {
        bonus_candy = amount;
        setActive(claim_button, true);
        show(claim_label, "CONGRATULATIONS,\nYOU MADE IT TO THE TOP 10!\nCLAIM YOUR FREE CANDY.");
        show(claim_button_label, std::to_string(bonus_candy));
        setActive(highscore_alert, true);
        return;
    }
    show(claim_label, "ENTER THE TOP 10 AND CLAIM YOUR DAILY CANDY!");
    setActive(claim_button, false);
    setActive(highscore_alert, false);
}

void highScoreController::claimCandy() {
    // Only an offer made today pays, and only once: a second press, or a press after the day
    // changed or the offer was withdrawn, pays nothing.
    if (bonus_candy <= 0) return;
    const std::string today = Device::formatNow(kDateFormat);
    if (Prefs::instance().getString(prefKeys::daily_claim_date) == today) return;
    if (progressController::pgc) progressController::pgc->increaseCandy(bonus_candy);
    bonus_candy = 0;
    show(claim_label,
         "\n \n \nCOME BACK TOMORROW,\nIF YOU ARE STILL RANKED IN THE TOP 10 YOU WILL BE ABLE TO CLAIM "
         "MORE CANDY!");
    setActive(claim_button, false);
    setActive(highscore_alert, false);
    // From here on checkClaim takes its already-claimed branch for the rest of this date, whatever
    // rank a later load brings.
    Prefs::instance().setString(prefKeys::daily_claim_date, today);
}

// --- the player's name ---------------------------------------------------------------------

std::string highScoreController::getPlayerName() {
    Prefs& prefs = Prefs::instance();
    const std::string saved = prefs.getString(prefKeys::player_name);
    // Invisible characters go (the server drops them too); a name with nothing left to see is
    // as good as empty and gets a random one.
    std::string name = names::withoutInvisible(saved);
    // The reserved names are tested after the clean-up, so one with an invisible character hidden
    // inside it is caught too.
    if (reservedName(name) || !names::hasVisible(name)) name = "Player_" + std::to_string(Random::range(100000, 999999));
    // Despite its name this method can write: storing the result keeps a random name the same on
    // the next call, and lets showRankLabels, which reads the setting directly, show the name that
    // was submitted.
    if (name != saved) prefs.setString(prefKeys::player_name, name);
    return name;
}

void highScoreController::showNameChange() {
    setActive(rank_banner, false);
    setActive(name_change_banner, true);
    if (display_name_input) display_name_input->setText(Prefs::instance().getString(prefKeys::player_name));
}

void highScoreController::changeName() {
    setActive(rank_banner, true);
    setActive(name_change_banner, false);
    // The text is stored as typed and must be stored before SubmitScore, which reads it back
    // through getPlayerName; that call cleans or replaces it before it is sent.
    if (display_name_input) Prefs::instance().setString(prefKeys::player_name, display_name_input->text());
    SubmitScore();
}

// --- the platform leaderboard, sharing, links ----------------------------------------------

void highScoreController::showNativeLeaderboard() {
    // A sign-in that failed at start is tried again on each press, and the board is shown only
    // once it succeeds.
    if (!PlatformLeaderboard::signedIn()) {
        const bool ok = PlatformLeaderboard::signIn();
        Log::line(ok ? "Authentication successful" : "Authentication failed");
        if (!ok) return;
    }
    PlatformLeaderboard::show(leaderboard_id);
    if (native_board) {
        const auto best = PlatformLeaderboard::bestScore(leaderboard_id);
        native_board->setText(best ? "BEST ON THIS DEVICE: " + std::to_string(*best) : "NO SCORE ON THIS DEVICE YET");
    }
}

std::string highScoreController::screenshotPath() {
    return Files::dataFolder() + "/thumpalong_character_screenshot/thumpalong_character_screenshot.png";
}

void highScoreController::startShare() {
    // The picture has to wait for the end of a frame, so it is made in a routine and this call
    // returns before anything is shared.
    startRoutine(takeScreenShot("shareCharacter"));
}

Routine highScoreController::takeScreenShot(std::string) {
    if (!screenshot_cam) co_return;
    // The picture camera may be one that is on anyway (the menu camera): leave it as it was, or
    // the home screen behind the popup goes blank after a share.
    SceneObject& camera = screenshot_cam->gameObject();
    const bool wasOn = camera.activeSelf();
    camera.setActive(true);
    // The camera object is used again after this wait, so it must still exist when the routine
    // resumes.
    co_await endOfFrame();
    std::vector<uint8_t> rgba;
    const std::string path = screenshotPath();
    // Cutting at the last "/" gives the folder to create, so screenshotPath must keep a "/" before
    // the file name.
    const std::string folder = path.substr(0, path.rfind('/'));
    const bool rendered = render_system && render_system->renderCamera(scene(), *screenshot_cam, kPictureSize,
                                                                       kPictureSize, rgba);
    // error holds the first failure, and each later step runs only while it is empty. Sharing is
    // therefore reached only after the picture has been written.
    std::string error = rendered ? std::string() : "no renderer";
    if (error.empty() && !Files::createFolder(folder)) error = "cannot create " + folder;
    if (error.empty()) error = PngCodec::write(path, rgba, kPictureSize, kPictureSize);
    if (error.empty())
        shareScreensShot(path);
    else
        Log::line("Character picture not made: " + error);
    // Success and failure both end here. A return added between switching the camera on and this
    // line would leave it on.
    camera.setActive(wasOn);
}

void highScoreController::shareScreensShot(const std::string& filePath) {
    ShareSheet::share("Thumpalong", "Checkout my character in Thumpalong! " + maker_url, filePath);
}

void highScoreController::shareScoreScreensShot(const std::string& filePath) {
    shareScreensShot(filePath);
}

void highScoreController::shareScore() {
    // The rank label reads ": 3rd"; after "I'm ranked:" its own colon would be doubled.
    std::string rank = player_rank ? player_rank->text() : std::string();
    if (!rank.empty() && rank.front() == ':') rank.erase(0, 1);
    ShareSheet::share("Thumpalong", "I'm ranked:" + rank + " with a score of " +
                                        HighScoreText::thousands(bestScore()) +
                                        " in thumpalong. Can you beat my score?! " + maker_url);
}

void highScoreController::openUrl(const std::string& address) {
    ShareSheet::openUrl(address);
}

void highScoreController::expose(FieldTable& t) {
    // The value shown as "loading" is the request handle itself, nonzero during any of the three
    // download steps. A running submission does not appear in it.
    t.readonly("loading", &score_loader);
}
