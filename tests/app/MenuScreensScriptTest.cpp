// The main menu's screens through the scripted player: the real program on
// its real store file, driven as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "platform/net/FormEncoding.h"
#include "platform/storage/OpenStore.h"
#include "support/RunBrevanto.h"
#include "support/TestHttpServer.h"

using bv::test::ProcessResult;
using bv::test::RunScript;
using bv::test::TempDir;

namespace {

// The game has shown its main menu by then.
constexpr const char* kStart = "wait 1\n";

// The last dump's JSON.
std::string LastDump(const ProcessResult& r) {
    std::string dump;
    for (const std::string& line : r.Lines()) {
        if (const auto at = line.find(" dump {"); at != std::string::npos) {
            dump = line.substr(at + 6);
        }
    }
    return dump;
}
bool Has(const std::string& json, const std::string& part) {
    return json.find(part) != std::string::npos;
}
// The dump's panel list ends with this panel (the top one) in this state.
std::string Top(const std::string& id, const std::string& state = "Rendering") {
    return "{\"id\":\"" + id + "\",\"state\":\"" + state + "\"}]";
}
bool Logged(const ProcessResult& r, const std::string& message) {
    for (const std::string& line : r.Lines()) {
        if (line.size() > message.size() &&
            line.compare(line.size() - message.size(), message.size(), message) == 0) {
            return true;
        }
    }
    return false;
}

// A returning player's saved data.
void Seed(const std::string& folder, int coins, const std::string& unlocked, int player) {
    auto store = bv::OpenStore(folder);
    store->SetInt("_init_game_manager", 1);
    store->SetInt("_level", 1);
    store->SetInt("coins_data", coins);
    store->SetString("unlocked_data", unlocked);
    store->SetInt("player_data", player);
}

// One run of the program from the main menu on; the run must succeed.
struct Played {
    ProcessResult result;
    std::string dump;  // the last one
};
Played Play(const std::string& script, const std::string& folder,
            const std::vector<std::string>& extra = {}) {
    Played p{RunScript(kStart + script, folder, extra), {}};
    EXPECT_EQ(p.result.status, 0) << p.result.err;
    p.dump = LastDump(p.result);
    return p;
}

}  // namespace

TEST(ShopScript, BuyingWithTooFewAndThenEnoughCoinsAndChoosing) {
    TempDir data;
    const std::string buyRoadster = "click Inventory\nwait 0.5\nclick Slot1\nwait 0.5\ndump\n";
    Seed(data.path(), 249, ",0,2", 0);  // the Roadster (slot 1) costs 250
    std::string dump = Play(buyRoadster, data.path()).dump;
    EXPECT_TRUE(Has(dump, Top("AlertPanel"))) << dump;
    EXPECT_TRUE(Has(dump, "\"coins_data\":249")) << dump;
    EXPECT_TRUE(Has(dump, "\"unlocked_data\":\",0,2\"")) << dump;

    Seed(data.path(), 250, ",0,2", 0);
    dump = Play(buyRoadster, data.path()).dump;
    EXPECT_TRUE(Has(dump, Top("Inventory"))) << dump;
    EXPECT_TRUE(Has(dump, "\"coins\":0")) << dump;
    EXPECT_TRUE(Has(dump, "\"coins_data\":0")) << dump;
    EXPECT_TRUE(Has(dump, "\"unlocked_data\":\",0,2,1\"")) << dump;
    EXPECT_TRUE(Has(dump, "\"player_data\":1")) << dump;

    // The next start has it; choosing another owned vehicle costs nothing.
    dump = Play("click Inventory\nwait 0.5\nclick Slot2\nwait 0.5\nclick Close\nwait 0.5\ndump\n",
                data.path())
               .dump;
    EXPECT_TRUE(Has(dump, Top("MainMenu"))) << dump;
    EXPECT_TRUE(Has(dump, "\"player_data\":2")) << dump;
    EXPECT_TRUE(Has(dump, "\"coins_data\":0")) << dump;
    EXPECT_TRUE(Has(dump, "\"unlocked_data\":\",0,2,1\"")) << dump;
}

