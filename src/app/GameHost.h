#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/audio/Mixer.h"
#include "platform/loop/Engine.h"
#include "platform/net/PlatformHttpClient.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UISystem.h"

namespace bv {

// The running game without a window: the engine with every service the game
// needs, wired in the order they depend on each other. The scripted player,
// the automatic player and the window program all start from it; the window
// passes its own render backend and audio device.
class GameHost {
  public:
    struct Config {
        // The saved-data folder; empty = a throwaway in-memory store that
        // never touches the player's own data.
        std::string dataDir;
        // A store the caller keeps (it outlives this host, and can serve one
        // host after another); when set, dataDir only names the data folder.
        KeyValueStore* store = nullptr;
        std::optional<std::uint64_t> seed;
        RenderBackend* backend = nullptr;  // null: record draws only
        bool headlessAudio = true;         // false: the caller opens a device on mixer()
        // For a player nobody watches (the automatic player): frames are not
        // drawn, though the game runs every frame as ever, and sound is mixed
        // at a rate nobody hears, with the same timing.
        bool drawFrames = true;
        int audioSampleRate = Mixer::kDefaultSampleRate;
    };

    explicit GameHost(const Config& config);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Registers the scenes and loads the loading scene, which brings in the game.
    void Boot();
    void Frame(std::int64_t unscaledNanos) { _engine.Frame(unscaledNanos); }
    // Whole 60 Hz frames covering `seconds` of unscaled time.
    void RunFor(double seconds) { _engine.RunFor(seconds, 60); }

    Engine& engine() { return _engine; }
    UISystem& ui() { return *_ui; }
    RenderSystem& render() { return *_render; }
    PlatformHttpClient& http() { return *_http; }
    SimulatedAdNetwork& ads() { return *_ads; }
    Mixer& mixer() { return *_mixer; }
    KeyValueStore& store() { return *_activeStore; }

  private:
    // The engine comes first because the systems register with it; the
    // destructor therefore clears the scene explicitly before the services
    // go, so no object outlives what it talks to.
    Engine _engine;
    std::unique_ptr<KeyValueStore> _store;  // the host's own, unless the caller gave one
    KeyValueStore* _activeStore = nullptr;
    std::unique_ptr<NullRenderBackend> _nullBackend;
    std::unique_ptr<RenderSystem> _render;
    std::unique_ptr<UISystem> _ui;
    std::unique_ptr<Mixer> _mixer;
    std::unique_ptr<EngineSystem> _audioDevice;
    std::unique_ptr<SimulatedAdNetwork> _ads;
    std::unique_ptr<PlatformHttpClient> _http;
};

}  // namespace bv
