#include "ui/panels/InventoryPanelController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "content/VehicleCatalogue.h"
#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kAccent{1, 136.0f / 255, 0, 1};

int Price(int vehicle) {
    return VehicleCatalogue().playerDictionary.at(static_cast<EnumPlayer>(vehicle)).price;
}
std::string SpriteOf(int vehicle) {
    return VehicleCatalogue().playerDictionary.at(static_cast<EnumPlayer>(vehicle)).sprite.name;
}

bool Near(const Color& a, const Color& b) {
    auto eq = [](float x, float y) { return std::abs(x - y) < 1e-4f; };
    return eq(a.r, b.r) && eq(a.g, b.g) && eq(a.b, b.b) && eq(a.a, b.a);
}

// "selected", "not selected" or "mixed" (the template's own colours).
std::string Look(const InventoryItem& slot) {
    const bool selected =
        Near(slot.foregroundImage->color, kWhite) && Near(slot.backgroundImage->color, kAccent);
    const bool unselected =
        Near(slot.foregroundImage->color, kAccent) && Near(slot.backgroundImage->color, kWhite);
    for (const Image* heart : slot.hearts) {
        if (!Near(heart->color, selected ? kWhite : kAccent)) {
            return "mixed";
        }
    }
    return selected ? "selected" : unselected ? "not selected" : "mixed";
}

// A locked slot shows its own vehicle, darkened, under a padlock, with its price.
bool Locked(const InventoryItem& slot, int vehicle) {
    const Color& tint = slot.foregroundImage->color;
    return slot.priceText->gameObject().activeSelf() && slot.lockBadge->gameObject().activeSelf() &&
           slot.foregroundImage->sprite.name == SpriteOf(vehicle) && tint.r < 0.4f &&
           tint.g < 0.4f && tint.b < 0.4f && tint.a == 1;
}
bool ShowsVehicle(const InventoryItem& slot, int vehicle) {
    return !slot.priceText->gameObject().activeSelf() &&
           !slot.lockBadge->gameObject().activeSelf() &&
           slot.foregroundImage->sprite.name == SpriteOf(vehicle);
}

// The real game, headless, on an in-memory store prepared as a returning
// player left it, with the shop opened from the main menu.
class Shop : public ::testing::Test {
  protected:
    // A fresh game each time (the one before, if any, ends first).
    void Start(int coins, const std::string& unlocked = ",0", int player = 0) {
        host.reset();
        host = std::make_unique<GameHost>(GameHost::Config{});
        KeyValueStore& s = host->store();
        s.SetInt(GameManager::InitKey, 1);
        s.SetInt(GameManager::LevelKey, 1);
        s.SetInt(GameManager::CoinsKey, coins);
        s.SetString(GameManager::UnlockedDataKey, unlocked);
        s.SetInt(GameManager::PlayerDataKey, player);
        host->Boot();
        host->RunFor(2.5);
        ASSERT_TRUE(GameManager::Instance);
    }
    InventoryPanelController& Open() {
        UIManager::RenderPanel(EnumUI::Inventory);
        host->RunFor(0.3);
        shop = host->engine().scene().FindObjectOfType<InventoryPanelController>();
        EXPECT_NE(shop, nullptr);
        return *shop;
    }
    void Close() {
        EXPECT_TRUE(host->ui().ClickByName("Close"));
        host->RunFor(0.3);
    }
    bool Click(const std::string& name) { return host->ui().ClickByName(name); }
    const InventoryItem& SlotOf(int i) const { return shop->inventoryItems.at(i); }
    GameManager& gm() { return *GameManager::Instance; }
    bool AlertShows(const std::string& text) const {
        const auto panels = UIManager::Panels();
        return !panels.empty() && panels.back().id == EnumUI::AlertPanel &&
               panels.back().state == EnumUIState::Rendering && UIManager::AlertText == text &&
               UIManager::ButtonText == "OK";
    }
    void DismissAlert() {
        host->RunFor(0.3);  // in place
        EXPECT_TRUE(Click("OK"));
        host->RunFor(0.3);
    }

    std::unique_ptr<GameHost> host;
    InventoryPanelController* shop = nullptr;
};

TEST_F(Shop, OpeningShowsPricesCoinsUnlockedPicturesAndTheChosenVehicle) {
    Start(1234, ",0,2,5", 5);
    Open();
    ASSERT_EQ(shop->inventoryItems.size(), VehicleCatalogue().playerDictionary.size());
    EXPECT_EQ(shop->coinsText->text, "1234");
    EXPECT_TRUE(Near(shop->accent(), kAccent));
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(SlotOf(k).priceText->text, std::to_string(Price(k))) << k;
        if (k == 0 || k == 2 || k == 5) {
            EXPECT_TRUE(ShowsVehicle(SlotOf(k), k)) << k;
        } else {
            EXPECT_TRUE(Locked(SlotOf(k), k)) << k;
        }
    }
    EXPECT_EQ(Look(SlotOf(5)), "selected");
    EXPECT_EQ(shop->lastSelected(), 5);
}

