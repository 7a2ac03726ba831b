/*
 * Drives the in-game debug console through log messages, button calls and engine frames, and
 * checks its text, its panel and its effect on the saved data. Log calls reach the console through
 * a callback: plain messages extend the log, while warnings and errors replace the report and go
 * to the clipboard. Deleting the save takes a request and then a confirmation, after which writes
 * are refused and the game quits on a real-time delay. Log callbacks, the clipboard, the installed
 * store, the alert presenter and the time scale are global, so the fixture and the tests put back
 * what they change.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/GameManager.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/OpenStore.h"
#include "services/DebugController.h"
#include "support/CourseHarness.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bv::DebugController;

// The defaulted comparison lets a whole list of alerts be checked in one expectation, which also
// catches extra ones.
struct Alert {
    std::string text;
    std::string button;
    bool operator==(const Alert&) const = default;
};

// A console in a bare engine on an in-memory store, with the alerts it shows.
class Console : public ::testing::Test {
  protected:
    void SetUp() override {
        bv::Device::ResetToDefaults();
        bv::PlayerPrefs::Install(&store);
        // The presenter is shared by all consoles and captures this fixture, so it must be cleared
        // before the fixture goes away.
        DebugController::SetAlertPresenter(
            [this](const std::string& text, const std::string& button) {
                alerts.push_back({text, button});
            });
        console = engine.scene().CreateObject("Console")->AddComponent<DebugController>();
    }
    // The scene is cleared first, so the console is destroyed while the store and the presenter it
    // may use are still in place. Only then are the global pointers into this fixture dropped.
    void TearDown() override {
        engine.scene().Clear();
        DebugController::SetAlertPresenter(nullptr);
        bv::PlayerPrefs::Install(nullptr);
        bv::Device::ResetToDefaults();
    }
    // Each frame advances the engine by 1 / fps seconds of real time; the game's own time also
    // depends on the time scale.
    void Frames(int n, int fps = 60) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(bv::FrameNanos(fps));
        }
    }
    std::string Clipboard() { return bv::Device::Clipboard().GetText(); }

    bv::Engine engine;
    bv::MemoryStore store;
    DebugController* console = nullptr;
    std::vector<Alert> alerts;
};

TEST_F(Console, KeepsPlainMessagesAsLinesAndTheLatestProblemAsTheReport) {
    bv::Log::Info("Generating pools");
    bv::Log::Info("Coins : 0");
    // Each message brings its own line break in front, so the log begins with a break and does not
    // end with one.
    EXPECT_EQ(console->logText(), "\nGenerating pools\nCoins : 0");
    EXPECT_FALSE(console->isPanelOpen);

    bv::Log::Warning("Net not available!");
    EXPECT_EQ(console->bugReportText(), "Net not available! ");
    EXPECT_EQ(Clipboard(), "Net not available! ");
    bv::Log::Error("Could not save \"_level\"");
    // A newer problem replaces the report instead of being appended, and the clipboard follows it.
    // Neither problem appears in the plain log, as the check of logText further down shows.
    EXPECT_EQ(console->bugReportText(), "Could not save \"_level\" ");
    EXPECT_EQ(Clipboard(), "Could not save \"_level\" ");
    EXPECT_TRUE(console->isPanelOpen);
    EXPECT_FALSE(console->panelVisible()) << "problems are reported, the panel stays as it was";

    bv::Log::Info("Loading rewarded ad");
    EXPECT_EQ(console->bugReportText(), "Could not save \"_level\" ");
    EXPECT_EQ(console->logText(), "\nGenerating pools\nCoins : 0\nLoading rewarded ad");

    console->ButtonCopyLog();
    EXPECT_EQ(Clipboard(), console->logText());
}

// Two states are involved: isPanelOpen, which a problem also sets, and panelVisible, which tells
// what is on screen. The button goes by the second; going by the first, the press after the error
// would only close a panel nobody sees.
TEST_F(Console, OpenCloseFollowsWhatIsShownEvenAfterAProblemMarkedItOpen) {
    console->ButtonOpenCloseDebugPanel();
    EXPECT_TRUE(console->panelVisible());
    EXPECT_TRUE(console->isPanelOpen);
    console->ButtonOpenCloseDebugPanel();
    EXPECT_FALSE(console->panelVisible());
    EXPECT_FALSE(console->isPanelOpen);

    bv::Log::Error("boom");
    ASSERT_TRUE(console->isPanelOpen);
    console->ButtonOpenCloseDebugPanel();
    EXPECT_TRUE(console->panelVisible()) << "one press shows a panel that was not shown";
}

TEST_F(Console, TheShownLogIsCappedByDroppingTheOldestWholeLines) {
    for (int i = 0; i < 5000; ++i) {
        bv::Log::Info("message number " + std::to_string(i));
    }
    const std::string& text = console->logText();
    EXPECT_LE(text.size(), DebugController::MaxLogChars);
    // The lower bound makes sure that trimming drops only about as much as it must. A line here is
    // 20 characters with its break, so 64 leaves room for a few of them.
    EXPECT_GT(text.size(), DebugController::MaxLogChars - 64);
    const std::string tail = "\nmessage number 4999";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // It starts with a whole line: a break, then a complete message.
    ASSERT_EQ(text[0], '\n');
    // Position 0 is the break, so the search starts at 1. With the next break at 20 the length is
    // 19, the size of "message number 4000"; a cut inside a line would give a shorter piece or a
    // wrong start.
    const std::string first = text.substr(1, text.find('\n', 1) - 1);
    EXPECT_EQ(first.rfind("message number ", 0), 0u) << first;
    EXPECT_EQ(first.size(), std::string("message number 4000").size()) << first;

    // One message longer than the whole log keeps its start and fits.
    bv::Log::Info(std::string(DebugController::MaxLogChars * 2, 'x'));
    // The leading break counts towards the cap, so MaxLogChars - 1 characters of the message
    // remain.
    EXPECT_EQ(console->logText().size(), DebugController::MaxLogChars);
    EXPECT_EQ(console->logText()[0], '\n');
}

TEST_F(Console, MessagesFromOtherThreadsArriveOnTheMainThreadAtTheNextFrame) {
    std::thread worker([] { bv::Log::Info("from the encoder"); });
    // After the join the message has surely been logged, so an empty log below means it is waiting
    // for a frame and not that the thread was slow.
    worker.join();
    EXPECT_EQ(console->logText(), "") << "never touched off the main thread";
    Frames(1);
    EXPECT_EQ(console->logText(), "\nfrom the encoder");
}

// A system clipboard that fails, and says so in the log.
class FailingClipboard final : public bv::IClipboard {
  public:
    std::string GetText() override { return {}; }
    // Logs from inside the console's own handling of a problem, which is the loop the next test is
    // about: report, copy, warning, report again.
    void SetText(std::string_view) override {
        ++sets;
        bv::Log::Warning("The clipboard is not available");
    }
    int sets = 0;
};

TEST_F(Console, AClipboardThatLogsDoesNotFeedItself) {
    FailingClipboard clipboard;
    bv::Device::SetClipboard(&clipboard);
    bv::Log::Error("first problem");
    // The error is copied once. The warning raised by that copy becomes the latest report but is
    // not copied in turn, which would otherwise recurse without end.
    EXPECT_EQ(clipboard.sets, 1);
    EXPECT_EQ(console->bugReportText(), "The clipboard is not available ");
    bv::Log::Info("after");
    EXPECT_EQ(console->logText(), "\nafter");
}

TEST_F(Console, TheLogCallbackGoesWithTheConsole) {
    // Counted relative to the present state, so other listeners do not disturb the check.
    const std::size_t withConsole = bv::Log::CallbackCount();
    engine.scene().Destroy(&console->gameObject());
    Frames(1);
    EXPECT_EQ(bv::Log::CallbackCount(), withConsole - 1);
    EXPECT_FALSE(DebugController::Instance);
    bv::Log::Info("nobody listens");  // would reach a freed console otherwise
}

TEST_F(Console, ReloadingTheSceneLeavesOneConsoleListening) {
    // Removes the fixture's console, so that the one built by the registered scene is the only
    // one. The fixture's console pointer must not be used after this.
    engine.scene().Clear();
    engine.scenes().Register("Game", [](bv::Scene& scene) {
        scene.CreateObject("Console")->AddComponent<DebugController>();
    });
    engine.scenes().LoadScene(0);
    DebugController* first = DebugController::Instance.Get();
    ASSERT_NE(first, nullptr);
    // The id is taken now because the first console is destroyed by the reload. Ids are compared
    // and not addresses, since a new object may be given the old one's memory.
    const std::uint64_t firstId = first->instanceId();
    const std::size_t listening = bv::Log::CallbackCount();

    first->RestartScene();
    Frames(2);
    DebugController* second = DebugController::Instance.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->instanceId(), firstId);
    // An equal count means the old console's callback went as the new one's was added.
    EXPECT_EQ(bv::Log::CallbackCount(), listening);
    bv::Log::Info("after the reload");
    EXPECT_EQ(second->logText(), "\nafter the reload");
}

TEST_F(Console, FrameRateUsesRealTimeSoAPausedGameStillShowsIt) {
    struct Case {
        float timeScale;
        int fps;
    };
    for (const Case c : {Case{1, 60}, Case{0, 60}, Case{0.3f, 30}, Case{0, 30}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        engine.scene().Clear();
        // A new console for each case, because the average has to start from 0 again.
        console = engine.scene().CreateObject("Console")->AddComponent<DebugController>();
        bv::Time::SetTimeScale(c.timeScale);
        Frames(1, c.fps);
        // The average starts at 0: the first frame shows 1 / (0.03 x frame time).
        EXPECT_EQ(console->fpsText(), std::to_string(static_cast<int>(std::lround(c.fps / 0.03))));
        // Each frame keeps 0.97 of the old average, and 0.97 to the power of 400 is about
        // 0.000005, so the start no longer shows. With scaled time the cases at scale 0 would
        // never leave 0.
        Frames(400, c.fps);
        EXPECT_EQ(console->fpsText(), std::to_string(c.fps));
        EXPECT_NEAR(console->average(), 1.0f / c.fps, 1e-4f);
    }
    bv::Time::SetTimeScale(1);
}

TEST_F(Console, SlowMotionSwitchesBetweenAThirdAndFullSpeed) {
    console->ToggleSlowMotion();
    EXPECT_FLOAT_EQ(bv::Time::timeScale(), 0.3f);
    EXPECT_TRUE(console->IsSlowMotion());
    console->ToggleSlowMotion();
    EXPECT_FLOAT_EQ(bv::Time::timeScale(), 1.0f);
    EXPECT_FALSE(console->IsSlowMotion());
}

TEST_F(Console, DeletingAllSavedDataWaitsForConfirmation) {
    store.SetInt("coins_data", 500);
    // A confirmation counts only after a request. The same call is repeated after the cancel,
    // which must have withdrawn the request.
    console->ConfirmDeleteAll();  // nothing asked yet
    EXPECT_TRUE(store.HasKey("coins_data"));

    console->RequestDeleteAll();
    EXPECT_TRUE(console->deleteAllPending());
    EXPECT_TRUE(store.HasKey("coins_data"));
    console->CancelDeleteAll();
    EXPECT_FALSE(console->deleteAllPending());
    console->ConfirmDeleteAll();
    EXPECT_TRUE(store.HasKey("coins_data"));
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(console->quitting());
}

TEST_F(Console, ConfirmedDeleteWipesBlocksWritesAndQuitsAfterThreeRealSeconds) {
    store.SetInt("coins_data", 500);
    store.SetInt("_sfx", 1);
    console->ButtonOpenCloseDebugPanel();
    // With game time stopped, the quit below can come only from a delay that runs on real time.
    bv::Time::SetTimeScale(0);  // a paused run
    console->RequestDeleteAll();
    console->ConfirmDeleteAll();

    EXPECT_TRUE(store.Snapshot().empty());
    EXPECT_FALSE(console->panelVisible());
    EXPECT_TRUE(console->isPanelOpen) << "hiding for the wipe leaves the open flag";
    EXPECT_EQ(alerts,
              (std::vector<Alert>{{"Clearing save data, game will quit in 3 seconds!", "OK"}}));
    // The game writes on (a panel closes, a run ends): nothing reaches the
    // wiped store, and the writes say they were not saved.
    EXPECT_NE(bv::PlayerPrefs::Installed(), &store);
    // A different store has been installed by the wipe: it reports each write as failed, and a
    // read finds the default of 0.
    EXPECT_FALSE(bv::PlayerPrefs::SetInt("_music", 0));
    EXPECT_EQ(bv::PlayerPrefs::GetInt("coins_data"), 0);
    EXPECT_TRUE(store.Snapshot().empty());
    console->RequestDeleteAll();
    EXPECT_FALSE(console->deleteAllPending()) << "already quitting";

    // The two runs straddle the delay: no quit at 2.9 seconds, a quit by 3.1.
    engine.RunFor(2.9);
    EXPECT_FALSE(bv::Device::QuitRequested());
    engine.RunFor(0.2);
    EXPECT_TRUE(bv::Device::QuitRequested());
    bv::Time::SetTimeScale(1);
}

TEST_F(Console, ADeleteThatFailsSaysSoAndKeepsPlaying) {
    bv::MemoryStore unsaved("the disk is gone");  // every write fails
    bv::PlayerPrefs::Install(&unsaved);
    console->RequestDeleteAll();
    console->ConfirmDeleteAll();
    EXPECT_EQ(alerts, (std::vector<Alert>{{DebugController::ClearFailedAlert, "OK"}}));
    // A failed wipe must not switch to the store that refuses writes, or the player would go on
    // without being able to save.
    EXPECT_EQ(bv::PlayerPrefs::Installed(), &unsaved);
    EXPECT_FALSE(console->quitting());
    // Longer than the three-second delay, so a quit started by mistake would show.
    engine.RunFor(4);
    EXPECT_FALSE(bv::Device::QuitRequested());
}

TEST_F(Console, WithoutAPanelManagerTheAlertIsLogged) {
    DebugController::SetAlertPresenter(nullptr);
    console->RequestDeleteAll();
    console->ConfirmDeleteAll();
    // Only the alert's text is logged, as a plain message; its button label is left out.
    EXPECT_EQ(console->logText(), "\nClearing save data, game will quit in 3 seconds!");
}

// In a child: deletes through a real store file, then dies without closing it.
[[noreturn]] void DeleteThroughTheConsoleAndDie(const std::string& folder) {
    auto store = bv::OpenStore(folder);
    bv::PlayerPrefs::Install(store.get());
    store->SetInt("coins_data", 900);
    store->SetString("unlocked_data", ",0,3");
    bv::Engine engine;
    auto* console = engine.scene().CreateObject("Console")->AddComponent<DebugController>();
    console->RequestDeleteAll();
    console->ConfirmDeleteAll();
    bv::PlayerPrefs::SetInt("coins_data", 1234);  // the game writes again at once
    // Ends the process without running destructors, so the store gets no chance to flush on
    // closing. Whatever the wipe did has to be on disk by now.
    std::_Exit(0);
}

TEST(ConsoleDelete, IsOnDiskBeforeTheGameCanWriteAgain) {
#if GTEST_HAS_DEATH_TEST
    const bv::test::TempDir temp;
    const fs::path dir = fs::path(temp.path()) / "data";  // made by the store
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The deletion runs in a child process, which must end with code 0. The store opened
    // afterwards in this process can know only what is on disk.
    EXPECT_EXIT(DeleteThroughTheConsoleAndDie(dir.string()), ::testing::ExitedWithCode(0), "");
    auto store = bv::OpenStore(dir.string());
    EXPECT_TRUE(store->Snapshot().empty());
    store.reset();
#else
    // A death test: the web build's GoogleTest has no child processes.
    (void)DeleteThroughTheConsoleAndDie;
    GTEST_SKIP();
#endif
}

TEST(ConsoleCoins, AddCoinPutsAThousandInTheWalletAndSaysSo) {
    bv::test::CourseHarness course;
    course.ReturningPlayerAt(3);
    // Saved before Start, so the game begins with 25 coins; the thousand then has to arrive both
    // in the running wallet and in the store.
    course.store.SetInt(bv::GameManager::CoinsKey, 25);
    course.Start();
    auto* console = course.engine.scene().CreateObject("Console")->AddComponent<DebugController>();
    console->AddCoin();
    EXPECT_EQ(course.gm().GetCoins(), 1025);
    EXPECT_EQ(course.store.GetInt(bv::GameManager::CoinsKey), 1025);
    EXPECT_EQ(console->logText(), "\n1000 coins added!");
}

}  // namespace
