#include "platform/loop/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/async/Routine.h"
#include "platform/device/Log.h"
#include "platform/loop/CurrentInstance.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"

namespace bv {

std::int64_t FrameNanos(int fps) {
    if (fps <= 0) {
        fps = 60;
    }
    return (kNanosPerSecond + fps - 1) / fps;
}

Engine::Engine() {
    CurrentInstance<Engine>::Enter(this);
    Log::BindMainThread();
    _scene = std::make_unique<Scene>();
    _scenes = std::make_unique<SceneManager>(*_scene);
    _tweens = std::make_unique<TweenSystem>();
    _routines = std::make_unique<RoutineScheduler>();
    _physics = std::make_unique<PhysicsWorld>();
    AddSystem(_physics.get());
}

Engine::~Engine() {
    // Objects go first: their OnDisable/OnDestroy may still cancel tweens or
    // stop routines, which must exist until then.
    _scene->Clear();
    _routines->Clear();
    _tweens->Clear();
    CurrentInstance<Engine>::Leave(this);
}

Engine& Engine::Current() {
    return *CurrentInstance<Engine>::Get();
}
Engine* Engine::TryCurrent() {
    return CurrentInstance<Engine>::Get();
}

void Engine::AddSystem(EngineSystem* system) {
    if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) {
        _systems.push_back(system);
    }
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(_systems, system);
}

void Engine::Frame(std::int64_t unscaledDeltaNanos) {
    ClockState& c = _clock;
    unscaledDeltaNanos = std::max<std::int64_t>(0, unscaledDeltaNanos);
    c.unscaledDelta = unscaledDeltaNanos;
    c.unscaledNow += unscaledDeltaNanos;
    // A stall (window dragged, machine busy) advances game time by at most
    // maxDelta, and the fixed steps below are capped too: no catch-up burst.
    const std::int64_t capped = std::min(unscaledDeltaNanos, c.maxDelta);
    c.scaledDelta =
        c.timeScale > 0
            ? static_cast<std::int64_t>(std::llround(capped * static_cast<double>(c.timeScale)))
            : 0;
    c.scaledNow += c.scaledDelta;
    ++c.frameCount;

    _scenes->SetFrameRunning(true);
    _tweens->BeginFrame(c.frameCount);
    _input.BeginFrame();
    Log::DrainQueued();
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->OnFrameBegin();
    }

    c.fixedAccumulator = std::min(c.fixedAccumulator + c.scaledDelta, c.maxFixedPerFrame);
    while (c.fixedAccumulator + kTimeTolerance >= c.fixedStep && c.fixedStep > 0) {
        c.fixedAccumulator -= c.fixedStep;
        c.inFixedStep = true;
        _scene->RunStarts();
        _scene->RunFixedUpdate();
        const float dt = static_cast<float>(c.fixedStep) / kNanosPerSecond;
        for (std::size_t i = 0; i < _systems.size(); ++i) {
            _systems[i]->OnFixedStep(dt);
        }
        c.inFixedStep = false;
    }
    c.fixedAccumulator = std::max<std::int64_t>(0, c.fixedAccumulator);

    _scene->RunStarts();
    _scene->RunUpdate();
    _routines->ResumeTimed(c.scaledNow, c.unscaledNow);
    _tweens->Advance(c.scaledDelta, c.unscaledDelta, c.frameCount);
    _scene->RunLateUpdate();
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->OnRender();
    }
    _routines->ResumeEndOfFrame();
    // Scene switch before the destroys: objects a new scene destroys while
    // waking (a second copy of a singleton) go in this same frame, before
    // any of them starts.
    _scenes->Advance();
    _scene->FlushDestroys();
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->OnFrameEnd();
    }
    _scenes->SetFrameRunning(false);
}

void Engine::RunFor(double seconds, int fps) {
    const std::int64_t frame = FrameNanos(fps);
    const std::int64_t end = _clock.unscaledNow + SecondsToNanos(seconds);
    while (_clock.unscaledNow + kTimeTolerance < end) {
        Frame(frame);
    }
}

}  // namespace bv