TEST(ShopScript, TheFreeCoinsAdvertWatchedPaysAndClosedEarlyDoesNot) {
    TempDir data;
    Seed(data.path(), 5, ",0", 0);
    // The shop asks for an advert when it opens; it takes a second to load.
    const std::string open = "click Inventory\nwait 1.5\nclick FreeCoins\nwait 0.2\n";

    std::string dump = Play(open + "ad watch\nwait 1\ndump\n", data.path()).dump;
    EXPECT_TRUE(Has(dump, "\"coins_data\":105")) << dump;
    EXPECT_TRUE(Has(dump, Top("Inventory"))) << dump;

    dump = Play(open + "ad close\nwait 1\ndump\n", data.path()).dump;
    EXPECT_TRUE(Has(dump, "\"coins_data\":105")) << dump;
    EXPECT_TRUE(Has(dump, Top("AlertPanel"))) << dump;
}

// Switched off in one run of the program, still off in the next: switching
// again there turns it back on.
TEST(SettingsScript, SwitchesAreKeptAcrossARestartOfTheProgram) {
    TempDir data;
    const std::string switchBoth =
        "click Settings\nwait 0.5\nclick SfxToggle\nclick MusicToggle\nclick Close\nwait 0.5\n";
    std::string dump = Play(switchBoth + "dump\n", data.path()).dump;
    EXPECT_TRUE(Has(dump, "\"_sfx\":0")) << dump;
    EXPECT_TRUE(Has(dump, "\"_music\":0")) << dump;

    const std::string switchEffects = "click Settings\nwait 0.5\nclick SfxToggle\nkey back\n";
    dump = Play(switchEffects + "wait 0.5\ndump\n", data.path()).dump;
    EXPECT_TRUE(Has(dump, "\"_sfx\":1")) << dump;
    EXPECT_TRUE(Has(dump, "\"_music\":0")) << dump;
    EXPECT_TRUE(Has(dump, Top("MainMenu"))) << dump;
}

// The form sent by the program to a server this test runs: the body parses
// back to what was typed; a server error keeps the form under the alert.
TEST(FeedbackScript, TheProgramPostsTheFormAndReportsAServerError) {
    bv::test::TestHttpServer server;
    TempDir data;
    const std::vector<std::string> url = {"--feedback-url", server.Url()};
    const std::string form =
        "click Feedback\nwait 0.5\n"
        "type Name Zoë & \"Bob\"\n"
        "type Score 1+1=2 50%\n"
        "type Idea more levels=fun & a 'shop' ß 東京\n"
        "click Submit\nwait 1\ndump\n";

    server.SetBehaviour(bv::test::ServerBehaviour::Answer, 500, "down");
    Played p = Play(form, data.path(), url);
    EXPECT_TRUE(Has(p.dump, "{\"id\":\"Feedback\",\"state\":\"Rendering\"}," + Top("AlertPanel")))
        << p.dump;
    EXPECT_TRUE(Logged(p.result, "Feedback response code 500")) << p.result.out;
    EXPECT_FALSE(Has(p.result.out, "Bob")) << "a typed field reached the log";

    server.SetBehaviour(bv::test::ServerBehaviour::Answer, 200, "ok");
    p = Play(form, data.path(), url);
    EXPECT_TRUE(Has(p.dump, "{\"id\":\"MainMenu\",\"state\":\"Rendering\"}," + Top("AlertPanel")))
        << p.dump;
    EXPECT_TRUE(Logged(p.result, "Feedback response code 200")) << p.result.out;

    // A server that takes a second and a half: game time keeps to the wall
    // clock while the request is out, so the answer lands inside the wait.
    server.SetAnswerDelay(std::chrono::milliseconds(1500));
    const std::string slowForm = form.substr(0, form.find("wait 1\ndump")) + "wait 4\ndump\n";
    p = Play(slowForm, data.path(), url);
    EXPECT_TRUE(Has(p.dump, "{\"id\":\"MainMenu\",\"state\":\"Rendering\"}," + Top("AlertPanel")))
        << p.dump;
    EXPECT_TRUE(Logged(p.result, "Feedback response code 200")) << p.result.out;

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::vector<bv::FormField> expected = {{"name", "Zoë & \"Bob\""},
                                                 {"score", "1+1=2 50%"},
                                                 {"idea", "more levels=fun & a 'shop' ß 東京"}};
    for (const auto& request : requests) {
        EXPECT_EQ(bv::FormDecode(request.body), expected) << request.body;
    }
}

