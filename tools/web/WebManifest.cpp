#include "tools/web/WebManifest.h"

#include <cmath>
#include <cstdio>

#include "app/headless/Json.h"
#include "content/Themes.h"

namespace bv {
namespace {

int Byte(float v) {
    return static_cast<int>(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

std::string WebManifest::ThemeColor() {
    const Color c = CourseThemes().themes.front().backgroundColor;
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", Byte(c.r), Byte(c.g), Byte(c.b));
    return hex;
}

std::string WebManifest::Json(const std::string& startPage) {
    JsonWriter w;
    w.BeginObject();
    w.Key("name").String("Brevanto");
    w.Key("short_name").String("Brevanto");
    w.Key("description").String("A one-touch arcade climb.");
    w.Key("id").String(startPage);
    w.Key("start_url").String(startPage);
    w.Key("scope").String("./");
    // Full screen where the browser offers it, else an app window without the
    // address bar; never a browser tab.
    w.Key("display").String("fullscreen");
    w.Key("display_override").BeginArray().String("fullscreen").String("standalone").EndArray();
    w.Key("orientation").String("portrait");
    w.Key("background_color").String(ThemeColor());
    w.Key("theme_color").String(ThemeColor());
    // Each picture twice: as it is, and as maskable (the launcher crops it to
    // its own shape; the picture keeps everything inside the safe circle).
    w.Key("icons").BeginArray();
    for (const char* purpose : {"any", "maskable"}) {
        for (std::size_t i = 0; i < std::size(kIconFiles); ++i) {
            const std::string side = std::to_string(kIconSizes[i]);
            w.BeginObject()
                .Key("src")
                .String(kIconFiles[i])
                .Key("sizes")
                .String(side + "x" + side)
                .Key("type")
                .String("image/png")
                .Key("purpose")
                .String(purpose)
                .EndObject();
        }
    }
    w.EndArray();
    w.EndObject();
    return w.Take() + "\n";
}

}  // namespace bv
