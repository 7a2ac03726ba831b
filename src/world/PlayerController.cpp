#include "world/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/device/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Pose2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TweenAlpha.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace bv {
namespace {

using KasmoModules::EventCore::Managers::EventManager;

void Play(const Ref<ParticleSystem>& ps) {
    if (ParticleSystem* p = ps.Get()) {
        p->Play();
    }
}
// The trail and the crash's pieces are the vehicle's own colour, whatever
// the theme or the vehicle: they take it from its picture when they start.
void PlayInColourOf(const Ref<ParticleSystem>& ps, const Ref<SpriteRenderer>& picture) {
    if (ParticleSystem* p = ps.Get()) {
        if (const SpriteRenderer* sr = picture.Get()) {
            p->startColor = sr->color.WithAlpha(p->startColor.a);
        }
        p->Play();
    }
}
void StopEffect(const Ref<ParticleSystem>& ps) {
    if (ParticleSystem* p = ps.Get()) {
        p->Stop();
    }
}
void Show(const Ref<SpriteRenderer>& sr, bool shown) {
    if (SpriteRenderer* s = sr.Get()) {
        s->SetEnabled(shown);
    }
}

}  // namespace

void PlayerController::Start() {
    _startPoint = transform().position();
}

void PlayerController::Update() {
    // The developer key switches sides whether or not a run is on.
    // Not during a replay, whose side switches are its record's.
    const GameManager* gm = GameManager::Instance.Get();
    if (Input::GetKeyDown(Key::Space) && !(gm && gm->IsReplaying())) {
        Jump();
    }
}

void PlayerController::Jump() {
    _forceMultiplier = _isRight ? -1.0f : 1.0f;
    _isRight = !_isRight;
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->OnVehicleJump(_liveFrames);
    }
}

void PlayerController::FixedUpdate() {
    if (!_isGamePlaying) {
        return;
    }
    Rigidbody2D* body = rb.Get();
    if (!body) {
        return;
    }
    // A replay's taps of this frame land where a player's would: after the
    // last step, before this one's push. (A player's tap comes with the
    // frame's input, before its fixed steps.)
    if (GameManager* gm = GameManager::Instance.Get()) {
        for (int n = gm->ReplayTapsDue(_liveFrames); n > 0; --n) {
            Jump();
        }
    }
    // (A replay that ends here has stopped the vehicle.)
    if (!_isGamePlaying) {
        return;
    }
    // Past the finish line the vehicle flies on for finishFlyOnSeconds of
    // steps, and vanishes at the next one.
    if (_flyOnStepsLeft == 0) {
        EndFlyOn();
        return;
    }
    if (_flyOnStepsLeft > 0) {
        --_flyOnStepsLeft;
    }
    // The obstacles turn solid again at a step, the same one at any frame
    // rate: the step after the flicker's last harmless one.
    if (isTweenRunning) {
        if (_flickerStepsLeft == 0) {
            OnContinueComplete();
        } else {
            --_flickerStepsLeft;
        }
    }
    ++_liveFrames;
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->OnVehicleStep(_liveFrames);
    }
    body->AddForce({-force * _forceMultiplier, 0.0f});
    const Vec2 v = body->velocity();
    if (!_isAutomatedTweenRunning && v.y < maxSpeed) {
        // The upward speed is imposed; the sideways one is the force's.
        _addingVelocity += speedChangeRate * Time::fixedDeltaTime();
        const float speed = _startVelocity + _addingVelocity;
        body->SetVelocity({v.x, speed});
        ShowSpeed(speed);
    }
    if (_isAutomatedTweenRunning) {
        AutomatedStep();
    }
}

void PlayerController::SetSpeedText(Text* label) {
    speedText = label ? label->RefTo(label) : Ref<Text>();
    _shownSpeed = -1;
    if (label) {
        label->text.clear();
    }
}

void PlayerController::ShowSpeed(float speed) {
    Text* label = speedText.Get();
    // Halves to the even neighbour (the default rounding mode).
    const int shown = static_cast<int>(std::nearbyint(speed));
    if (!label || shown == _shownSpeed) {
        return;
    }
    _shownSpeed = shown;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", shown);
    label->text = digits;  // short enough for the string's own buffer
}

void PlayerController::StartGame() {
    EventManager::Raise(Events::ObstacleColliderOnOffEvent(Events::E::Launch, true));
    Log::Info("Start Game");
    if (GameManager* gm = GameManager::Instance.Get()) {
        _startVelocity = gm->GetStartVelocity();
    }
    if (Collider2D* c = selfCollider.Get()) {
        c->SetEnabled(true);
    }
    _isRight = false;
    _forceMultiplier = startForceShare;
    _liveFrames = 0;
    _flyOnStepsLeft = -1;
    PlayInColourOf(trailParticles, selfSpriteRenderer);
    _isGamePlaying = true;
    if (Rigidbody2D* body = rb.Get()) {
        body->SetVelocity({0.0f, _startVelocity});
    }
    Play(particles);
}

void PlayerController::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().CompareTag("Finish")) {
        Stop();
    }
}