// The server took the form when it answered 2xx, whatever it sent after the
// status: the player is thanked (the form closes under the alert), never told
// it was not sent.
TEST(FeedbackScript, ATwoHundredIsSentWhateverFollowsTheStatus) {
    bv::test::TestHttpServer server;
    TempDir data;
    const std::vector<std::string> url = {"--feedback-url", server.Url()};
    const std::string form =
        "click Feedback\nwait 0.5\ntype Idea more levels\nclick Submit\n"
        "wait 1\ndump\n";
    const std::string big(100 * 1024, 'x');
    struct Case {
        const char* what;
        std::string reply;
    };
    const Case cases[] = {
        {"a body over 64 KiB",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big},
        {"a body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nshort"},
        {"headers too long", "HTTP/1.1 201 Created\r\nX-Padding: " + big + "\r\n\r\nok"},
    };
    for (const Case& c : cases) {
        server.SetRawAnswer(c.reply);
        const Played p = Play(form, data.path(), url);
        EXPECT_TRUE(
            Has(p.dump, "{\"id\":\"MainMenu\",\"state\":\"Rendering\"}," + Top("AlertPanel")))
            << c.what << ": " << p.dump;
        EXPECT_FALSE(Has(p.result.out, "Feedback not sent")) << c.what << ": " << p.result.out;
    }
    server.SetBehaviour(bv::test::ServerBehaviour::EndlessBody);
    const Played endless = Play(form, data.path(), url);
    EXPECT_TRUE(
        Has(endless.dump, "{\"id\":\"MainMenu\",\"state\":\"Rendering\"}," + Top("AlertPanel")))
        << "an endless body: " << endless.dump;
}

// The picture is encoded on a worker thread in wall-clock time; the script's
// wait keeps to it, so the share has happened before the next command.
TEST(ShareScript, TheShareIsLoggedInsideTheWaitThatFollowsTheClick) {
    TempDir data;
    const Played p = Play("click Share\nwait 2\ndump\n", data.path());
    const auto lines = p.result.Lines();
    const auto shared = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(" log Share sheet: file \"") != std::string::npos;
    });
    ASSERT_NE(shared, lines.end()) << p.result.out;
    const auto dumped = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(" dump {") != std::string::npos;
    });
    EXPECT_LT(shared, dumped) << p.result.out;
    EXPECT_NE(shared->find(data.path() + "/screenshot.png"), std::string::npos) << *shared;
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/screenshot.png"));
}

// The two panels that end a run: Share takes the screenshot to the share
// sheet and Website opens the game's page, and the panel stays on top for
// its own button afterwards.
TEST(EndPanelsScript, ShareAndWebsiteWorkOnGameOverAndLevelComplete) {
    // Level 1 to the finish line: taps timed from the tap on Play.
    const std::string finish =
        "click Play\nwait 0.92\ntap\nwait 3.63\ntap\nwait 2.73\ntap\nwait 2.68\ntap\n"
        "wait 2.08\ntap\nwait 2.54\ntap\nwait 7\n";
    struct Case {
        const char* panel;
        std::string reach;
    };
    const Case cases[] = {
        {"GameOverPanel", "online off\nclick Play\nwait 12\n"},  // offline: no continue offer
        {"LevelCompletePanel", finish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        TempDir data;
        const Played p = Play(c.reach + "click Share\nwait 2\nclick Website\nwait 0.5\ndump\n",
                              data.path(), {"--seed", "1"});
        EXPECT_TRUE(Has(p.dump, Top(c.panel))) << p.dump;
        const std::string shared = " log Share sheet: file \"" + data.path() + "/screenshot.png\"";
        EXPECT_TRUE(Has(p.result.out, shared)) << p.result.out;
        EXPECT_TRUE(std::filesystem::exists(data.path() + "/screenshot.png"));
        EXPECT_TRUE(Logged(p.result, std::string("Open URL: ") + bv::build::kShareUrl))
            << p.result.out;
    }
}
