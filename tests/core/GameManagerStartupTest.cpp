/*
 * Checks what the game manager reads, writes, logs and announces at start-up and when coins or
 * vehicles change. The harness's store is seeded, or left empty, before Start, because start-up
 * takes its values from there. Afterwards the tests compare the store with the manager's getters,
 * the log and the vehicle's sprite, and a listener that lives only inside a test collects the coin
 * events.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "content/VehicleCatalogue.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/loop/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "support/CourseHarness.h"
#include "support/GameManagerAccess.h"

using bv::EnumPlayer;
using bv::GameManager;
using bv::LogKind;
using bv::StoredValue;
using bv::test::CourseHarness;
using KasmoModules::EventCore::Managers::EventManager;

namespace {

// Hears every CoinUpdateEvent while it lives.
struct CoinEvents {
    // The delegate carries this object's address, so listening begins and ends with the object's
    // life; one left registered would call into a dead object.
    CoinEvents() { EventManager::AddListener(_delegate); }
    ~CoinEvents() { EventManager::RemoveListener(_delegate); }
    void On(const Events::CoinUpdateEvent& e) { amounts.push_back(e.NewAmount); }
    std::vector<int> amounts;

  private:
    EventManager::EventDelegate<Events::CoinUpdateEvent> _delegate{0xC0115ull << 40, this,
                                                                   &CoinEvents::On};
};

std::string SpriteOf(EnumPlayer p) {
    return bv::VehicleCatalogue().playerDictionary.at(p).sprite.name;
}

}  // namespace

TEST(GameManagerStartup, FreshStoreGetsExactlyTheFirstRunKeys) {
    CourseHarness h;
    CoinEvents events;
    std::size_t logsBeforePanels = 0;
    int panelStarts = 0;
    GameManager::SetInitUiManager([&] {
        // Records how many lines had been logged when the panel manager's start was called;
        // comparing that with the full log later shows nothing was logged afterwards.
        logsBeforePanels = h.logs.size();
        ++panelStarts;
    });
    h.Start();
    // The callback refers to locals of this test and is set through a static function, so it is
    // taken out before they go.
    GameManager::SetInitUiManager(nullptr);

    const std::map<std::string, StoredValue> expected = {
        {"_init_game_manager", 1},
        {"_level", 1},
        {"player_data", 0},
        {"unlocked_data", std::string(",0")},
    };
    // Compares the whole store, so an additional key fails as much as a missing or wrong one.
    EXPECT_EQ(h.store.Snapshot(), expected);  // "coins_data" stays absent
    EXPECT_EQ(h.gm().GetUnlocked(), (std::vector<int>{0, 0}));
    EXPECT_EQ(h.gm().GetCoins(), 0);
    EXPECT_EQ(h.gm().GetCurrentLevel(), 1);
    EXPECT_EQ(h.gm().GetPlayer(), 0);
    EXPECT_EQ(h.gm().GetLevelLayout().level, 1);
    EXPECT_EQ(h.gm().GetLevelLayout().obstacles.size(), 6u);
    EXPECT_TRUE(events.amounts.empty());
    EXPECT_EQ(bv::Time::targetFrameRate(), 60);
    EXPECT_EQ(h.objects.vehicleSprite->sprite.name, SpriteOf(EnumPlayer::Default));

    // The log of start-up, in order; the panel manager starts after it.
    std::vector<std::string> texts;
    for (const auto& l : h.logs) {
        texts.push_back(l.text);
    }
    const std::vector<std::string> expectedLog = {"Generating pools", "Coins : 0", "Unlocked : ,0",
                                                  "Game manager initialized"};
    EXPECT_EQ(texts, expectedLog);
    EXPECT_EQ(panelStarts, 1);
    EXPECT_EQ(logsBeforePanels, expectedLog.size());
}

TEST(GameManagerStartup, SecondStartTouchesNoStoredValue) {
    CourseHarness h;
    h.ReturningPlayerAt(7);
    h.store.SetInt("coins_data", 250);
    h.store.SetInt("player_data", 3);
    h.store.SetString("unlocked_data", ",0,3");
    // Taken after the seeding and before Start, so a value that start-up changes or adds shows as
    // a difference.
    const auto before = h.store.Snapshot();
    h.Start();

    EXPECT_EQ(h.store.Snapshot(), before);
    EXPECT_EQ(h.gm().GetCurrentLevel(), 7);
    EXPECT_EQ(h.gm().GetLevelLayout().level, 7);
    EXPECT_EQ(h.gm().GetCoins(), 250);
    EXPECT_EQ(h.gm().GetUnlocked(), (std::vector<int>{0, 0, 3}));
    EXPECT_EQ(h.objects.vehicleSprite->sprite.name, SpriteOf(EnumPlayer::Jet));
    EXPECT_TRUE(h.Logged(LogKind::Log, "Coins : 250"));
    EXPECT_TRUE(h.Logged(LogKind::Log, "Unlocked : ,0,3"));
}

TEST(GameManagerStartup, SecondCopyRemovesItselfAndLeavesTheFirstAlone) {
    CourseHarness h;
    h.Start();
    GameManager* first = &h.gm();
    // Counts the pool generation of the first start; the same count after the copy's frame shows
    // that the copy generated none.
    const int pools = std::count_if(h.logs.begin(), h.logs.end(),
                                    [](const auto& l) { return l.text == "Generating pools"; });
    const auto before = h.store.Snapshot();

    bv::GameObject* copy = h.engine.scene().CreateObject("GameManager (copy)");
    copy->AddComponent<GameManager>();
    // The id is kept because the copy is destroyed by the end of the frame and its pointer is then
    // dead; resolving the id gives null instead.
    const bv::ObjectId copyId = copy->id();
    h.engine.Frame(bv::FrameNanos(60));

    EXPECT_EQ(GameManager::Instance.Get(), first);
    EXPECT_EQ(bv::ObjectRegistry::Resolve(copyId), nullptr);  // gone at the frame's end
    EXPECT_EQ(std::count_if(h.logs.begin(), h.logs.end(),
                            [](const auto& l) { return l.text == "Generating pools"; }),
              pools);
    EXPECT_EQ(h.store.Snapshot(), before);
    EXPECT_TRUE(first->gameObject().dontDestroyOnLoad());
}

TEST(GameManagerStartup, DamagedStoredValuesAreSurvived) {
    struct Case {
        const char* what;
        int playerData;
        const char* unlocked;
        // An item that is not an int becomes 0 with a warning and keeps its place: ",0,12x,3"
        // gives 0, 0, 0, 3. Empty items become 0 without a warning, so ",0," gives 0, 0, 0.
        std::vector<int> decoded;
        EnumPlayer shown;
        // A vehicle outside the catalogue is replaced by 0 in the store as well as on screen, with
        // one warning: 42 ends as 0, while a valid 3 stays.
        int storedPlayer;  // "player_data" afterwards
        int warnings;
    };
    const Case cases[] = {
        {"vehicle beyond the catalogue", 42, ",0,3", {0, 0, 3}, EnumPlayer::Default, 0, 1},
        {"negative vehicle", -1, ",0", {0, 0}, EnumPlayer::Default, 0, 1},
        {"vehicle at the int limit", INT_MIN, ",0", {0, 0}, EnumPlayer::Default, 0, 1},
        {"item with junk", 3, ",0,12x,3", {0, 0, 0, 3}, EnumPlayer::Jet, 3, 1},
        {"item beyond int", 8, ",0,99999999999,8", {0, 0, 0, 8}, EnumPlayer::Vessel, 8, 1},
        {"empty list", 0, "", {0}, EnumPlayer::Default, 0, 0},
        {"trailing comma", 0, ",0,", {0, 0, 0}, EnumPlayer::Default, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each case, so stored values and warning counts do not carry over.
        CourseHarness h;
        h.ReturningPlayerAt(3);
        h.store.SetInt("player_data", c.playerData);
        h.store.SetString("unlocked_data", c.unlocked);
        h.Start();
        EXPECT_EQ(h.gm().GetUnlocked(), c.decoded);
        EXPECT_EQ(h.objects.vehicleSprite->sprite.name, SpriteOf(c.shown));
        EXPECT_EQ(h.store.GetInt("player_data"), c.storedPlayer);
        EXPECT_EQ(h.store.GetString("unlocked_data"), c.unlocked);  // never rewritten
        EXPECT_EQ(h.CountLogs(LogKind::Warning), c.warnings);
        EXPECT_EQ(h.CountLogs(LogKind::Error), 0);
        EXPECT_EQ(h.gm().GetLevelLayout().obstacles.size(), 8u);  // level 3 still generated
    }
}

TEST(GameManagerProgress, UnlockingAppendsSelectsAndStores) {
    CourseHarness h;
    h.Start();
    // One call does three things: 5 is appended to the stored list, becomes the chosen vehicle and
    // changes the sprite shown.
    h.gm().SetUnlocked(5);
    EXPECT_EQ(h.store.GetString("unlocked_data"), ",0,5");
    EXPECT_EQ(h.gm().GetUnlocked(), (std::vector<int>{0, 0, 5}));
    EXPECT_EQ(h.store.GetInt("player_data"), 5);
    EXPECT_EQ(h.gm().GetPlayer(), 5);
    EXPECT_EQ(h.objects.vehicleSprite->sprite.name, SpriteOf(EnumPlayer::Raptor));

    // GetPlayer reads the store every time.
    h.store.SetInt("player_data", 2);
    EXPECT_EQ(h.gm().GetPlayer(), 2);
}

TEST(GameManagerProgress, WalletStoresRaisesAndSaturates) {
    struct Case {
        const char* what;
        int start;
        char op;  // '+' AddCoinDontUse, '-' UseCoins
        int amount;
        bool accepted;
        int total;
    };
    // Totals stop at the int limits instead of wrapping. INT_MAX - 1 less -5 would be INT_MAX + 4,
    // and 0 less INT_MIN would be INT_MAX + 1, so both end at INT_MAX.
    const Case cases[] = {
        {"add", 250, '+', 100, true, 350},
        {"add nothing still stores and raises", 7, '+', 0, true, 7},
        {"spend the whole wallet", 40, '-', 40, true, 0},
        {"spend one more than held", 40, '-', 41, false, 40},
        {"add past the top", INT_MAX - 10, '+', 1000, true, INT_MAX},
        {"add below the bottom", INT_MIN + 5, '+', -10, true, INT_MIN},
        {"spend a negative amount past the top", INT_MAX - 1, '-', -5, true, INT_MAX},
        {"spend the most negative amount", 0, '-', INT_MIN, true, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CourseHarness h;
        h.ReturningPlayerAt(1);
        h.store.SetInt("coins_data", c.start);
        h.Start();
        // Created after Start, so it hears only the one operation tried below.
        CoinEvents events;
        // The result of AddCoinDontUse is not used: the comma expression supplies true, so both
        // operations share one check.
        const bool accepted =
            c.op == '+' ? (h.gm().AddCoinDontUse(c.amount), true) : h.gm().UseCoins(c.amount);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(h.gm().GetCoins(), c.total);
        EXPECT_EQ(h.store.GetInt("coins_data"), c.total);
        if (c.accepted) {
            // An accepted change raises exactly one event carrying the new total, even when the
            // amount is 0; a refused one raises none.
            EXPECT_EQ(events.amounts, std::vector<int>{c.total});
        } else {
            EXPECT_TRUE(events.amounts.empty());
        }
    }
}
