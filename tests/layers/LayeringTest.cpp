#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// The layers, lowest first: platform (our interfaces over the backends), the
// game (which sees only platform interfaces), app (the backends' programs).
enum class Layer { Platform, Game, App, None };

Layer LayerOf(const std::string& relative) {
    static const std::array<std::string, 8> kGameDirs = {"events", "core", "world",    "ui",
                                                         "audio",  "ads",  "services", "content"};
    const std::string top = relative.substr(0, relative.find('/'));
    if (top == "platform") {
        return Layer::Platform;
    }
    if (top == "app") {
        return Layer::App;
    }
    for (const std::string& dir : kGameDirs) {
        if (top == dir) {
            return Layer::Game;
        }
    }
    return Layer::None;
}

// Headers of the libraries behind the platform interfaces: SDL, GL and its
// relatives, Box2D, SQLite, libcurl, Dear ImGui, stb and emscripten's own.
bool IsBackendHeader(const std::string& name) {
    static const std::array<std::string, 12> kFolders = {"SDL2",  "GL",    "EGL",   "KHR",
                                                         "box2d", "curl",  "imgui", "stb",
                                                         "GLES",  "GLES2", "GLES3", "emscripten"};
    static const std::array<std::string, 5> kLoosePrefixes = {"SDL", "sqlite3", "imgui", "stb_",
                                                              "emscripten"};
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos) {
        const std::string folder = name.substr(0, slash);
        return std::find(kFolders.begin(), kFolders.end(), folder) != kFolders.end() ||
               name.starts_with("backends/imgui");
    }
    return name.ends_with(".h") &&
           std::any_of(kLoosePrefixes.begin(), kLoosePrefixes.end(),
                       [&](const std::string& prefix) { return name.starts_with(prefix); });
}

// The backend folder of an app/ file ("desktop", "headless", "web"), or
// empty for app/'s own files and everything outside app/.
std::string AppBackendOf(const std::string& relative) {
    if (!relative.starts_with("app/")) {
        return {};
    }
    const std::size_t slash = relative.find('/', 4);
    return slash == std::string::npos ? std::string() : relative.substr(4, slash - 4);
}

// Within the platform, text (fonts, metrics, UTF-8) sits under both render
// and ui, and ui draws through render: render never reaches back into ui, and
// text into neither. Empty when `file` may include `header`, else why not.
std::string PlatformFolderFault(const std::string& file, const std::string& header) {
    const auto folderOf = [](const std::string& path) {
        const std::size_t slash = path.find('/');
        return slash == std::string::npos
                   ? std::string()
                   : path.substr(slash + 1, path.find('/', slash + 1) - slash - 1);
    };
    const std::string from = folderOf(file), to = folderOf(header);
    if (from == "render" && to == "ui") {
        return "platform/render includes platform/ui, which draws through it";
    }
    if (from == "text" && (to == "render" || to == "ui")) {
        return "platform/text includes a platform folder that sets text on it";
    }
    return {};
}

struct Include {
    std::string name;
    int line = 0;
};

// The header named by `line` when it is an include directive, else empty.
std::string IncludedBy(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return {};
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) {
        return {};
    }
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '<' && line[at] != '"')) {
        return {};
    }
    const std::size_t close = line.find(line[at] == '<' ? '>' : '"', at + 1);
    return close == std::string::npos ? std::string() : line.substr(at + 1, close - at - 1);
}

std::vector<Include> IncludesOf(const fs::path& file) {
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (std::string name = IncludedBy(text); !name.empty()) {
            found.push_back({std::move(name), line});
        }
    }
    return found;
}

// Every include that breaks a layer rule under `root` (a source tree laid out
// like src/), one line each: "core/X.cpp:3 includes <box2d/box2d.h>: why".
// A game file is also faulted for a backend header it reaches through a
// platform header, since that compiles the backend into the game all the same.
class LayerCheck {
  public:
    explicit LayerCheck(fs::path root) : _root(std::move(root)) {}

    std::vector<std::string> Faults() {
        std::vector<std::string> faults;
        for (const auto& entry : fs::recursive_directory_iterator(_root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
                continue;
            }
            const std::string file = fs::relative(entry.path(), _root).generic_string();
            const Layer layer = LayerOf(file);
            for (const Include& inc : IncludesOf(entry.path())) {
                const std::string where =
                    file + ":" + std::to_string(inc.line) + " includes " + inc.name + ": ";
                const Layer target = LayerOf(inc.name);
                const std::string inner = layer == Layer::Platform && target == Layer::Platform
                                              ? PlatformFolderFault(file, inc.name)
                                              : std::string();
                if (layer == Layer::Platform && (target == Layer::Game || target == Layer::App)) {
                    faults.push_back(where + "the platform layer includes a layer above it");
                } else if (!inner.empty()) {
                    faults.push_back(where + inner);
                } else if (layer == Layer::Game && target == Layer::App) {
                    faults.push_back(where + "the game includes the app layer");
                } else if (layer == Layer::Game && IsBackendHeader(inc.name)) {
                    faults.push_back(where + "the game includes a backend header");
                } else if (const std::string fault = AppFault(file, inc.name); !fault.empty()) {
                    faults.push_back(where + fault);
                } else if (layer == Layer::Game && target == Layer::Platform) {
                    const std::string reached = BackendReachedFrom(inc.name);
                    if (!reached.empty()) {
                        faults.push_back(where + "it reaches the backend header " + reached);
                    }
                }
            }
        }
        return faults;
    }

