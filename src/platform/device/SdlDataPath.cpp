#include <SDL.h>

#include "platform/device/Paths.h"

namespace bv {

std::string Paths::DefaultDataPath() {
    // SDL_GetPrefPath creates the folder; it needs no video subsystem.
    if (char* pref = SDL_GetPrefPath("Brevanto", "Brevanto")) {
        std::string result(pref);
        SDL_free(pref);
        while (!result.empty() && result.back() == '/') {
            result.pop_back();
        }
        return result;
    }
    return ".";
}

}  // namespace bv
