#pragma once
#include <cstdint>
#include <string>

#include "platform/render/Sprite.h"

namespace bv {

// One vehicle of the catalogue, authored as data.
struct PlayerData {
    std::string name;        // display name
    Sprite sprite;           // drawn in the course and in the inventory
    std::int32_t price = 0;  // coins to unlock it
};

}  // namespace bv
