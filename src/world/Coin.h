#pragma once
#include "events/EventHandledComponent.h"
#include "platform/scene/ObjectId.h"

namespace Events {
class GameOverEvent;
}

namespace bv {

class ParticleSystem;
class SpriteRenderer;

// A coin of the course: one point the first time the vehicle touches it. It
// stays in place after being collected (hidden, still with its collider) and
// comes back for the next attempt when a run is reset (GameOverEvent), or
// when it is activated again for a new level.
class Coin : public Modules::EventSystem::Scripts::Components::EventHandledComponent {
  public:
    Ref<ParticleSystem> particles;  // the pickup burst
    Ref<SpriteRenderer> spriteRnd;

    bool IsCollected() const { return _isTriggered; }

  protected:
    void SubscribeEvents() override;
    void UnSubscribeEvents() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void HandleOnGameOverEvent(const Events::GameOverEvent& obj);

    bool _isTriggered = false;
};

}  // namespace bv