// Exactly the price buys; one coin less is refused with the alert and changes
// nothing at all.
TEST_F(Shop, BuyingWithEnoughAndTooFewCoins) {
    constexpr int kJet = 3;
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case c : {Case{Price(kJet), true}, Case{Price(kJet) - 1, false}}) {
        SCOPED_TRACE(c.coins);
        Start(c.coins);
        Open();
        const auto before = host->store().Snapshot();
        ASSERT_TRUE(Click("Slot3"));
        if (c.bought) {
            EXPECT_EQ(gm().GetCoins(), 0);
            EXPECT_EQ(host->store().GetInt(GameManager::CoinsKey, -1), 0);
            EXPECT_EQ(host->store().GetString(GameManager::UnlockedDataKey), ",0,3");
            EXPECT_EQ(host->store().GetInt(GameManager::PlayerDataKey), kJet);
            EXPECT_EQ(shop->coinsText->text, "0");
            EXPECT_TRUE(ShowsVehicle(SlotOf(kJet), kJet));
            EXPECT_EQ(Look(SlotOf(kJet)), "selected");
            EXPECT_EQ(Look(SlotOf(0)), "not selected");
            EXPECT_EQ(shop->lastSelected(), kJet);
        } else {
            EXPECT_TRUE(AlertShows(InventoryPanelController::NotEnoughCoinsText));
            EXPECT_EQ(host->store().Snapshot(), before);
            EXPECT_EQ(gm().GetCoins(), Price(kJet) - 1);
            EXPECT_TRUE(Locked(SlotOf(kJet), kJet));
            EXPECT_EQ(Look(SlotOf(0)), "selected");
            EXPECT_EQ(shop->lastSelected(), 0);
            DismissAlert();
            EXPECT_EQ(UIManager::Panels().back().id, EnumUI::Inventory);
        }
    }
}

TEST_F(Shop, ChoosingMovesTheSelectionAndStoresTheVehicle) {
    Start(50, ",0,2,5", 2);
    Open();
    ASSERT_TRUE(Click("Slot5"));
    EXPECT_EQ(host->store().GetInt(GameManager::PlayerDataKey), 5);
    EXPECT_EQ(Look(SlotOf(5)), "selected");
    EXPECT_EQ(Look(SlotOf(2)), "not selected");
    EXPECT_EQ(gm().GetCoins(), 50);
    EXPECT_EQ(host->store().GetString(GameManager::UnlockedDataKey), ",0,2,5");

    // The chosen one again: stays selected.
    ASSERT_TRUE(Click("Slot5"));
    EXPECT_EQ(Look(SlotOf(5)), "selected");
    EXPECT_EQ(host->store().GetInt(GameManager::PlayerDataKey), 5);
}

