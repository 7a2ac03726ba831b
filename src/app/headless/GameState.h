#pragma once
#include <string>

namespace bv {

class GameHost;

// The state line of the scripted player's `dump`: one JSON object with the
// clock, the panel list, the run, the vehicle, the camera and every stored key.
std::string GameStateJson(GameHost& host);

}  // namespace bv
