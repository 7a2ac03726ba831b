#pragma once
#include <string>

namespace bv {

// A picture by name. The images themselves are drawn procedurally at start-up
// by the renderer (shapes baked into an atlas); game data only names them.
struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
    bool empty() const { return name.empty(); }
};

}  // namespace bv