// A purchase is a moment: the bought card jumps out and settles back.
TEST_F(Shop, ABoughtCardPopsAndSettles) {
    Start(5000, ",0", 0);
    Open();
    const Transform& card = SlotOf(2).backgroundImage->transform();
    ASSERT_TRUE(Click("Slot2"));
    host->RunFor(InventoryPanelController::PurchasePopSeconds * 0.8);
    EXPECT_GT(card.localScale().x, 1.05f);
    host->RunFor(InventoryPanelController::PurchasePopSeconds * 2);
    EXPECT_EQ(card.localScale(), (Vec3{1, 1, 1}));
    // Choosing a vehicle already bought is no purchase: no pop.
    ASSERT_TRUE(Click("Slot0"));
    host->RunFor(InventoryPanelController::PurchasePopSeconds * 0.8);
    EXPECT_EQ(SlotOf(0).backgroundImage->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(Shop, ReopenedAfterAPurchaseItShowsTheBoughtVehicleSelected) {
    Start(5000, ",0", 0);
    Open();
    ASSERT_TRUE(Click("Slot1"));
    Close();
    Open();
    EXPECT_TRUE(ShowsVehicle(SlotOf(1), 1));
    EXPECT_EQ(Look(SlotOf(1)), "selected");
    EXPECT_EQ(Look(SlotOf(0)), "not selected");
    EXPECT_EQ(shop->coinsText->text, std::to_string(5000 - Price(1)));
}

// Numbers from a damaged store (or a newer version) have no slot: they are
// skipped when the panel opens, and a slot number outside the shop buys
// nothing.
TEST_F(Shop, NumbersOutsideTheCatalogueAreSkipped) {
    Start(100000, ",0,42,-1,,7", 0);
    host->store().SetInt(GameManager::PlayerDataKey, 42);  // changed behind the game's back
    Open();
    EXPECT_TRUE(ShowsVehicle(SlotOf(7), 7));
    EXPECT_TRUE(Locked(SlotOf(8), 8));
    EXPECT_EQ(shop->lastSelected(), 0);

    const auto before = host->store().Snapshot();
    for (int i : {9, -1, 42}) {
        shop->SelectPlayer(i);
    }
    EXPECT_EQ(host->store().Snapshot(), before);
    EXPECT_EQ(gm().GetCoins(), 100000);
    EXPECT_EQ(shop->lastSelected(), 0);
}

TEST_F(Shop, TheCloseButtonAndTheBackKeyReturnToTheMenu) {
    Start(0);
    for (bool back : {false, true}) {
        Open();
        if (back) {
            host->engine().input().PressKey(Key::Back);
            host->RunFor(0.3);
        } else {
            // Twice on the spot: the second tap, while it leaves, must not
            // close the menu as well.
            const Vec2 close = host->ui().FindControl("Close")->rectTransform()->ScreenCenter();
            ASSERT_EQ(host->ui().Tap(close).kind, UISystem::TapResult::Kind::Clicked);
            EXPECT_NE(host->ui().Tap(close).kind, UISystem::TapResult::Kind::Clicked);
            host->RunFor(0.3);
        }
        const auto panels = UIManager::Panels();
        ASSERT_FALSE(panels.empty());
        EXPECT_EQ(panels.back().id, EnumUI::MainMenu) << back;
        EXPECT_EQ(panels.back().state, EnumUIState::Rendering) << back;
    }
}

// The free-coins button against the simulated network, including its
// misbehaviour: a watched advert pays 100 exactly once whatever the order or
// repetition of its callbacks; one closed early pays nothing and says why.
TEST_F(Shop, TheFreeCoinsAdvertPaysOnlyWhenWatchedToTheEndAndOnlyOnce) {
    struct Case {
        const char* name;
        bool watch;
        RewardOrder order;
        bool duplicates;
        float gap;
    };
    const Case cases[] = {
        {"watched", true, RewardOrder::RewardThenClose, false, 0},
        {"close before reward", true, RewardOrder::CloseThenReward, false, 0.2f},
        {"callbacks twice", true, RewardOrder::RewardThenClose, true, 0},
        {"closed early", false, RewardOrder::RewardThenClose, false, 0},
        {"closed early, callbacks twice", false, RewardOrder::RewardThenClose, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(10);
        SimulatedAdNetwork::Faults faults;
        faults.rewardOrder = c.order;
        faults.duplicateCallbacks = c.duplicates;
        faults.rewardGapSeconds = c.gap;
        host->ads().SetFaults(faults);
        Open();
        host->RunFor(1.5);  // the advert the panel asked for on opening loads
        ASSERT_TRUE(Click("FreeCoins"));
        host->RunFor(0.1);
        ASSERT_TRUE(host->ads().IsShowing());
        ASSERT_TRUE(c.watch ? host->ads().WatchToEnd() : host->ads().CloseEarly());
        host->RunFor(1.5);
        if (c.watch) {
            EXPECT_EQ(gm().GetCoins(), 110);
            EXPECT_EQ(host->store().GetInt(GameManager::CoinsKey), 110);
            EXPECT_EQ(shop->coinsText->text, "110");
        } else {
            EXPECT_EQ(gm().GetCoins(), 10);
            EXPECT_TRUE(AlertShows(InventoryPanelController::WatchTillEndText));
        }
    }
}

TEST_F(Shop, TheRewardArrivesEvenIfTheShopWasClosedMeanwhile) {
    Start(0);
    Open();
    host->RunFor(1.5);
    ASSERT_TRUE(Click("FreeCoins"));
    host->RunFor(0.1);
    // A back press that gets past the advert (a network whose advert passes
    // keys on; this one keeps them) closes the shop.
    UIManager::Instance()->FlushOnBackButtonPressed();
    host->RunFor(0.3);
    ASSERT_TRUE(host->ads().WatchToEnd());
    host->RunFor(1);
    EXPECT_EQ(gm().GetCoins(), 100);
    EXPECT_EQ(UIManager::Panels().back().id, EnumUI::MainMenu);
}

}  // namespace
}  // namespace bv
