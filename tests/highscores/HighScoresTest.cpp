// The high-score component against the real high-score server on loopback, and against a small
// loopback server of its own for the replies the real one never gives (errors, garbage, slow).
#include "highscores/HighScoreText.h"
#include "highscores/PlatformLeaderboard.h"
#include "highscores/highScoreController.h"
#include "support/RunningServer.h"
#include "support/TestProcess.h"
#include "DriverInitScope.h"

#include "ScoreStore.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Device.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

using namespace tp;
using namespace tp::testing;

namespace {

// Runs the high-score component inside a scene that the test steps frame by frame, and checks the
// labels, saved preferences, candy totals and log lines it leaves behind. HighScoresTest builds
// the scene, the component and its labels; two derived fixtures decide which server answers. A
// typical test sets up replies or seeded scores, calls makeHs, then settle, and compares labels.
// Replies are handled in the component's update, so nothing arrives unless frames run. Set-up
// changes process-wide state such as the clock, preferences and log sink, which tear-down puts
// back after the scene is destroyed.
const std::string kPath = "/games/thumpalong/hs/";

// Replies chosen by the test, per endpoint; records the submitted form bodies.
class FakeServer {
  public:
    // The defaults matter: an endpoint no test has set answers at once with status 200 and an
    // empty body, because answer() looks it up with operator[].
    struct Reply {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };
    // Routes are registered and the port is bound before the listening thread starts, and the
    // constructor returns once the server is running, so base() is usable straight away.
    FakeServer() {
        // The table's key is "table", while the three POST endpoints are keyed by their file
        // names. set() has to use the same keys or the reply is not found.
        server_.Get(kPath + "getHighScores.php",
                    [this](const httplib::Request&, httplib::Response& res) { answer("table", res); });
        // The handler copies the pointer e, not the text. That holds after the loop because it
        // points at a string literal.
        for (const char* e : {"getRank.php", "getPlayerCount.php", "submitHighScore.php"})
            server_.Post(kPath + e, [this, e](const httplib::Request& req, httplib::Response& res) {
                // The body is stored before the reply goes out, so a test that has seen its
                // submission answered will find it in submitted().
                if (std::string(e) == "submitHighScore.php") {
                    std::lock_guard lock(m_);
                    submitted_.push_back(req.body);
                }
                answer(e, res);
            });
        // The system picks a free port, so a port already in use elsewhere cannot make the test
        // fail.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes the blocking listen call return, which lets join() finish. Destroying a thread
    // that is still joinable would end the process.
    ~FakeServer() {
        server_.stop();
        thread_.join();
    }
    // Affects requests answered from now on. A handler that is already sleeping in answer() holds
    // its own copy and still sends the old reply.
    void set(const std::string& endpoint, Reply r) {
        std::lock_guard lock(m_);
        replies_[endpoint] = std::move(r);
    }
    // Each entry is replaced whole, so this also clears a delay or an error status set earlier.
    void setGood(const std::string& table, const std::string& rank, const std::string& count) {
        set("table", {200, table});
        set("getRank.php", {200, rank});
        set("getPlayerCount.php", {200, count});
        set("submitHighScore.php", {200, "ok"});
    }
    // Returns a copy made under the lock, since a handler thread may be appending at the same
    // moment.
    std::vector<std::string> submitted() {
        std::lock_guard lock(m_);
        return submitted_;
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    // Copies the reply under the lock but sleeps outside it, so a slow endpoint holds up neither
    // set() nor the other handlers.
    void answer(const std::string& endpoint, httplib::Response& res) {
        Reply r;
        {
            std::lock_guard lock(m_);
            r = replies_[endpoint];
        }
        if (r.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        res.status = r.status;
        res.set_content(r.body, "text/plain");
    }
    httplib::Server server_;
    // Guards replies_ and submitted_, which the test thread and the server's worker threads both
    // use.
    std::mutex m_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> submitted_;
    int port_ = 0;
    std::thread thread_;
};

class HighScoresTest : public ::testing::Test {
  protected:
    // Time, Random, Log, Files and Prefs are shared by the whole process, so each test starts them
    // from the same known state, with files in its own temporary folder.
    void SetUp() override {
        Time::reset();
        Random::seed(77);
        Log::setQuiet(true);
        Files::setDataFolderOverride(dir.path());
        // A failed ASSERT here makes the test body be skipped, while TearDown still runs.
        ASSERT_TRUE(Prefs::instance().openFile(dir.file("prefs.db")));
        // Created inactive and left so: the tests use it to hold the current run's score, and ggc
        // is pointed at it by hand.
        SceneObject& g = scene.createObject("gameController", nullptr, false);
        game = &g.addComponent<gameController>();
        gameController::ggc = game;
        progress = &scene.createObject("progress").addComponent<progressController>();
        // The sign-in state is static and would carry over from the previous test. Starting signed
        // out is what lets a test expect the sign-in line in the log.
        PlatformLeaderboard::signOutForTests();
        // The sink receives this fixture as a raw pointer, so TearDown has to remove it before the
        // fixture is destroyed. Quiet mode does not keep lines from reaching it.
        Log::setSink(
            [](std::string_view l, void* u) { static_cast<HighScoresTest*>(u)->logged.emplace_back(l); },
            this);
    }
    void TearDown() override {
        // The scene goes first: its HTTP connections close before any server stops.
        scenePtr.reset();
        // These undo the process-wide settings. The sink goes after the scene, so lines logged
        // while the scene is being destroyed still land in a live fixture.
        Device::setNowForTests(std::nullopt);
        gameController::ggc = nullptr;
        progressController::pgc = nullptr;
        Log::setSink(nullptr, nullptr);
        Prefs::instance().close();
        Files::setDataFolderOverride("");
        Log::setQuiet(false);
    }

    // The initial text is a placeholder unlike anything a reply would produce, so a label nobody
    // wrote to can be recognised. The scene owns the label; the pointer is borrowed.
    Text* text(const std::string& name, const std::string& initial) {
        Text& t = scene.createObject(name).addComponent<Text>();
        t.setText(initial);
        return &t;
    }
    // The component with every label it fills, pointed at `base`; its first frame starts a load.
    void makeHs(const std::string& base, bool startNow = true) {
        // Stays inactive until the address and every label are set, because activating it lets the
        // component start and use them.
        SceneObject& o = scene.createObject("hs", nullptr, false);
        hs = &o.addComponent<highScoreController>();
        hs->setBaseAddress(base);
        for (int i = 0; i < 10; ++i) {
            hs->display_name.push_back(text("name" + std::to_string(i), "---"));
            hs->scores.push_back(text("score" + std::to_string(i), "0"));
        }
        hs->player_rank = text("player_rank", "rank?");
        hs->player_name = text("player_name", "name?");
        hs->player_score = text("player_score", "score?");
        hs->highscore_home = text("highscore_home", "BEST 0");
        hs->rank_home = text("rank_home", "RANK -");
        hs->rank_go = text("rank_go", "go?");
        hs->total_players = text("total_players", "total?");
        hs->claim_label = text("claim_label", "claim?");
        hs->claim_button_label = text("claim_button_label", "0");
        hs->claim_button = &scene.createObject("claim_button");
        hs->highscore_alert = &scene.createObject("alert");
        hs->rank_banner = &scene.createObject("rank_banner");
        // Starts hidden, unlike the rank banner; showNameChange and changeName switch between the
        // two.
        hs->name_change_banner = &scene.createObject("name_change_banner", nullptr, false);
        hs->display_name_input = &scene.createObject("input").addComponent<InputField>();
        if (startNow) o.setActive(true);
    }
    // Frames until the component has nothing in flight (the reply callbacks run in its update).
    void settle() {
        // One frame runs before the first check because the load begins in that frame. Without it
        // loading() could still be false and the loop would end before anything had started.
        scene.runFrame(1.0f / 60.0f);
        // The limit is in real time, since the network runs on the real clock and not on the
        // simulated 1/60 second steps. A hang becomes a failure after ten seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((hs->loading() || hs->submitting()) && std::chrono::steady_clock::now() < end) {
            scene.runFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // An ASSERT inside a helper leaves just the helper. The calling test is marked as failed
        // but carries on with its next line.
        ASSERT_FALSE(hs->loading() || hs->submitting());
    }
    // A snapshot of 30 strings: ten names, ten scores, nine single labels and the claim button's
    // visibility as text. One vector comparison then shows whether a failed load changed anything.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (Text* t : hs->display_name) out.push_back(t->text());
        for (Text* t : hs->scores) out.push_back(t->text());
        for (Text* t : {hs->player_rank, hs->player_name, hs->player_score, hs->highscore_home, hs->rank_home,
                        hs->rank_go, hs->total_players, hs->claim_label, hs->claim_button_label})
            out.push_back(t->text());
        out.push_back(hs->claim_button->activeSelf() ? "button" : "no button");
        return out;
    }
    // The two values travel separately: the saved best is submitted as "score", the run's own
    // result as "recent_score".
    void setBest(int best, float run) {
        Prefs::instance().setInt(prefKeys::player_highscore, best);
        game->score = run;
    }

    // Declared first, so it is destroyed last, after the members that may still use files in the
    // folder.
    TempDir dir;
    std::unique_ptr<Scene> scenePtr = std::make_unique<Scene>();
    // Refers to the object owned by scenePtr, so it must not be used once scenePtr has been reset.
    Scene& scene = *scenePtr;
    gameController* game = nullptr;
    progressController* progress = nullptr;
    // Points at the component from the latest makeHs call and is null before the first. Tests that
    // build one per case check it before switching the previous one off.
    highScoreController* hs = nullptr;
    std::vector<std::string> logged;
};

// --- against the real server ---------------------------------------------------------------

class RealServerTest : public HighScoresTest {
  protected:
    // The store is a new SQLite file in the test's own folder, so each test begins with an empty
    // table.
    void SetUp() override {
        HighScoresTest::SetUp();
        std::string error;
        store = hs::openStore("sqlite:" + dir.file("hs.db"), error);
        ASSERT_TRUE(store) << error;
        server = std::make_unique<RunningServer>(*store);
    }
    // Opposite order to SetUp: the base class destroys the scene and its connections first, then
    // the server stops.
    void TearDown() override {
        HighScoresTest::TearDown();
        server.reset();
    }
    // Adds another player through the same HTTP endpoint the component uses. A different uid gives
    // a separate row, where the same uid would update one.
    void seed(const std::string& uid, const std::string& name, int score) {
        httplib::Client c = server->client();
        const httplib::Params form = {{"player_uid", uid},   {"score", std::to_string(score)},
                                      {"recent_score", "0"}, {"player_display_name", name},
                                      {"language", "Dutch"}, {"platform", "Linux"},
                                      {"build", "0.1.0"}};
        auto res = c.Post(kPath + "submitHighScore.php", form);
        ASSERT_TRUE(res && res->status == 200);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server->port()); }

    // Declared before the server, which holds a reference to it, so the store is destroyed after
    // the server.
    std::unique_ptr<hs::ScoreStore> store;
    std::unique_ptr<RunningServer> server;
};

TEST_F(RealServerTest, LoadFillsRowsRankAndCountAndEachSubmissionRaisesTheRank) {
    seed("a", "Anna", 500);
    seed("b", "Bram", 300);
    seed("c", "Cees", 100);
    makeHs(base());
    settle();
    // Never played: the table shows, the player is unranked everywhere.
    EXPECT_EQ(hs->display_name[0]->text(), "Anna");
    EXPECT_EQ(hs->scores[0]->text(), "500");
    EXPECT_EQ(hs->display_name[2]->text(), "Cees");
    EXPECT_EQ(hs->display_name[3]->text(), "---");
    EXPECT_EQ(hs->total_players->text(), "TOTAL PLAYERS: 3");
    EXPECT_EQ(hs->player_name->text(), "UNRANKED");
    EXPECT_EQ(hs->player_rank->text(), "");
    EXPECT_EQ(hs->rank_home->text(), "unranked");
    EXPECT_EQ(hs->rank_go->text(), "unranked");
    // users keeps the raw entries between semicolons. The table text ends with one, which leaves
    // the empty last item.
    EXPECT_EQ(hs->users, (std::vector<std::string>{"Anna:500", "Bram:300", "Cees:100", ""}));

    // 250 falls between Bram's 300 and Cees's 100, so the player should take the third row and
    // push Cees to the fourth, making four players.
    setBest(250, 250.0f);
    hs->SubmitScore();
    settle();
    const std::string name = Prefs::instance().getString(prefKeys::player_name);
    // No name was saved, so submitting made one up: "Player_" and six digits, the first of them
    // not zero. It is saved as well, which is how it can be read back here.
    EXPECT_TRUE(std::regex_match(name, std::regex("Player_[1-9][0-9]{5}"))) << name;
    EXPECT_EQ(hs->display_name[2]->text(), name);
    EXPECT_EQ(hs->scores[2]->text(), "250");
    EXPECT_EQ(hs->player_rank->text(), ": 3rd");
    EXPECT_EQ(hs->rank_home->text(), "WORLD RANK: 3rd");
    EXPECT_EQ(hs->rank_go->text(), "WORLD RANK: 3rd");
    EXPECT_EQ(hs->player_name->text(), name);
    EXPECT_EQ(hs->player_score->text(), "250");
    EXPECT_EQ(hs->highscore_home->text(), "BEST 250");
    EXPECT_EQ(hs->total_players->text(), "TOTAL PLAYERS: 4");

    // The second submission comes from the same device, so it raises the existing row instead of
    // adding one. 900 beats Anna's 500 and gives first place.
    setBest(900, 900.0f);
    hs->SubmitScore();
    settle();
    EXPECT_EQ(hs->display_name[0]->text(), name); // the same name again
    EXPECT_EQ(hs->player_rank->text(), ": 1st");
    EXPECT_EQ(hs->rank_home->text(), "WORLD RANK: 1st");
    EXPECT_EQ(hs->bonus_candy, 250); // top of the world: a claim waits
    EXPECT_TRUE(hs->claim_button->activeSelf());
    EXPECT_TRUE(hs->highscore_alert->activeSelf());
}

TEST_F(RealServerTest, StoppedServerLeavesEveryLabelAndFramesGoOn) {
    seed("a", "Anna", 500);
    setBest(100, 100.0f);
    makeHs(base());
    settle();
    const auto before = labels();
    EXPECT_EQ(hs->display_name[0]->text(), "Anna");
    // Saved now because base() reads the port from the server object, which the next line
    // destroys.
    const std::string address = base();
    server.reset();
    // This load fails and logs the first "could not be loaded" line. The reload after the failed
    // submission below logs the second.
    hs->StartScoreLoad();
    settle();
    EXPECT_EQ(labels(), before);
    hs->SubmitScore(); // not retried, reload fails too
    settle();
    EXPECT_EQ(labels(), before);

    // Each service's lines say which it is: the platform leaderboard's fixed text, then the
    // online table's own; the player is told once that the table does not answer.
    const auto starting = [&](const std::string& prefix) {
        // Matches the start of the line, since the text after the opening bracket is the reason
        // for the failure and can vary.
        return std::count_if(logged.begin(), logged.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    // The platform leaderboard does not depend on the stopped server, so its report succeeds while
    // the online submission fails.
    EXPECT_EQ(starting("Reported score successfully"), 1);
    EXPECT_EQ(starting("Online high-score table: the score could not be submitted ("), 1);
    EXPECT_EQ(starting("Online high-score table: the table could not be loaded ("), 2);
    EXPECT_EQ(starting("Online high-score table: no answer from " + address + "; scores stay on this device"),
              1);
}

// A server whose certificate nobody trusts: nothing is loaded or sent, every label stays.
TEST_F(HighScoresTest, UntrustedCertificateLeavesEveryLabel) {
    std::string out;
    const int rc = makeSelfSignedCertificate(dir.file("key.pem"), dir.file("cert.pem"), out, dir.file("openssl.log"));
    ASSERT_EQ(rc, 0) << out;
    std::string error;
    auto store = hs::openStore("sqlite:" + dir.file("tls.db"), error);
    ASSERT_TRUE(store) << error;
    // The certificate signs itself, so a client that verifies certificates finds no trusted issuer
    // and gives up during the TLS handshake, before a request is sent.
    hs::ServerOptions o = RunningServer::quietOptions();
    o.certFile = dir.file("cert.pem");
    o.keyFile = dir.file("key.pem");
    RunningServer server(*store, o);
    setBest(100, 100.0f);
    makeHs("https://127.0.0.1:" + std::to_string(server.port()));
    scene.runFrame(1.0f / 60.0f); // start-up shows the saved best; the network may change nothing
    const auto before = labels();
    settle();
    EXPECT_EQ(labels(), before);
    hs->SubmitScore();
    settle();
    EXPECT_EQ(labels(), before);
}

// --- replies the real server never gives -----------------------------------------------------

class FakeServerTest : public HighScoresTest {
  protected:
    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the scene
    // and the connections to it.
    FakeServer fake;
};

TEST_F(FakeServerTest, SubmissionSendsEveryFieldInOrder) {
    fake.setGood("A:1;", "1", "1");
    // The name holds a two-byte UTF-8 letter, spaces and "&". Unescaped, the "&" would end the
    // field early and split the form body.
    Prefs::instance().setString(prefKeys::player_name, "Zo\xC3\xAB & Co");
    makeHs(fake.base());
    settle();
    // recent is the run's score as text: 1234.5 keeps its fraction, 1200.0 loses the ".0", and
    // 16777216 is written in full without an exponent.
    const struct {
        int best;
        float run;
        const char* recent;
    } cases[] = {{1500, 1234.5f, "1234.5"}, {1500, 1200.0f, "1200"}, {16777216, 16777216.0f, "16777216"}};
    for (const auto& c : cases) {
        setBest(c.best, c.run);
        hs->SubmitScore();
        settle();
        // The order of these fields is part of the check, because the encoded body is compared as
        // one string.
        const HttpForm expected = {
            {"player_uid", Device::uniqueId()},   {"score", std::to_string(c.best)},
            {"recent_score", c.recent},           {"player_display_name", "Zo\xC3\xAB & Co"},
            {"language", Device::languageName()}, {"platform", Device::platformName()},
            {"build", Device::appVersion()}};
        // Stops here when nothing was submitted, since back() on an empty vector is undefined.
        ASSERT_FALSE(fake.submitted().empty());
        EXPECT_EQ(fake.submitted().back(), Http::formEncode(expected)) << c.recent;
    }
}

TEST_F(FakeServerTest, FailedRepliesLeaveTheLabelsAsTheyWere) {
    // Each case breaks one reply and leaves the others valid but different from the first load
    // (rank 7 instead of 2, count 99 instead of 40). If the component applied the good replies and
    // dropped the bad one, a label would change and show it.
    const struct {
        const char* what;
        FakeServer::Reply table, rank, count;
    } cases[] = {
        {"server error", {500, "X:1;"}, {200, "7"}, {200, "99"}},
        {"empty table", {200, ""}, {200, "7"}, {200, "99"}},
        {"garbage table", {200, "<html>busy</html>"}, {200, "7"}, {200, "99"}},
        {"garbage entries", {200, "nonsense;more nonsense;"}, {200, "7"}, {200, "99"}},
        {"rank not a number", {200, "Anna:500;Bram:300;"}, {200, "7th"}, {200, "99"}},
        {"rank empty", {200, "Anna:500;Bram:300;"}, {200, ""}, {200, "99"}},
        {"rank server error", {200, "Anna:500;Bram:300;"}, {500, "7"}, {200, "99"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.setGood("Anna:500;Bram:300;", "2", "40");
        setBest(300, 300.0f);
        // Switches off the component of the previous case, so that just the new one loads and
        // writes labels.
        if (hs) hs->gameObject().setActive(false);
        makeHs(fake.base());
        settle();
        // Proves that the good load really reached the labels. Otherwise "nothing changed" would
        // also pass for a component that does nothing.
        ASSERT_EQ(hs->player_rank->text(), ": 2nd");
        ASSERT_EQ(hs->total_players->text(), "TOTAL PLAYERS: 40");
        const auto before = labels();
        fake.set("table", c.table);
        fake.set("getRank.php", c.rank);
        fake.set("getPlayerCount.php", c.count);
        hs->StartScoreLoad();
        settle();
        EXPECT_EQ(labels(), before);
    }
}

TEST_F(FakeServerTest, TableRowsFollowTheClosingSemicolon) {
    // An entry counts once its semicolon has arrived, so "Anna:500;Bram:300" yields Anna alone. An
    // entry without a colon is dropped and leaves no gap: after "junk", Cees takes the second row.
    const struct {
        const char* body;
        std::vector<std::string> names, scores;
    } cases[] = {
        {"Anna:500;Bram:300;", {"Anna", "Bram", "---"}, {"500", "300", "0"}},
        {"Anna:500;Bram:300", {"Anna", "---", "---"}, {"500", "0", "0"}},
        {"Anna:500;junk;Cees:100;", {"Anna", "Cees", "---"}, {"500", "100", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        fake.setGood(c.body, "5", "3");
        if (hs) hs->gameObject().setActive(false);
        makeHs(fake.base());
        settle();
        // Each case lists three rows, so the rows beyond the reply are also checked to keep their
        // placeholders.
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(hs->display_name[i]->text(), c.names[i]);
            EXPECT_EQ(hs->scores[i]->text(), c.scores[i]);
        }
    }
}

// A server that is not ours (or a reply changed on the way) may send up to the client's 1 MB:
// a row holds at most what our server stores, and only the first entries are kept at all.
TEST_F(FakeServerTest, AHostileTableIsCutToWhatARowMayHold) {
    std::string thirtyTwo;
    for (int i = 0; i < 32; ++i) thirtyTwo += "\xC3\xA9"; // 32 two-byte characters
    // Names are cut to 32 characters, not bytes: 32 two-byte letters survive as 64 bytes. The last
    // colon separates name from score, so 200 colons and a 5 give a name of 199 colons, cut to 32,
    // and score 5. A score with too many digits drops its row even if its value is small, so "Ok"
    // moves up to the first row.
    const struct {
        const char* what;
        std::string body;
        std::string name, score;
    } cases[] = {
        {"long name", std::string(40, 'N') + ":7;", std::string(32, 'N'), "7"},
        {"a reply-sized name", std::string(1000000, 'b') + ":7;", std::string(32, 'b'), "7"},
        {"characters, not bytes", thirtyTwo + "\xC3\xA9zz:9;", thirtyTwo, "9"},
        {"colons in a long name", std::string(200, ':') + "5;", std::string(32, ':'), "5"},
        {"score of leading zeros", "Zed:" + std::string(5000, '0') + "1;Ok:2;", "Ok", "2"},
        {"score too long", "Zed:" + std::string(21, '1') + ";Ok:2;", "Ok", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.setGood(c.body, "5", "3");
        if (hs) hs->gameObject().setActive(false);
        makeHs(fake.base());
        settle();
        EXPECT_EQ(hs->display_name[0]->text(), c.name);
        EXPECT_EQ(hs->scores[0]->text(), c.score);
        // The raw entries are bounded too: 32 characters of at most 4 bytes in UTF-8, one colon
        // and 21 bytes for the score, 150 bytes in all.
        for (const std::string& e : hs->users) EXPECT_LE(e.size(), 32u * 4 + 1 + 21);
    }
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "P" + std::to_string(i) + ":1;";
    const std::vector<HighScoreText::Row> rows = HighScoreText::parseTable(many);
    ASSERT_EQ(rows.size(), HighScoreText::kMaxEntries);
    // Numbering starts at P0, so P99 as the last row means the first 100 entries were kept and the
    // rest ignored.
    EXPECT_EQ(rows.back().name, "P99");
    // One item more than the row limit. It is the same surplus as in the real-server test, where
    // three entries give four items.
    EXPECT_EQ(HighScoreText::splitEntries(many).size(), HighScoreText::kMaxEntries + 1);
}

TEST_F(FakeServerTest, ANewLoadCancelsASlowOneAndFramesNeverWait) {
    fake.setGood("Slow:9;", "9", "9");
    // Just the table is delayed, by 600 ms. The three frames below take far less real time unless
    // one of them waits for the network.
    fake.set("table", {200, "Slow:9;", 600});
    setBest(100, 100.0f);
    makeHs(fake.base());
    for (int i = 0; i < 3; ++i) scene.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(hs->loading()); // three frames went by while the reply was still on its way
    // Also removes the delay, so the load started next is answered at once.
    fake.setGood("Fast:8;", "4", "12");
    hs->StartScoreLoad();
    settle();
    EXPECT_EQ(hs->display_name[0]->text(), "Fast");
    // The cancelled reply arrives at the server's end later; it must never reach the labels.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
    // Frames go on for 900 ms, longer than the slow reply's 600 ms, so a late callback would have
    // had its chance to overwrite "Fast".
    while (std::chrono::steady_clock::now() < end) {
        scene.runFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(hs->display_name[0]->text(), "Fast");
    EXPECT_EQ(hs->player_rank->text(), ": 4th");
    EXPECT_EQ(hs->total_players->text(), "TOTAL PLAYERS: 12");
}

// --- text forms, the claim, the name -------------------------------------------------------

TEST(HighScoreTextTest, OrdinalsAreCorrectEnglish) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, and the same goes for 111, 112 and
    // 1013. 21 and 1021 go back to "st".
    const std::pair<long long, const char*> cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},       {4, "4th"},      {10, "10th"}, {11, "11th"},
        {12, "12th"},   {13, "13th"},   {21, "21st"},     {22, "22nd"},    {23, "23rd"}, {101, "101st"},
        {111, "111th"}, {112, "112th"}, {1013, "1013th"}, {1021, "1021st"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(HighScoreText::ordinal(n), text);
}

TEST(HighScoreTextTest, WholeNumbers) {
    EXPECT_EQ(HighScoreText::parseWholeNumber("42"), 42);
    // White space around the number is accepted, but everything else has to be digits, which is
    // why "7th" and "1.5" are refused below.
    EXPECT_EQ(HighScoreText::parseWholeNumber(" 7\n"), 7);
    // The twenty nines exceed a 64-bit integer. They must give no value at all, not one clipped to
    // the largest number.
    for (const char* bad : {"", " ", "7th", "1.5", "abc", "99999999999999999999", "-"})
        EXPECT_FALSE(HighScoreText::parseWholeNumber(bad)) << bad;
}

TEST_F(FakeServerTest, DailyClaimAmountsAndTheClaimedDay) {
    fake.setGood("A:1;", "1", "1");
    makeHs(fake.base());
    settle();
    // Holding the clock still keeps the day from changing in the middle of the test. It is set
    // after settle, so the load's own claim check is already over.
    Device::setNowForTests(std::time_t(1800000000)); // a fixed day
    // The amount drops by 25 per place, 275 - 25 * rank: rank 1 gives 250, rank 5 gives 150, rank
    // 10 gives 25. Rank 11 is outside the top ten, and rank 0 means no rank, so neither pays.
    const struct { int rank, candy; } cases[] = {{1, 250}, {5, 150}, {9, 50}, {10, 25}, {11, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        hs->checkClaim(c.rank);
        EXPECT_EQ(hs->bonus_candy, c.candy);
        EXPECT_EQ(hs->claim_button->activeSelf(), c.candy > 0);
        EXPECT_EQ(hs->highscore_alert->activeSelf(), c.candy > 0);
        if (c.candy > 0) {
            EXPECT_EQ(hs->claim_button_label->text(), std::to_string(c.candy));
            EXPECT_EQ(hs->claim_label->text(),
                      "CONGRATULATIONS,\nYOU MADE IT TO THE TOP 10!\nCLAIM YOUR FREE CANDY.");
        } else {
            EXPECT_EQ(hs->claim_label->text(), "ENTER THE TOP 10 AND CLAIM YOUR DAILY CANDY!");
        }
    }

    // Later totals are compared with this starting value, so the check does not depend on what the
    // progress controller began with.
    const int candy = progress->candy_collected_total;
    hs->checkClaim(5);
    // Pays the 150 offered for rank 5, adds it to the total and the saved wallet, hides the button
    // and saves today's date. That date is what later claim checks go by.
    hs->claimCandy();
    hs->claimCandy(); // a second press pays nothing
    EXPECT_EQ(progress->candy_collected_total, candy + 150);
    EXPECT_EQ(Prefs::instance().getInt(prefKeys::candy_wallet), candy + 150);
    EXPECT_FALSE(hs->claim_button->activeSelf());
    EXPECT_EQ(Prefs::instance().getString(prefKeys::daily_claim_date), Device::formatNow("dd/MM/yyyy"));

    const std::string claimed = "\n\n\n\nYOU HAVE ALREADY CLAIMED YOUR FREE CANDY FOR TODAY.";
    for (int rank : {1, 30}) { // still in the top ten, or dropped out: the same day stays claimed
        hs->checkClaim(rank);
        EXPECT_EQ(hs->claim_label->text(), claimed);
        EXPECT_FALSE(hs->claim_button->activeSelf());
        EXPECT_EQ(hs->bonus_candy, 0);
    }
    // The claim check set the bonus to 0, so pressing again adds nothing.
    hs->claimCandy();
    EXPECT_EQ(progress->candy_collected_total, candy + 150);

    // 86400 seconds is one day. The date text then differs from the saved one, which opens the
    // claim again.
    Device::setNowForTests(std::time_t(1800000000 + 86400)); // the next day
    hs->checkClaim(10);
    EXPECT_TRUE(hs->claim_button->activeSelf());
    EXPECT_EQ(hs->bonus_candy, 25);
}

// The claim pays candy, so the rank reply alone is not enough: the row it names on the table just
// loaded must hold the player's best score.
TEST_F(FakeServerTest, TopTenClaimOnlyForAPlayerOnTheLoadedTable) {
    Device::setNowForTests(std::time_t(1800000000));
    // The claim needs row number rank to exist and to hold the saved best. With rank 2 and best
    // 500, a second row of 500 pays 275 - 50 = 225, while one of 400 or 800 pays nothing. Rank 5
    // on a table of two rows has no row to check.
    const struct {
        const char* what;
        const char* table;
        const char* rank;
        int best, candy;
    } cases[] = {
        {"second on the table", "Anna:900;Me:500;Cees:100;", "2", 500, 225},
        {"first on the table", "Me:500;", "1", 500, 250},
        {"rank beyond the table", "Anna:900;Me:500;", "5", 500, 0},
        {"someone else's row", "Anna:900;Bram:800;", "2", 500, 0},
        {"row of an older best", "Anna:900;Me:400;", "2", 500, 0},
        {"rank 0, not on the table", "Anna:900;", "0", 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.setGood(c.table, c.rank, "3");
        // Saved before the component starts, because its first load compares the table with this
        // value.
        setBest(c.best, float(c.best));
        if (hs) hs->gameObject().setActive(false);
        makeHs(fake.base());
        settle();
        EXPECT_EQ(hs->bonus_candy, c.candy);
        EXPECT_EQ(hs->claim_button->activeSelf(), c.candy > 0);
        EXPECT_EQ(hs->highscore_alert->activeSelf(), c.candy > 0);
        if (c.candy == 0) EXPECT_EQ(hs->claim_label->text(), "ENTER THE TOP 10 AND CLAIM YOUR DAILY CANDY!");
    }
}

TEST_F(FakeServerTest, ReservedNamesAreReplacedOnceAndKeptAfterwards) {
    fake.setGood("A:1;", "1", "1");
    makeHs(fake.base());
    settle();
    // Both an empty name and a reserved one are replaced. The first getPlayerName call saves the
    // new name, so the second returns the same one instead of drawing again.
    for (const char* reserved : {"", "THUMPALONG", "Lerpz", "Androeed"}) {
        SCOPED_TRACE(reserved);
        Prefs::instance().setString(prefKeys::player_name, reserved);
        const std::string name = hs->getPlayerName();
        EXPECT_TRUE(std::regex_match(name, std::regex("Player_[1-9][0-9]{5}"))) << name;
        EXPECT_EQ(hs->getPlayerName(), name);
        EXPECT_EQ(Prefs::instance().getString(prefKeys::player_name), name);
    }
    // The comparison with the reserved names is case-sensitive, so the lower-case form is kept.
    Prefs::instance().setString(prefKeys::player_name, "lerpz");
    EXPECT_EQ(hs->getPlayerName(), "lerpz");

    // Invisible characters are taken out; a name with nothing to see gets a random one too.
    const std::pair<std::string, std::string> cleaned[] = {
        {"An\xE2\x80\x8Bna", "Anna"},
        {"Ler\xE2\x81\xA0pz", "Player_"},
        {"\xE3\x85\xA4\xF3\xA0\x80\x81", "Player_"},
        {"   ", "Player_"},
    };
    // Cleaning has to come before the reserved-name check: the second entry reads "Lerpz" once its
    // hidden character is gone and must then be replaced. Names left empty or made of spaces are
    // replaced as well.
    for (const auto& [saved, sent] : cleaned) {
        SCOPED_TRACE(sent);
        Prefs::instance().setString(prefKeys::player_name, saved);
        const std::string name = hs->getPlayerName();
        // Compares just the start, as the digits after "Player_" are random. The pattern on the
        // next line checks those.
        EXPECT_EQ(name.substr(0, sent.size()), sent);
        if (sent == "Player_") EXPECT_TRUE(std::regex_match(name, std::regex("Player_[1-9][0-9]{5}"))) << name;
        EXPECT_EQ(Prefs::instance().getString(prefKeys::player_name), name);
    }
    Prefs::instance().setString(prefKeys::player_name, "lerpz");

    // The editor accepts a reserved name; the submission it triggers replaces it.
    hs->showNameChange();
    EXPECT_EQ(hs->display_name_input->text(), "lerpz");
    EXPECT_FALSE(hs->rank_banner->activeSelf());
    hs->display_name_input->setText("Lerpz");
    setBest(10, 10.0f);
    hs->changeName();
    // The banner is back as soon as the name is accepted, while the submission is still on its
    // way; settle waits for that.
    EXPECT_TRUE(hs->rank_banner->activeSelf());
    settle();
    const std::string sent = fake.submitted().back();
    EXPECT_EQ(sent.find("player_display_name=Lerpz"), std::string::npos) << sent;
    // The "&" in the pattern marks the end of the field, so exactly six digits must follow
    // "Player_".
    EXPECT_TRUE(std::regex_search(sent, std::regex("player_display_name=Player_[0-9]{6}&"))) << sent;
}

TEST_F(FakeServerTest, ConsoleReachesTheComponentAsHs) {
    fake.setGood("A:1;", "1", "1");
    makeHs(fake.base());
    settle();
    Device::setNowForTests(std::time_t(1800000000));
    // Rank 3 is worth 275 - 75 = 200 candy, the amount expected from both the bonus and the total
    // below.
    const Value rank[] = {Value(3)};
    EXPECT_TRUE(Automation::call("hs.checkClaim", rank).ok);
    std::string error;
    const auto candy = Automation::get("hs.bonus_candy", error);
    ASSERT_TRUE(candy) << error;
    EXPECT_EQ(candy->asInt(), 200);
    EXPECT_TRUE(Automation::call("hs.claimCandy", {}).ok);
    EXPECT_EQ(progress->candy_collected_total, 200);
    // A dotted path goes through the component's field to a property of the label it points at.
    const auto label = Automation::get("hs.claim_label.text", error);
    ASSERT_TRUE(label && label->asString()) << error;
    // Right after claiming, the label shows a different text from the "already claimed" one that a
    // later claim check writes. Just its beginning is compared.
    EXPECT_EQ(label->asString()->rfind("\n \n \nCOME BACK TOMORROW,", 0), 0u);
}

TEST_F(FakeServerTest, PlatformLeaderboardGetsTheBestScoreOnlyWhenSignedIn) {
    fake.setGood("A:1;", "1", "1");
    makeHs(fake.base());
    settle();
    // The component signs in while starting up, and the sink was attached before that, so this is
    // the first line captured.
    EXPECT_EQ(logged.front(), "Authentication successful");
    const std::string file = PlatformLeaderboard::filePath("tp_ow_highscores");
    EXPECT_EQ(file, dir.file("leaderboard-tp_ow_highscores.txt"));

    setBest(700, 700.0f);
    hs->SubmitScore();
    settle();
    // Read back from the leaderboard's own file, independently of the online table.
    EXPECT_EQ(PlatformLeaderboard::bestScore("tp_ow_highscores"), 700);
    setBest(300, 300.0f); // a lower score never replaces the better one
    hs->SubmitScore();
    settle();
    EXPECT_EQ(PlatformLeaderboard::bestScore("tp_ow_highscores"), 700);
    // Both submissions count as reported, including the lower 300. Keeping the better score is up
    // to the leaderboard.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Reported score successfully"), 2);

    // The id becomes part of a file name, so one containing path separators must be refused, not
    // used to write outside the data folder.
    hs->leaderboard_id = "../escape";
    hs->SubmitScore();
    settle();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Failed to report score"), 1);
    EXPECT_FALSE(Files::exists(dir.path() + "/../escape.txt"));

    PlatformLeaderboard::signOutForTests(); // not signed in: nothing reported, nothing logged
    hs->leaderboard_id = "tp_ow_highscores";
    // Marks where the log stands, so the loop below looks just at lines written after signing out.
    const size_t before = logged.size();
    setBest(900, 900.0f);
    hs->SubmitScore();
    settle();
    EXPECT_EQ(PlatformLeaderboard::bestScore("tp_ow_highscores"), 700);
    // "eport" without its first letter matches both "Reported score successfully" and "Failed to
    // report score".
    for (size_t i = before; i < logged.size(); ++i) EXPECT_EQ(logged[i].find("eport"), std::string::npos);

    hs->showNativeLeaderboard(); // asks for sign-in first
    EXPECT_EQ(logged[logged.size() - 2], "Authentication successful");
    // Still 700: the 900 was submitted while signed out and so did not reach the leaderboard.
    EXPECT_EQ(logged.back(), "Leaderboard tp_ow_highscores: best 700");
}

TEST_F(FakeServerTest, ShareTextsAndLinks) {
    fake.setGood("A:1;B:1;C:1;", "3", "3");
    // Seven digits, so the shared text has to show two separators: 1,234,567.
    setBest(1234567, 1.0f);
    makeHs(fake.base());
    settle();
    hs->shareScore();
    EXPECT_EQ(logged.back(),
              "Share: Thumpalong | I'm ranked: 3rd with a score of 1,234,567 in thumpalong. Can you "
              "beat my score?! https://thumpalong.example");
    hs->shareScreensShot("/tmp/x.png");
    EXPECT_EQ(
        logged.back(),
        "Share: Thumpalong | Checkout my character in Thumpalong! https://thumpalong.example | /tmp/x.png");
    // The shared text takes the rank from this label. With the label empty the ordinal disappears,
    // but the colon after "ranked" stays.
    hs->player_rank->setText(""); // never ranked: the rank part is empty
    hs->shareScore();
    EXPECT_EQ(logged.back().rfind("Share: Thumpalong | I'm ranked: with a score of 1,234,567 in", 0), 0u);
    hs->openUrl("https://thumpalong.example/privacy");
    EXPECT_EQ(logged.back(), "Open link: https://thumpalong.example/privacy");
}

TEST(HighScoreTextTest, ThousandsSeparators) {
    // Groups of three are counted from the right and the minus sign is not a digit, so -4500
    // becomes -4,500, and 999 gets no comma.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},         {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"},
        {-4500, "-4,500"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(HighScoreText::thousands(n), text);
}

TEST_F(FakeServerTest, CharacterPictureIsASquarePngInTheSavedDataFolder) {
    fake.setGood("A:1;", "1", "1");
    std::unique_ptr<RenderSystem> render = RenderSystem::createHeadless();
    // The scene is given a raw pointer while the test owns the renderer. The renderer must
    // therefore be taken out, or the scene destroyed, before this function returns.
    scene.addSystem(render.get());
    makeHs(fake.base());
    settle();
    SceneObject& cam = scene.createObject("screenshot_cam", nullptr, false);
    hs->screenshot_cam = &cam.addComponent<Camera>();
    hs->render_system = render.get();
    {
        tp::test::DriverInitScope driver; // the GL driver's own start-up allocations are not ours
        // startShare just requests the picture. Rendering, saving and sharing happen in the frames
        // that follow, hence the three frames.
        hs->startShare();
        for (int i = 0; i < 3; ++i) scene.runFrame(1.0f / 60.0f);
    }
    EXPECT_FALSE(cam.activeSelf()); // switched off again afterwards
    // A camera that was on anyway (the menu camera frames the character) stays on.
    cam.setActive(true);
    // The second run covers the other starting state: the camera's earlier state is put back, not
    // simply switched off.
    hs->startShare();
    for (int i = 0; i < 3; ++i) scene.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(cam.activeSelf());
    cam.setActive(false);
    const std::string path = highScoreController::screenshotPath();
    EXPECT_EQ(path, dir.path() + "/thumpalong_character_screenshot/thumpalong_character_screenshot.png");
    std::string png;
    // Without a graphics context no picture is written, and the test is skipped instead of failed.
    // The renderer is removed first because GTEST_SKIP returns from here, while the scene lives on
    // until TearDown.
    if (!Files::readFile(path, png)) {
        scene.removeSystem(render.get());
        GTEST_SKIP() << "no GL context here: " << (logged.empty() ? "" : logged.back());
    }
    // 24 bytes reach to the end of the image height: an 8-byte signature, 8 bytes of chunk length
    // and type, then 4 each for width and height.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores its numbers with the highest byte first. Each char goes through uint8_t because a
    // negative one would be sign-extended and spoil the other bytes.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    // Width is at offset 16 and height at 20; equal values make the picture square.
    EXPECT_EQ(be32(16), 1080u);
    EXPECT_EQ(be32(20), 1080u);
    EXPECT_EQ(logged.back(),
              "Share: Thumpalong | Checkout my character in Thumpalong! https://thumpalong.example | " +
                  path);
    // Destroys the scene while the renderer it points to still exists. The reset in TearDown then
    // finds nothing left to do.
    scenePtr.reset();
}

} // namespace

namespace {

// The environment names the server and an extra trusted CA; without it the local default.
TEST_F(HighScoresTest, ServerAddressAndCaFileComeFromTheEnvironment) {
    // A null entry means the variable is unset and "" means it is set but empty; both give the
    // default address. A trailing slash on the address must not end up doubled in the full one.
    const struct {
        const char* url;
        const char* ca;
        const char* table;
        const char* expectedCa;
    } cases[] = {
        {nullptr, nullptr, "http://127.0.0.1:8080/games/thumpalong/hs/getHighScores.php", ""},
        {"https://127.0.0.1:8443/", "/etc/hs-ca.pem", "https://127.0.0.1:8443/games/thumpalong/hs/getHighScores.php",
         "/etc/hs-ca.pem"},
        {"", "", "http://127.0.0.1:8080/games/thumpalong/hs/getHighScores.php", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url ? c.url : "(unset)");
        // The environment is read when the object is activated, so it is changed first. The final
        // 1 lets setenv overwrite a value that is already there.
        c.url ? setenv("THUMPALONG_HS_URL", c.url, 1) : unsetenv("THUMPALONG_HS_URL");
        c.ca ? setenv("THUMPALONG_HS_CA", c.ca, 1) : unsetenv("THUMPALONG_HS_CA");
        SceneObject& o = scene.createObject("hs_env", nullptr, false);
        auto& h = o.addComponent<highScoreController>();
        o.setActive(true);
        EXPECT_EQ(h.url, c.table);
        // "getRank.php" is 11 characters long, so this compares the end of the address.
        EXPECT_EQ(h.rank_url.substr(h.rank_url.size() - 11), "getRank.php");
        EXPECT_EQ(h.http().settings().extraCaFile, c.expectedCa);
        // Switched off before a frame has run, so no load starts and the missing labels are not
        // needed.
        o.setActive(false);
    }
    // The environment belongs to the whole process, so leaving these set would redirect components
    // in later tests.
    unsetenv("THUMPALONG_HS_URL");
    unsetenv("THUMPALONG_HS_CA");
}

} // namespace
