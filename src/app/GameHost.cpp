#include "app/GameHost.h"

#include "content/SavedData.h"
#include "content/Scenes.h"
#include "content/Sprites.h"
#include "platform/ads/AdOverlayView.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/device/Paths.h"
#include "platform/device/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/OpenStore.h"

namespace bv {

GameHost::GameHost(const Config& config) {
    if (config.seed) {
        Random::Seed(*config.seed);
    }
    if (!config.dataDir.empty()) {
        Paths::SetPersistentDataPath(config.dataDir);
    }
    if (config.store) {
        _activeStore = config.store;
    } else {
        _store = config.dataDir.empty() ? std::make_unique<MemoryStore>()
                                        : OpenStore(config.dataDir, GameSavedData());
        _activeStore = _store.get();
    }
    PlayerPrefs::Install(_activeStore);

    RenderBackend* backend = config.backend;
    if (!backend) {
        _nullBackend = std::make_unique<NullRenderBackend>();
        backend = _nullBackend.get();
    }
    _render = std::make_unique<RenderSystem>(_engine, *backend, GameSprites());
    if (!config.drawFrames) {
        _engine.RemoveSystem(_render.get());
    }
    _ui = std::make_unique<UISystem>(_engine, _render.get());
    _mixer = std::make_unique<Mixer>(config.audioSampleRate);
    if (config.headlessAudio) {
        _audioDevice = std::make_unique<HeadlessAudioDevice>(*_mixer, _engine);
    }
    _ads = std::make_unique<SimulatedAdNetwork>();
    if (config.seed) {
        _ads->SetSeed(*config.seed);
    }
    _engine.AddSystem(_ads.get());
    AdNetwork::Install(_ads.get());
    // After the network's system, so each frame the overlay follows the
    // network's clock of that frame; kept across the scene loads to come.
    AdOverlayView::Create(_engine.scene(), *_ads);
    // The game's only request is the feedback form, whose answer is its
    // status: a 2xx is "sent" whatever the server sends after it.
    HttpOptions http;
    http.readAfterStatus = false;
    _http = std::make_unique<PlatformHttpClient>(&_engine, http);
    IHttpClient::Install(_http.get());
}

GameHost::~GameHost() {
    // Objects first: their OnDisable/OnDestroy still reach the services.
    _engine.scene().Clear();
    ReleaseSceneHooks();
    IHttpClient::Install(nullptr);
    _http.reset();
    AdNetwork::Install(nullptr);
    _engine.RemoveSystem(_ads.get());
    _ads.reset();
    _audioDevice.reset();
    _ui.reset();
    _render.reset();
    PlayerPrefs::Install(nullptr);
}

void GameHost::Boot() {
    RegisterScenes(_engine.scenes());
    _engine.scenes().LoadScene(kLoadingSceneIndex);
}

}  // namespace bv
