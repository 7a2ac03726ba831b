#pragma once
#include <string>

namespace bv {

// The persistent data folder: where the store and the screenshot live.
class Paths {
  public:
    static const std::string& PersistentDataPath();
    // Set once by the program at start-up (from --data-dir or the per-user folder).
    static void SetPersistentDataPath(std::string path);
    // The per-user folder for this game, created if missing.
    static std::string DefaultDataPath();
};

}  // namespace bv
