#pragma once
#include <cstdint>
#include "events/EventHandledComponent.h"
#include "platform/Math.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class Collider2D;
class GameObject;
class ParticleSystem;
class Rigidbody2D;
class SpriteRenderer;
class Text;

// The player's vehicle. During a run each physics step pushes it sideways
// (the push flips with every Jump) and imposes an upward speed that grows
// slowly up to maxSpeed. Touching an obstacle (tag "Finish") crashes it; the
// run controller (GameManager) owns it and decides what follows.
//
// After a rewarded continue it comes back where it crashed, flickering and
// harmless (the obstacles' colliders are off) for the flicker's length.
//
// A dormant automated mode (the autopilot) holds the top speed and switches
// sides whenever a ray from rayCastPoint finds an obstacle ahead; nothing in
// the run flow starts it.
class PlayerController : public Modules::EventSystem::Scripts::Components::EventHandledComponent {
  public:
    // Components.
    Ref<Rigidbody2D> rb;
    Ref<SpriteRenderer> selfSpriteRenderer;
    Ref<ParticleSystem> blastParticles;
    Ref<ParticleSystem> trailParticles;
    Ref<Collider2D> selfCollider;
    Ref<ParticleSystem> particles;
    // Floats.
    float force = 0;
    float maxSpeed = 17;
    float speedChangeRate = 0.18f;
    // The feel of a run's start, a continue and the finish (set in the scene):
    // the share of `force` pushing sideways until the first tap, the flicker's
    // lowest alpha and the length of each of its fades, and how long the
    // vehicle flies on past the finish line before it vanishes.
    float startForceShare = 0;
    float flickerAlpha = 0;
    float flickerLegSeconds = 0;
    float finishFlyOnSeconds = 0;
    Ref<Text> speedText;
    // The HUD hands over its speed label when it is shown: the label is
    // cleared and the next physics step of a run writes it afresh.
    void SetSpeedText(Text* label);
    // True while the continue flicker runs: no close-call reward then.
    bool isTweenRunning = false;

    // The automated mode's scene data.
    float automateJumpDistance = 0;
    Ref<GameObject> rayCastPoint;
    int obstacleLayerMask = 0;

    // Starts the run: obstacles solid, the level's start speed, the trail.
    void StartGame();
    // Reverses the sideways push.
    void Jump();
    bool IsGamePlaying() const { return _isGamePlaying; }
    // Fixed steps moved since the vehicle started: the run's frame, which
    // stands still while the vehicle does (a crash until its continue).
    std::int64_t liveFrames() const { return _liveFrames; }
    // Back to the start point, idle, for a new run.
    void ResetPosition();
    // The finish line was crossed: finishFlyOnSeconds of fixed steps later
    // the vehicle vanishes and stops.
    void StopMoving();
    void DisableCollider();
    // Resumes a crashed run with its old velocity, flickering for `loops`
    // ping-pong loops of two flickerLegSeconds fades each. The flicker's end
    // (the obstacles solid again) counts fixed steps, not frame time, so a
    // run plays out the same at any frame rate and replays exactly.
    void Continue(int loops);
    // Ends the flicker at once without its completion (no trail, obstacles
    // stay as they are); the sprite is left fully opaque.
    void CancelContinueTween();
    bool IsTweenRunning() const { return isTweenRunning; }

    // The automated mode: for `seconds` (0 or less: until the vehicle stops
    // or is reset) the vehicle holds maxSpeed and switches sides in front of
    // every obstacle its ray finds.
    void StartAutomated(float seconds);
    bool IsAutomated() const { return _isAutomatedTweenRunning; }

  protected:
    void SubscribeEvents() override {}
    void UnSubscribeEvents() override {}
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    // The crash.
    void Stop();
    void OnContinueComplete();
    // The vehicle vanishes and stops, the fly-on past the finish line over.
    void EndFlyOn();
    void EndAutomated();
    void AutomatedStep();
    void ShowSpeed(float speed);

    float _startVelocity = 6;
    float _forceMultiplier = -0.1f;
    bool _isRight = false;
    Vec3 _startPoint{};
    float _addingVelocity = 0;
    bool _isGamePlaying = false;
    std::int64_t _liveFrames = 0;
    Vec2 _endVelocity{};
    int _continueTweenId = 0;   // the flicker's look only
    int _flickerStepsLeft = 0;  // fixed steps still harmless after a continue
    int _flyOnStepsLeft = -1;   // steps still to fly past the finish line; -1: not finishing
    int _shownSpeed = -1;       // the number speedText holds, to write it only when it changes

    int _automatedTweenId = 0;
    bool _isAutomatedTweenRunning = false;
    ObjectId _lastHitId{};
};

}  // namespace bv
