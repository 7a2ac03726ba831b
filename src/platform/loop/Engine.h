#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/loop/EngineSystem.h"
#include "platform/loop/Input.h"
#include "platform/loop/Time.h"

namespace bv {

class Scene;
class SceneManager;
class TweenSystem;
class RoutineScheduler;
class PhysicsWorld;

// The frame loop. One frame, in this order (the order is a contract: game code
// relies on it):
//   1. input made current; systems' OnFrameBegin (UI taps, marshalled callbacks)
//   2. fixed steps of 0.02 s of scaled time, at most 0.1 s worth: for each,
//      Start of new components, FixedUpdate, then the systems' OnFixedStep
//      (physics step and trigger callbacks)
//   3. Start of new components, then Update
//   4. routines whose waits are over are resumed
//   5. tweens and delayed calls advanced
//   6. LateUpdate
//   7. render
//   8. routines waiting for the end of the frame
//   9. scene switch (a load asked for during the frame, or an asynchronous
//      one that is ready)
//  10. deferred destroys; systems' OnFrameEnd
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The most recently made engine still alive (CurrentInstance), which
    // the game's static views (Time, Input) read.
    static Engine& Current();
    static Engine* TryCurrent();

    void Frame(std::int64_t unscaledDeltaNanos);
    // Runs whole frames at `fps` until `seconds` of unscaled time have passed.
    void RunFor(double seconds, int fps = 60);

    Scene& scene() { return *_scene; }
    SceneManager& scenes() { return *_scenes; }
    TweenSystem& tweens() { return *_tweens; }
    RoutineScheduler& routines() { return *_routines; }
    // The 2D physics of this engine's scene; registered as the first system.
    PhysicsWorld& physics() { return *_physics; }
    Input& input() { return _input; }
    ClockState& clock() { return _clock; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

  private:
    ClockState _clock;
    Input _input;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<TweenSystem> _tweens;
    std::unique_ptr<RoutineScheduler> _routines;
    // ~Engine clears the scene before its members go, so every collider and
    // body has left the world before the world itself is destroyed.
    std::unique_ptr<PhysicsWorld> _physics;
    std::vector<EngineSystem*> _systems;
};

// Nanoseconds of one frame at `fps`, rounded up so that `fps` frames never
// sum to less than a second.
std::int64_t FrameNanos(int fps);

}  // namespace bv
