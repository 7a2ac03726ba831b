#pragma once
#include <string>
#include <vector>

#include "content/Texts.h"
#include "core/ScriptablePlayerData.h"
#include "events/Events.h"
#include "platform/Math.h"
#include "ui/UIPanelBehaviour.h"
#include "ui/panels/InventoryItem.h"

namespace bv {

class Text;

// The vehicle shop: one slot per vehicle, slot k for the vehicle whose
// number is k. A slot shows the price of a locked vehicle and the picture of
// an unlocked one; the chosen vehicle's slot is drawn selected. Coins, the
// unlocked list and the chosen vehicle belong to GameManager, which stores
// them; the panel asks it and shows the result.
class InventoryPanelController : public UIPanelBehaviour {
  public:
    std::vector<InventoryItem> inventoryItems;
    ScriptablePlayerData playerData;  // the vehicle catalogue
    Text* coinsText = nullptr;

    static constexpr const char* AccentColor = "#FF8800";
    static constexpr int RewardedCoins = 100;
    // A purchase: the card pops to this scale and back, each way this long,
    // with the level-complete fanfare.
    static constexpr float PurchasePopScale = 1.18f;
    static constexpr float PurchasePopSeconds = 0.15f;
    static inline const std::string NotEnoughCoinsText{texts::kNotEnoughCoins};
    static inline const std::string WatchTillEndText{texts::kWatchTillEnd};

    // A slot's button: chooses vehicle i if it is unlocked, else buys it.
    void SelectPlayer(int i);
    // 100 coins for a rewarded advert watched to its end.
    void ButtonRewardedCoins();
    void ButtonClosePanel();
    void HandleOnCoinUpdateEvent(const Events::CoinUpdateEvent& obj);

    int lastSelected() const { return _lastSelected; }
    const Color& accent() const { return _col; }

  protected:
    void SubscribeEvents() override;
    void UnSubscribeEvents() override;
    void OnEnableUIPanel() override;
    void OnDisableUIPanel() override {}

  private:
    // Slot i when it exists and its vehicle is in the catalogue; null for a
    // number from a damaged store or a newer version, which is skipped.
    InventoryItem* Slot(int i);
    const PlayerData* Vehicle(int i) const;
    void SetSelectedLook(InventoryItem& slot, bool selected);
    // The vehicle's picture instead of the lock, and no price.
    void ShowUnlocked(InventoryItem& slot, const PlayerData& vehicle);
    void Celebrate(InventoryItem& slot);
    bool IsUnlocked(int i) const;
    void ShowCoins(int amount);

    Color _col{0, 0, 0, 0};  // the accent colour, parsed on activation
    int _lastSelected = 0;
    // A rewarded advert asked for here has not answered yet: a second tap
    // meanwhile asks for nothing.
    bool _adPending = false;
};

}  // namespace bv