void PlayerController::Stop() {
    // A crash happens once: a second obstacle met in the same step, or one
    // whose collider comes back on over a stopped vehicle, changes nothing.
    if (!_isGamePlaying) {
        return;
    }
    if (_isAutomatedTweenRunning) {
        EndAutomated();
    }
    // A crash that somehow happens while flickering must not let the
    // flicker's completion restart the trail on the wreck.
    if (isTweenRunning) {
        CancelContinueTween();
    }
    Rigidbody2D* body = rb.Get();
    _endVelocity = body ? body->velocity() : Vec2{};
    _isGamePlaying = false;
    if (body) {
        body->SetVelocity({0.0f, 0.0f});
    }
    Show(selfSpriteRenderer, false);
    PlayInColourOf(blastParticles, selfSpriteRenderer);
    StopEffect(trailParticles);
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->StopPlayerExtraParticles();
        gm->End();
    }
}

void PlayerController::StopMoving() {
    // Crossing the finish line ends a running flicker here: its completion
    // would otherwise restart the trail and the obstacles on a vanished
    // vehicle.
    if (isTweenRunning) {
        CancelContinueTween();
    }
    // Counted in fixed steps like the rest of the run, so a watched or
    // raced run flies on exactly as far as it did when it was played.
    _flyOnStepsLeft = Time::FixedStepsIn(finishFlyOnSeconds);
}

void PlayerController::EndFlyOn() {
    _flyOnStepsLeft = -1;
    Show(selfSpriteRenderer, false);
    _isGamePlaying = false;
    if (Rigidbody2D* body = rb.Get()) {
        body->SetVelocity({0.0f, 0.0f});
    }
    StopEffect(particles);
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->StopPlayerExtraParticles();
    }
}

void PlayerController::ResetPosition() {
    Show(selfSpriteRenderer, true);
    if (_isAutomatedTweenRunning) {
        EndAutomated();
    }
    // A reset within the 0.1 s after the finish line must not hide the
    // vehicle standing at its start point.
    _flyOnStepsLeft = -1;
    StopEffect(particles);
    transform().SetPosition(_startPoint);
    if (Rigidbody2D* body = rb.Get()) {
        body->SetVelocity({0.0f, 0.0f});
    }
    _isGamePlaying = false;
    _addingVelocity = 0;
}

void PlayerController::DisableCollider() {
    _isGamePlaying = false;
    if (Collider2D* c = selfCollider.Get()) {
        c->SetEnabled(false);
    }
}

void PlayerController::Continue(int loops) {
    EventManager::Raise(Events::PickupDeactivateEvent(Events::E::Launch));
    Show(selfSpriteRenderer, true);
    if (Rigidbody2D* body = rb.Get()) {
        body->SetVelocity(_endVelocity);
    }
    isTweenRunning = true;
    _isGamePlaying = true;
    // As long as the fades take (none asked for is still one fade).
    _flickerStepsLeft =
        Time::FixedStepsIn(static_cast<float>(std::max(1, 2 * loops)) * flickerLegSeconds);
    if (SpriteRenderer* sr = selfSpriteRenderer.Get()) {
        _continueTweenId = Tween::Alpha(sr, flickerAlpha, flickerLegSeconds).SetLoopPingPong(loops);
    }
}

void PlayerController::OnContinueComplete() {
    // The fades may be a frame behind the steps: the vehicle is whole now.
    CancelContinueTween();
    PlayInColourOf(trailParticles, selfSpriteRenderer);
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->StartPlayerExtraParticlesOnCurrentObstacles();
    }
    EventManager::Raise(Events::ObstacleColliderOnOffEvent(Events::E::Launch, true));
}

void PlayerController::CancelContinueTween() {
    Tween::Cancel(_continueTweenId);
    _continueTweenId = 0;
    _flickerStepsLeft = 0;
    if (SpriteRenderer* sr = selfSpriteRenderer.Get()) {
        sr->color = sr->color.WithAlpha(1.0f);
    }
    isTweenRunning = false;
}

// --- the automated mode -------------------------------------------------------

void PlayerController::StartAutomated(float seconds) {
    if (_isAutomatedTweenRunning) {
        EndAutomated();
    }
    _isAutomatedTweenRunning = true;
    _lastHitId = {};
    if (seconds > 0) {
        _automatedTweenId = Tween::DelayedCall(&gameObject(), seconds, [this] {
            _automatedTweenId = 0;
            _isAutomatedTweenRunning = false;
        });
    }
}

void PlayerController::EndAutomated() {
    Tween::Cancel(_automatedTweenId);
    _automatedTweenId = 0;
    _isAutomatedTweenRunning = false;
}

void PlayerController::AutomatedStep() {
    Rigidbody2D* body = rb.Get();
    GameObject* point = rayCastPoint.Get();
    if (!body || !point) {
        return;
    }
    body->SetVelocity({body->velocity().x, maxSpeed});
    const Vec3 origin = point->transform().position();
    const Vec2 up = RotateDegrees({0.0f, 1.0f}, point->transform().WorldRotationZ());
    const RaycastHit2D hit =
        Physics2D::Raycast(origin.xy(), up, automateJumpDistance, obstacleLayerMask);
    if (!hit) {
        return;
    }
    GameObject& obstacle = hit.collider->gameObject();
    if (obstacle.id() != _lastHitId && obstacle.CompareTag("Finish")) {
        _lastHitId = obstacle.id();
        Jump();
    }
}

}  // namespace bv
