#pragma once
#include <cstdint>
#include <vector>

#include "platform/Function.h"
#include "platform/Math.h"
#include "platform/scene/ObjectId.h"
#include "platform/tween/Easing.h"

namespace bv {

class GameObject;
class TweenSystem;

// Options of a started tween, set right after starting it:
//   Tween::Value(owner, 0, 1, 0.25f).SetIgnoreTimeScale(true).SetOnComplete(...)
// The handle (Id) stays valid while the tween lives and is never 0.
class TweenBuilder {
  public:
    TweenBuilder(TweenSystem* system, int id) : _system(system), _id(id) {}
    TweenBuilder& SetEase(Ease ease);
    TweenBuilder& SetIgnoreTimeScale(bool ignore = true);
    TweenBuilder& SetDelay(float seconds);
    TweenBuilder& SetOnUpdate(Function<void(float)> onUpdate);
    TweenBuilder& SetOnComplete(Function<void()> onComplete);
    // Back and forth `count` times (there and back is one); -1 = endlessly.
    TweenBuilder& SetLoopPingPong(int count = -1);
    int Id() const { return _id; }
    operator int() const { return _id; }  // NOLINT(google-explicit-constructor)

  private:
    TweenSystem* _system;
    int _id;
};

// The tweening facility. A tween with a target object stops, without touching
// it and without completing, once that object is destroyed. Tweens run in
// scaled time unless set to ignore it; a scaled tween neither advances nor
// completes while the time scale is 0. Tweens advance in start order, so equal
// delays fire in the order they were started. Starting or cancelling tweens
// from a tween's own callbacks is safe.
namespace Tween {
TweenBuilder DelayedCall(GameObject* owner, float delay, Function<void()> callback);
TweenBuilder DelayedCall(float delay, Function<void()> callback);
TweenBuilder Value(GameObject* owner, float from, float to, float time);
TweenBuilder Move(GameObject* target, Vec3 to, float time);  // world position
TweenBuilder MoveY(GameObject* target, float toY, float time);
TweenBuilder MoveLocalX(GameObject* target, float toX, float time);
TweenBuilder MoveLocal(GameObject* target, Vec3 to, float time);
TweenBuilder Scale(GameObject* target, Vec3 to, float time);  // local scale
// Cancelling runs no completion; an unknown or finished handle is ignored.
void Cancel(int id);
void CancelAll(GameObject* target);
bool IsTweening(int id);
}  // namespace Tween

class TweenSystem {
  public:
    enum class Kind { Delay, Value, Move, MoveY, MoveLocalX, MoveLocal, Scale };
    struct Slot {
        int id = 0;
        Kind kind = Kind::Delay;
        ObjectId target{};
        bool hasTarget = false;
        bool ignoreTimeScale = false;
        bool started = false;  // "from" captured once the delay is over
        Ease ease = Ease::Linear;
        std::int64_t delay = 0, duration = 0, elapsed = 0;
        std::int64_t createdFrame = 0;
        int loopsLeft = 0;  // ping-pong half-trips still to go; -1 endless
        bool reversed = false;
        Vec3 from{}, to{};
        float valueFrom = 0, valueTo = 0;
        Function<void(float)> onUpdate;
        Function<void()> onComplete;
    };

    explicit TweenSystem(std::size_t capacity = 1024);
    int Start(Kind kind, GameObject* target, std::int64_t duration);
    Slot* Find(int id);
    void Cancel(int id);
    void CancelAll(ObjectId target);
    // Called as a frame starts: a tween started during frame N, before or
    // after the tween phase, is first advanced in frame N + 1, so its time
    // counts from the frame it began in, like a routine's wait.
    void BeginFrame(std::int64_t frame) { _frame = frame; }
    void Advance(std::int64_t scaledDelta, std::int64_t unscaledDelta, std::int64_t frame);
    void Clear();
    std::size_t liveCount() const { return _order.size(); }

  private:
    void Apply(Slot& s, float eased);
    void CaptureFrom(Slot& s, GameObject* target);
    void Free(std::uint32_t slotIndex);

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _order;  // live slots in start order
    std::uint32_t _sequence = 1;
    std::int64_t _frame = 0;
};

}  // namespace bv
