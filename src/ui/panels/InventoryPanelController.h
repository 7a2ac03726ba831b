#pragma once
#include <vector>

#include "platform/Math.h"
#include "ui/UIPanelBehaviour.h"
#include "ui/panels/InventoryItem.h"

namespace bv {

class Text;

// The vehicle shop: one slot per vehicle, in vehicle order.
class InventoryPanelController : public UIPanelBehaviour {
  public:
    std::vector<InventoryItem> inventoryItems;
    Text* coinsText = nullptr;

  private:
    Color _col{0, 0, 0, 0};  // the accent colour, parsed on activation
    int _lastSelected = 0;

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
