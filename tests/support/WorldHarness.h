#pragma once
// The real game scene on real physics, for tests and benchmarks of the
// vehicle and the course: the course harness plus an audio manager whose
// effects are pure tones (so a test can tell which effect was asked for),
// and the steps of a run that the run flow will drive (start, continue,
// reset) done directly.
#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/SoundBank.h"
#include "content/Tuning.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/async/Promise.h"
#include "platform/audio/AudioMeter.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/CourseHarness.h"
#include "support/GameManagerAccess.h"
#include "support/ToneClips.h"
#include "world/CameraFollow.h"
#include "world/CoinAnimator.h"
#include "world/PlayerController.h"
#include "world/TextAnimator.h"

namespace bv::test {

// Counts the raises of one event record while it lives.
template <typename T>
class EventCounter {
  public:
    using Bus = KasmoModules::EventCore::Managers::EventManager;
    EventCounter() { Bus::AddListener(Handler()); }
    ~EventCounter() { Bus::RemoveListener(Handler()); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int count = 0;
    const T* last = nullptr;  // valid only inside a raise

  private:
    void Heard(const T& e) {
        ++count;
        last = &e;
    }
    typename Bus::template EventDelegate<T> Handler() {
        return {reinterpret_cast<std::uintptr_t>(this), this, &EventCounter::Heard};
    }
};

class WorldHarness : public CourseHarness {
  public:
    // One physics step per frame, so that a test can act between steps.
    static constexpr std::int64_t kStepNanos = 20'000'000;
    static constexpr float kStep = 0.02f;

    WorldHarness() = default;
    ~WorldHarness() {
        // Sources leave the mixer before it goes.
        engine.scene().Clear();
    }

    // The scene with an audio manager, then its first frame.
    void StartWorld(const std::function<void(GameSceneObjects&)>& customise = {}) {
        Start([&](GameSceneObjects& s) {
            engine.scene().Instantiate(AudioManager::CreateTemplate(Tones()));
            if (customise) {
                customise(s);
            }
        });
    }

    // Each effect its own pitch, the coin's glass ping another.
    static float ToneOf(EnumSfx sfx) { return 1000.0f + 400.0f * static_cast<float>(sfx); }
    static constexpr float kGlassHz = 600.0f;
    static SoundBank Tones() {
        SoundBank bank;
        for (int i = 0; i < kEnumSfxCount; ++i) {
            const auto sfx = static_cast<EnumSfx>(i);
            bank.sfx.Set(sfx, SineClip(ToneOf(sfx), 0.3f, 0.2f));
        }
        bank.glass = SineClip(kGlassHz, 0.1f, 0.2f);
        return bank;
    }
    // Whether the effect sounded in what was rendered since `mark`: its tone
    // in any tenth of a second of it.
    bool Heard(EnumSfx sfx, std::int64_t mark) const {
        const std::vector<float> mono = device.MonoSince(mark);
        constexpr std::size_t kWindow = kRate / 10;
        if (mono.size() < kWindow) {
            return false;
        }
        // Half-overlapping windows, the last one ending with what was heard.
        for (std::size_t at = 0;; at += kWindow / 2) {
            const std::size_t from = std::min(at, mono.size() - kWindow);
            const std::span<const float> part(mono.data() + from, kWindow);
            if (AudioMeter::ToneAmplitude(part, kRate, ToneOf(sfx)) > 0.05f) {
                return true;
            }
            if (from + kWindow == mono.size()) {
                return false;
            }
        }
    }

    PlayerController& vehicle() const { return *objects.playerController; }
    Rigidbody2D& body() const { return *objects.vehicleBody; }
    CameraFollow& camera() const { return *objects.cameraFollow; }
    Vec3 VehiclePosition() const { return objects.vehicle->transform().position(); }
    // Where the vehicle rests against either edge of the lane.
    static float EdgeX() {
        const Tuning& t = GameTuning();
        return (t.laneWidth - t.vehicleColliderSize) * 0.5f;
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            engine.Frame(kStepNanos);
        }
    }
    void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(FrameNanos(60));
        }
    }
    // Frames at 60 fps until `done` holds or `seconds` have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            engine.Frame(FrameNanos(60));
        }
        return done();
    }

    // What GameManager.StartGame does for the course: the camera glides up,
    // and when it is in place the vehicle starts. Returns the promise.
    Promise<void> StartRun() {
        Promise<void> inPlace;
        PlayerController* pc = objects.playerController;
        inPlace.Then([pc] { pc->StartGame(); });
        camera().StartFollow(inPlace);
        return inPlace;
    }
    // Starts the vehicle at once, without the camera's glide, at `speed`.
    void StartVehicleAt(float speed) {
        GameManagerTestAccess::SetStartVelocity(gm(), speed);
        vehicle().StartGame();
    }
    // What GameManager.ContinueGame does for the vehicle.
    void ContinueRun() {
        using KasmoModules::EventCore::Managers::EventManager;
        EventManager::Raise(Events::ObstacleColliderOnOffEvent(Events::E::Launch, false));
        vehicle().Continue(8);
    }
    // A pooled obstacle of `height` with its lower edge at `bottom`, on the
    // side `x` (+-0.75), placed and activated as the level builder does.
    GameObject* PlaceObstacle(float x, float bottom, float height) {
        GameObject* o = GameManagerTestAccess::ObstaclePool(gm()).GetObject();
        Transform& t = o->transform();
        t.SetLocalScale({t.localScale().x, height, 1.0f});
        t.SetPosition({x, bottom + height * 0.5f, 0.0f});
        o->SetActive(true);
        return o;
    }
    GameObject* PlaceCoin(Vec3 at) {
        GameObject* coin = GameManagerTestAccess::CoinPool(gm()).GetObject();
        coin->SetActive(true);
        coin->transform().SetPosition(at);
        return coin;
    }

    // What the run reset does for the course (without the fade and panels).
    void ResetRun() {
        using KasmoModules::EventCore::Managers::EventManager;
        if (vehicle().isTweenRunning) {
            vehicle().CancelContinueTween();
        }
        EventManager::Raise(Events::GameOverEvent(Events::E::Launch));
        GameManagerTestAccess::ClearRunCounters(gm());
        vehicle().ResetPosition();
        camera().ResetCamera();
        GameManagerTestAccess::PathPool(gm()).DeactivateAll();
        gm().StopPlayerExtraParticles();
    }

    Mixer mixer;
    HeadlessAudioDevice device{mixer, engine};
};

}  // namespace bv::test
