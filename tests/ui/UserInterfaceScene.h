#pragma once
// The game's user interface as the game scene builds it, headless: the panel
// manager with the ten real panel templates, the audio manager on a headless
// mixer (pure tones, so each sound can be found in the mix by its pitch), an
// in-memory store, and the UI and render systems at 1080 x 1920.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/SoundBank.h"
#include "content/PanelTemplates.h"
#include "content/Sprites.h"
#include "platform/audio/AudioMeter.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/UISystem.h"
#include "support/ToneClips.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"

namespace bv::test {

class UserInterfaceScene {
  public:
    static constexpr float kMusicHz = 220;
    static constexpr float kToggleHz = 1800;
    static constexpr float kAlertHz = 2600;
    static constexpr float kOtherHz = 1200;
    static constexpr float kAmplitude = 0.25f;

    // `stored`: integer values already in the store when the game starts.
    explicit UserInterfaceScene(const std::map<std::string, int>& stored = {}) {
        Camera::SetScreenSize({1080, 1920});
        for (const auto& [key, value] : stored) {
            store.SetInt(key, value);
        }
        PlayerPrefs::Install(&store);
        logId = Log::AddCallback([this](LogKind kind, std::string_view text) {
            logs.emplace_back(kind, std::string(text));
        });
        engine.scene().Instantiate(AudioManager::CreateTemplate(Tones()));
        root = engine.scene().Instantiate(BuildUserInterface);
        Frame();
    }
    ~UserInterfaceScene() {
        Log::RemoveCallback(logId);
        PlayerPrefs::Install(nullptr);
    }
    UserInterfaceScene(const UserInterfaceScene&) = delete;
    UserInterfaceScene& operator=(const UserInterfaceScene&) = delete;

    static SoundBank Tones() {
        SoundBank bank;
        for (int i = 0; i < kEnumSfxCount; ++i) {
            const auto sfx = static_cast<EnumSfx>(i);
            const float hz = sfx == EnumSfx::Toggle  ? kToggleHz
                             : sfx == EnumSfx::Alert ? kAlertHz
                                                     : kOtherHz;
            bank.sfx.Set(sfx, SineClip(hz, 0.2f, kAmplitude));
        }
        bank.glass = SineClip(880, 0.1f, kAmplitude);
        bank.music = SineClip(kMusicHz, 1.0f, kAmplitude);
        return bank;
    }

    void Frame() { engine.Frame(FrameNanos(60)); }
    void Run(double seconds) { engine.RunFor(seconds); }
    void PressBack() {
        engine.input().PressKey(Key::Back);
        Frame();
    }

    // How loud a tone is over the next `seconds` (1 = as synthesized).
    float Heard(float hz, double seconds = 0.1) {
        const std::int64_t mark = device.framesRendered();
        Run(seconds);
        return AudioMeter::ToneAmplitude(device.MonoSince(mark), kRate, hz) / kAmplitude;
    }

    // The panel on screen with this id (null before its first render).
    UIPanelBehaviour* Panel(EnumUI id) const {
        for (Transform* child : UIManager::Instance()->containerTransform->children()) {
            auto* b = child->gameObject().GetComponent<UIPanelBehaviour>();
            if (b && b->enumUI == id && b->EnumUiState != EnumUIState::NotLoaded) {
                return b;
            }
        }
        return nullptr;
    }
    template <typename T>
    T* Controller(EnumUI id) const {
        return dynamic_cast<T*>(Panel(id));
    }

    int CountLogged(LogKind kind, const std::string& text) const {
        int n = 0;
        for (const auto& [k, t] : logs) {
            n += (k == kind && t == text) ? 1 : 0;
        }
        return n;
    }

    // The engine outlives the systems that join its frame.
    MemoryStore store;
    Engine engine;
    Mixer mixer;
    HeadlessAudioDevice device{mixer, engine};
    NullRenderBackend backend;
    RenderSystem render{engine, backend, GameSprites()};
    UISystem ui{engine, &render};
    GameObject* root = nullptr;
    std::vector<std::pair<LogKind, std::string>> logs;
    int logId = 0;
};

}  // namespace bv::test