  private:
    // The backends under app/ stand side by side: the desktop and the web
    // backend never include each other, and the headless modes, which both
    // of them reuse (the automatic player, the state dump), need neither of
    // them nor any window or GPU library.
    static std::string AppFault(const std::string& file, const std::string& header) {
        const std::string from = AppBackendOf(file);
        const std::string to = AppBackendOf(header);
        if (from == "headless" && (to == "desktop" || to == "web")) {
            return "the headless modes include a window backend";
        }
        if (from == "headless" && IsBackendHeader(header)) {
            return "the headless modes include a backend header";
        }
        if ((from == "desktop" && to == "web") || (from == "web" && to == "desktop")) {
            return "one window backend includes another";
        }
        return {};
    }

    // The first backend header `header` includes, directly or through the
    // tree's own headers; empty when there is none.
    std::string BackendReachedFrom(const std::string& header) {
        if (const auto known = _reached.find(header); known != _reached.end()) {
            return known->second;
        }
        _reached[header] = "";  // an include cycle ends here
        std::string reached;
        const fs::path path = _root / header;
        if (fs::is_regular_file(path)) {
            for (const Include& inc : IncludesOf(path)) {
                reached = IsBackendHeader(inc.name) ? inc.name : BackendReachedFrom(inc.name);
                if (!reached.empty()) {
                    reached = reached == inc.name ? reached : inc.name + " -> " + reached;
                    break;
                }
            }
        }
        return _reached[header] = reached;
    }

    fs::path _root;
    std::map<std::string, std::string> _reached;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(Layering, SourceTreeKeepsItsLayers) {
    const fs::path src = fs::path(BREVANTO_FUZZ_CORPUS).parent_path().parent_path() / "src";
    ASSERT_TRUE(fs::is_regular_file(src / "core" / "GameManager.h")) << src;
    const std::vector<std::string> faults = LayerCheck(src).Faults();
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// A small tree with one include per rule, bad and allowed, so the check is
// seen to catch each kind of fault and to let the allowed ones through.
class LayeringFixture : public ::testing::Test {
  protected:
    void Write(const std::string& file, const std::string& include) {
        fs::create_directories((_root / file).parent_path());
        std::ofstream(_root / file, std::ios::app)
            << "// a line before\n#include " << include << "\n";
    }

    test::TempDir _dir;
    fs::path _root = _dir.path();
};

TEST_F(LayeringFixture, EachBrokenRuleIsFoundAndAllowedIncludesAreNot) {
    struct Case {
        const char* file;
        const char* include;
        bool fault;
    };
    const std::vector<Case> cases = {
        {"platform/a/Up.cpp", "\"core/GameManager.h\"", true},
        {"platform/a/App.h", "\"app/GameHost.h\"", true},
        {"core/Host.cpp", "\"app/GameHost.h\"", true},
        {"world/Body.cpp", "<box2d/box2d.h>", true},
        {"services/Db.cpp", "<sqlite3.h>", true},
        {"ads/Net.cpp", "<curl/curl.h>", true},
        {"ui/Gl.cpp", "<GLES3/gl3.h>", true},
        {"ui/Gl2.cpp", "<GL/gl.h>", true},
        {"audio/Sdl.cpp", "<SDL.h>", true},
        {"events/Sdl2.cpp", "<SDL2/SDL_timer.h>", true},
        {"content/Png.cpp", "<stb_image.h>", true},
        {"core/Console.cpp", "<imgui.h>", true},
        {"ui/Page.cpp", "<emscripten/html5.h>", true},
        {"services/Js.cpp", "<emscripten.h>", true},
        {"core/Leak.cpp", "\"platform/net/Leaky.h\"", true},
        {"app/headless/Dump.cpp", "\"app/desktop/GameWindow.h\"", true},
        {"app/headless/Gl.cpp", "<SDL.h>", true},
        {"app/desktop/Page.cpp", "\"app/web/Canvas.h\"", true},
        {"app/web/Window.cpp", "\"app/desktop/Letterbox.h\"", true},
        {"platform/render/Back.cpp", "\"platform/ui/Text.h\"", true},
        {"platform/render/gl/Deep.cpp", "\"platform/ui/Text.h\"", true},
        {"platform/text/Up.h", "\"platform/render/Rect.h\"", true},
        {"platform/text/Up2.cpp", "\"platform/ui/Text.h\"", true},
        // allowed: the game over platform interfaces, the platform over its
        // backends, app over everything, the standard library anywhere
        {"platform/net/Leaky.h", "<curl/curl.h>", false},
        {"platform/net/Clean.h", "<string>", false},
        {"platform/ui/Label.cpp", "\"platform/render/Rect.h\"", false},
        {"platform/ui/Label2.cpp", "\"platform/text/Utf8.h\"", false},
        {"platform/render/Glyphs.cpp", "\"platform/text/Utf8.h\"", false},
        {"core/Fine.cpp", "\"platform/net/Clean.h\"", false},
        {"core/Fine2.cpp", "\"world/Body.h\"", false},
        {"app/Window.cpp", "<SDL.h>", false},
        {"app/Host.cpp", "\"core/GameManager.h\"", false},
        {"app/desktop/Game.cpp", "\"app/headless/Autoplay.h\"", false},
        {"app/web/Dump.cpp", "\"app/headless/GameState.h\"", false},
        {"app/Programs.cpp", "\"app/desktop/WindowProgram.h\"", false},
    };
    for (const Case& c : cases) {
        Write(c.file, c.include);
    }
    const std::string faults = Joined(LayerCheck(_root).Faults());
    for (const Case& c : cases) {
        const std::string line = std::string(c.file) + ":2 includes ";
        EXPECT_EQ(faults.find(line) != std::string::npos, c.fault) << c.file << "\n" << faults;
    }
}

}  // namespace
}  // namespace bv
