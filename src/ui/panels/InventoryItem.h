#pragma once
#include <vector>

namespace bv {

class Image;
class Text;

// One slot of the vehicle shop, as the panel template lays it out.
struct InventoryItem {
    Image* backgroundImage = nullptr;  // coloured to show selection
    Image* foregroundImage = nullptr;  // the lock picture, the vehicle once unlocked
    Text* priceText = nullptr;         // hidden once the vehicle is unlocked
    Image* lockBadge = nullptr;        // over a locked vehicle's picture; hidden once unlocked
    std::vector<Image*> hearts;        // coloured to show selection
};

}  // namespace bv
