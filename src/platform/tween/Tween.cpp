/*
 * Runs timed changes of an object's transform, of a number, or of nothing but a delay. The Tween
 * functions start a slot in the current engine's TweenSystem and return a builder that holds its
 * id, through which the setters reach the slot again. Advance moves the running tweens forward,
 * applies their values and calls their callbacks. _order lists the slots in starting order and
 * _free those ready for reuse; an id of 0 marks a slot that has ended but still waits in _order to
 * be swept out.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <climits>

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {
// Exact at both ends (a + (b - a) * 1 is not always b in floats): a tween
// that has finished sits exactly on its target.
float Mix(float a, float b, float t) {
    if (t == 1.0f) {
        return b;
    }
    if (t == 0.0f) {
        return a;
    }
    return a + (b - a) * t;
}
TweenSystem* System() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->tweens() : nullptr;
}
// Without a current engine the builder has no system, so its setters do nothing and a callback
// given to it never runs.
TweenBuilder StartOn(TweenSystem::Kind kind, GameObject* target, float time) {
    TweenSystem* s = System();
    if (!s) {
        return {nullptr, 0};
    }
    return {s, s->Start(kind, target, SecondsToNanos(time))};
}
}  // namespace

// --- builder -------------------------------------------------------------

#define BV_WITH_SLOT(body)                               \
    if (_system) {                                       \
        if (TweenSystem::Slot* s = _system->Find(_id)) { \
            body;                                        \
        }                                                \
    }                                                    \
    return *this

// The setters look the slot up by id each time instead of keeping a pointer, because slots move
// when the vector grows and the tween may have ended; in that case the call changes nothing.
TweenBuilder& TweenBuilder::SetEase(Ease ease) {
    BV_WITH_SLOT(s->ease = ease);
}
TweenBuilder& TweenBuilder::SetIgnoreTimeScale(bool ignore) {
    BV_WITH_SLOT(s->ignoreTimeScale = ignore);
}
TweenBuilder& TweenBuilder::SetDelay(float seconds) {
    BV_WITH_SLOT(s->delay = SecondsToNanos(seconds));
}
TweenBuilder& TweenBuilder::SetOnUpdate(Function<void(float)> f) {
    BV_WITH_SLOT(s->onUpdate = std::move(f));
}
TweenBuilder& TweenBuilder::SetOnComplete(Function<void()> f) {
    BV_WITH_SLOT(s->onComplete = std::move(f));
}
// loopsLeft counts the half-trips still to come after the current one. A count of 2 gives 3, so
// four half-trips run and the tween ends where it began; 0 gives a single one-way trip, and a
// negative count never ends.
TweenBuilder& TweenBuilder::SetLoopPingPong(int count) {
    BV_WITH_SLOT(s->loopsLeft = count < 0 ? -1 : std::max(0, count * 2 - 1));
}
#undef BV_WITH_SLOT

// --- facade --------------------------------------------------------------

namespace Tween {
// The delay is stored as the duration of a tween that moves nothing, so reaching its end fires the
// callback. If an owner is given and is destroyed first, the callback does not run.
TweenBuilder DelayedCall(GameObject* owner, float delay, Function<void()> callback) {
    TweenBuilder b = StartOn(TweenSystem::Kind::Delay, owner, delay);
    b.SetOnComplete(std::move(callback));
    return b;
}
TweenBuilder DelayedCall(float delay, Function<void()> callback) {
    return DelayedCall(nullptr, delay, std::move(callback));
}
TweenBuilder Value(GameObject* owner, float from, float to, float time) {
    TweenBuilder b = StartOn(TweenSystem::Kind::Value, owner, time);
    if (TweenSystem* s = System()) {
        if (auto* slot = s->Find(b.Id())) {
            slot->valueFrom = from;
            slot->valueTo = to;
        }
    }
    return b;
}
// Records just the destination; the starting point is read by CaptureFrom when the tween first
// moves.
static TweenBuilder StartMove(TweenSystem::Kind kind, GameObject* target, Vec3 to, float time) {
    if (!target) {
        return {nullptr, 0};
    }
    TweenBuilder b = StartOn(kind, target, time);
    if (TweenSystem* s = System()) {
        if (auto* slot = s->Find(b.Id())) {
            slot->to = to;
        }
    }
    return b;
}
TweenBuilder Move(GameObject* target, Vec3 to, float time) {
    return StartMove(TweenSystem::Kind::Move, target, to, time);
}
// The zeros for x and z are placeholders that Apply ignores for this kind.
TweenBuilder MoveY(GameObject* target, float toY, float time) {
    return StartMove(TweenSystem::Kind::MoveY, target, {0, toY, 0}, time);
}
TweenBuilder MoveLocalX(GameObject* target, float toX, float time) {
    return StartMove(TweenSystem::Kind::MoveLocalX, target, {toX, 0, 0}, time);
}
TweenBuilder MoveLocal(GameObject* target, Vec3 to, float time) {
    return StartMove(TweenSystem::Kind::MoveLocal, target, to, time);
}
TweenBuilder Scale(GameObject* target, Vec3 to, float time) {
    return StartMove(TweenSystem::Kind::Scale, target, to, time);
}
void Cancel(int id) {
    if (TweenSystem* s = System()) {
        s->Cancel(id);
    }
}
void CancelAll(GameObject* target) {
    if (TweenSystem* s = System(); s && target) {
        s->CancelAll(target->id());
    }
}
bool IsTweening(int id) {
    TweenSystem* s = System();
    return s && s->Find(id) != nullptr;
}
}  // namespace Tween

// --- system --------------------------------------------------------------

TweenSystem::TweenSystem(std::size_t capacity) {
    _slots.resize(capacity);
    _free.reserve(capacity);
    // Pushed in descending order so that the lowest index is handed out first.
    for (std::size_t i = capacity; i-- > 0;) {
        _free.push_back(static_cast<std::uint32_t>(i));
    }
    _order.reserve(capacity);
}

int TweenSystem::Start(Kind kind, GameObject* target, std::int64_t duration) {
    if (_free.empty()) {
        // Beyond the preallocated capacity: grow rather than drop a tween.
        const std::size_t old = _slots.size();
        // Growing may move the slots in memory, so a Slot pointer or reference must not be kept
        // across a call to Start.
        _slots.resize(old * 2);
        for (std::size_t i = _slots.size(); i-- > old;) {
            _free.push_back(static_cast<std::uint32_t>(i));
        }
    }
    const std::uint32_t index = _free.back();
    _free.pop_back();
    Slot& s = _slots[index];
    s = Slot{};
    s.id = static_cast<int>(_sequence);
    // Wraps from INT_MAX to 1, skipping 0, which means no tween.
    _sequence = _sequence >= static_cast<std::uint32_t>(INT_MAX) ? 1 : _sequence + 1;
    s.kind = kind;
    s.duration = duration;
    // _frame is the frame last given to Advance. A tween started between frames 7 and 8 carries 7
    // and moves in frame 8; one started by a callback during frame 8 carries 8 and waits for frame
    // 9.
    s.createdFrame = _frame;
    if (target) {
        s.target = target->id();
        s.hasTarget = true;
    }
    _order.push_back(index);
    return s.id;
}

TweenSystem::Slot* TweenSystem::Find(int id) {
    if (id == 0) {
        return nullptr;
    }
    for (std::uint32_t index : _order) {
        if (_slots[index].id == id) {
            return &_slots[index];
        }
    }
    return nullptr;
}

// Ends a tween but leaves its index in _order and does not add it to _free. That happens in the
// sweep at the end of Advance or in Clear, so cancelling from a callback neither disturbs the walk
// nor lets a new tween take the slot during it. Clearing the callbacks releases what they captured
// at once.
void TweenSystem::Free(std::uint32_t slotIndex) {
    Slot& s = _slots[slotIndex];
    s.id = 0;
    s.onUpdate = nullptr;
    s.onComplete = nullptr;
}

void TweenSystem::Cancel(int id) {
    if (id == 0) {
        return;
    }
    for (std::uint32_t index : _order) {
        if (_slots[index].id == id) {
            Free(index);
            return;
        }
    }
}

void TweenSystem::CancelAll(ObjectId target) {
    for (std::uint32_t index : _order) {
        Slot& s = _slots[index];
        if (s.id != 0 && s.hasTarget && s.target == target) {
            Free(index);
        }
    }
}

// Runs after the delay has passed, so a move delayed by one second starts from where the object is
// then, not from where it was when the tween was made.
void TweenSystem::CaptureFrom(Slot& s, GameObject* target) {
    if (!target) {
        return;
    }
    Transform& t = target->transform();
    switch (s.kind) {
        case Kind::Move:
        case Kind::MoveY:
            s.from = t.position();
            break;
        case Kind::MoveLocalX:
        case Kind::MoveLocal:
            s.from = t.localPosition();
            break;
        case Kind::Scale:
            s.from = t.localScale();
            break;
        default:
            break;
    }
}

void TweenSystem::Apply(Slot& s, float v) {
    GameObject* target = s.hasTarget ? ObjectRegistry::Resolve(s.target) : nullptr;
    if (!target) {
        return;
    }
    Transform& t = target->transform();
    const Vec3 lerped{Mix(s.from.x, s.to.x, v), Mix(s.from.y, s.to.y, v), Mix(s.from.z, s.to.z, v)};
    switch (s.kind) {
        case Kind::Move:
            t.SetPosition(lerped);
            break;
        case Kind::MoveY: {
            // The current position is read again and one axis replaced, so other code can move the
            // object along the remaining axes meanwhile.
            Vec3 p = t.position();
            p.y = lerped.y;
            t.SetPosition(p);
            break;
        }
        case Kind::MoveLocalX: {
            Vec3 p = t.localPosition();
            p.x = lerped.x;
            t.SetLocalPosition(p);
            break;
        }
        case Kind::MoveLocal:
            t.SetLocalPosition(lerped);
            break;
        case Kind::Scale:
            t.SetLocalScale(lerped);
            break;
        default:
            break;
    }
}

void TweenSystem::Advance(std::int64_t scaledDelta, std::int64_t unscaledDelta,
                          std::int64_t frame) {
    // Set before any callback runs, so that tweens started from one are stamped with this frame
    // and skipped until the next.
    _frame = frame;
    // Walk by index over the tweens live at entry: callbacks may start tweens
    // (appended, first advanced next frame) or cancel any tween (id cleared).
    const std::size_t count = _order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _order[i];
        Slot* s = &_slots[index];
        const int id = s->id;
        if (id == 0 || s->createdFrame == frame) {
            continue;
        }
        GameObject* target = nullptr;
        if (s->hasTarget) {
            target = ObjectRegistry::Resolve(s->target);
            if (!target) {
                Free(index);  // its object is gone: stop without completing
                continue;
            }
        }
        std::int64_t dt = s->ignoreTimeScale ? unscaledDelta : scaledDelta;
        // With scaled time stopped, a tween that follows it stands still and its update callback
        // is not called.
        if (dt <= 0) {
            continue;
        }
        if (s->delay > 0) {
            s->delay -= dt;
            if (s->delay > kTimeTolerance) {
                continue;
            }
            // Time left over from the delay goes to the tween itself: with 10 ms of delay left and
            // a step of 16 ms, it starts 6 ms in.
            dt = std::max<std::int64_t>(0, -s->delay);
            s->delay = 0;
        }
        if (!s->started) {
            s->started = true;
            CaptureFrom(*s, target);
        }
        s->elapsed += dt;
        // The tolerance ends a tween that rounding leaves a hair short of its duration, and t is
        // then set to exactly 1 so that Mix returns the target itself.
        const bool finished = s->elapsed + kTimeTolerance >= s->duration;
        const float t = s->duration <= 0 || finished
                            ? 1.0f
                            : static_cast<float>(static_cast<double>(s->elapsed) /
                                                 static_cast<double>(s->duration));
        const float eased = Evaluate(s->ease, t);
        // The way back mirrors the curve's output rather than running time backwards, so InQuad is
        // slow at the start of both trips: halfway through, v is 0.25 going out and 0.75 coming
        // back.
        const float v = s->reversed ? 1.0f - eased : eased;
        Apply(*s, v);
        if (s->onUpdate) {
            // Value tweens report the number itself, 12.5 for 10 to 20 at v = 0.25; the other
            // kinds report eased progress.
            const float reported = s->kind == Kind::Value ? Mix(s->valueFrom, s->valueTo, v) : v;
            // Moved to a local for the call, because the callback may cancel this tween, which
            // clears the slot's copy, or start others and so move the slot. It is put back only if
            // the tween is still alive.
            auto cb = std::move(s->onUpdate);
            cb(reported);
            s = &_slots[index];  // the callback may have grown the slots
            if (s->id != id) {
                continue;  // cancelled from its own update
            }
            s->onUpdate = std::move(cb);
        }
        if (!finished) {
            continue;
        }
        if (s->loopsLeft != 0) {
            if (s->loopsLeft > 0) {
                --s->loopsLeft;
            }
            s->reversed = !s->reversed;
            // Keep the time past the turn, so the loop does not drift by
            // up to a frame per half-trip.
            s->elapsed = std::max<std::int64_t>(0, s->elapsed - s->duration);
            continue;
        }
        // The slot is freed before the call, so inside the callback IsTweening is already false
        // for this id. `s` is not used afterwards, since the callback may grow the slots.
        auto done = std::move(s->onComplete);
        Free(index);
        if (done) {
            done();
        }
    }
    // Takes ended tweens out of _order, keeping the rest in order, and returns their slots to
    // _free. This includes tweens cancelled since the last call.
    std::erase_if(_order, [this](std::uint32_t index) {
        if (_slots[index].id == 0) {
            _free.push_back(index);
            return true;
        }
        return false;
    });
}

// Drops the tweens without calling their completion callbacks and makes the slots reusable at
// once, without waiting for the sweep.
void TweenSystem::Clear() {
    for (std::uint32_t index : _order) {
        Free(index);
        _free.push_back(index);
    }
    _order.clear();
}

}  // namespace bv
