#pragma once
#include <string>

namespace bv {

// The web app manifest of the game's page (manifest.webmanifest): what a
// phone needs to install the page as an app that opens full screen, upright,
// in the game's own colours, with the icons AppIcon draws.
struct WebManifest {
    // The icons it names, beside it in the page's folder.
    static constexpr const char* kIconFiles[] = {"icon-192.png", "icon-512.png"};
    static constexpr int kIconSizes[] = {192, 512};

    // `startPage` is the page that starts the game, relative to the manifest.
    static std::string Json(const std::string& startPage);
    // "#rrggbb": the colour the browser paints around the page and the splash
    // screen, the course's first background.
    static std::string ThemeColor();
};

}  // namespace bv
