#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace Events {
class GameOverEvent;
}

namespace bv {

class SpriteRenderer;

// The finish line: ends the level when the vehicle crosses it, then plays
// the level-complete sound. It fires once per run: a second contact (another
// fixture, or the vehicle still inside during the 0.1 s it flies on) is
// ignored until the line is activated again (a new level) or the run is
// reset (GameOverEvent: the same level is played again).
class LevelEndTrigger : public Component {
  public:
    Ref<SpriteRenderer> selfSpriteRenderer;

    bool HasFired() const { return _fired; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void HandleOnGameOverEvent(const Events::GameOverEvent& obj);

    bool _fired = false;
};

}  // namespace bv
