#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {
ComponentList<ParticleSystem>& List() {
    static ComponentList<ParticleSystem> list;
    return list;
}
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::Active() {
    return List().items();
}

template <typename F>
void ParticleSystem::ForEachInHierarchy(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) {
        return;
    }
    // Depth first over the transforms below; no list is built.
    struct Walker {
        static void Visit(Transform& t, F& fn) {
            for (Transform* child : t.children()) {
                for (const auto& c : child->gameObject().components()) {
                    if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
                        fn(*ps);
                    }
                }
                Visit(*child, fn);
            }
        }
    };
    Walker::Visit(transform(), f);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachInHierarchy(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}
void ParticleSystem::Stop(bool withChildren) {
    ForEachInHierarchy(withChildren, [](ParticleSystem& p) { p.StopSelf(); });
}
void ParticleSystem::Clear(bool withChildren) {
    ForEachInHierarchy(withChildren, [](ParticleSystem& p) { p.ClearSelf(); });
}

void ParticleSystem::PlaySelf() {
    if (_playing && _emitting) {
        return;
    }
    EnsureCapacity();
    _playing = true;
    _emitting = true;
    _time = 0;
    _emitCarry = 0;
    _distanceCarry = 0;
    _lastOrigin = CurrentEmitter().origin;
    // Bursts at time 0 go out at once, so a one-shot effect shows in the frame
    // it was started.
    FireBursts(-1.0f, 0.0f, CurrentEmitter());
}

void ParticleSystem::EnsureCapacity() {
    const std::size_t want = static_cast<std::size_t>(std::max(0, maxParticles));
    if (_particles.size() != want) {
        _particles.resize(want);
        _count = std::min(_count, static_cast<int>(want));
    }
}

ParticleSystem::ParticleSystem() {
    // Seeded here, not in Awake: a system may be played (and emit) before its
    // object first becomes active. Never zero, which xorshift cannot leave.
    _rng = static_cast<std::uint32_t>(instanceId() * 2654435761u) | 1u;
}

void ParticleSystem::Awake() {
    EnsureCapacity();
}

void ParticleSystem::OnEnable() {
    List().Add(this, _listSlot);
    if (playOnAwake) {
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    List().Remove(this, _listSlot);
    _playing = false;
    _emitting = false;
    _count = 0;
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

float ParticleSystem::NextFloat() {
    // xorshift32: each system has its own sequence, so effects never disturb
    // the game's shared random source.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return static_cast<float>(_rng >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    if (_particles.empty() && maxParticles > 0) {
        EnsureCapacity();
    }
    EmitSome(count, CurrentEmitter());
}

ParticleSystem::Emitter ParticleSystem::CurrentEmitter() const {
    // Local-space particles are placed through the transform when drawn, so
    // they start at the local origin and are not turned here.
    if (simulationSpace == SimulationSpace::Local) {
        return {};
    }
    return {transform().position().xy(), transform().WorldRotationZ()};
}

void ParticleSystem::EmitSome(int count, const Emitter& at) {
    // Beyond the free slots new particles are dropped.
    count = std::min(count, static_cast<int>(_particles.size()) - _count);
    for (int i = 0; i < count; ++i) {
        Particle& p = _particles[static_cast<std::size_t>(_count++)];
        const float angle =
            (directionAngle + at.turn + (NextFloat() - 0.5f) * spreadAngle) * kDegToRad;
        const Vec2 dir{std::cos(angle), std::sin(angle)};
        Vec2 offset{};
        if (shapeBox.x != 0 || shapeBox.y != 0) {
            offset = {(NextFloat() - 0.5f) * shapeBox.x, (NextFloat() - 0.5f) * shapeBox.y};
        } else if (shapeRadius > 0) {
            const float a = NextFloat() * 2 * std::numbers::pi_v<float>;
            const float r = shapeRadius * std::sqrt(NextFloat());
            offset = {std::cos(a) * r, std::sin(a) * r};
        }
        p.position = at.origin + offset;
        p.velocity = dir * Draw(startSpeed);
        p.age = 0;
        p.lifetime = std::max(1e-3f, Draw(startLifetime));
        p.size = Draw(startSize);
        p.rotation = Draw(startRotation);
        p.angularVelocity = Draw(startAngularVelocity);
        p.color = startColor;
    }
}

void ParticleSystem::FireBursts(float from, float to, const Emitter& at) {
    for (const ParticleBurst& b : bursts) {
        if (b.time > from && b.time <= to) {
            EmitSome(b.count, at);
        }
    }
}

void ParticleSystem::EmitAlongPath(const Emitter& at) {
    if (rateOverDistance <= 0 || simulationSpace != SimulationSpace::World) {
        return;
    }
    const Vec2 moved = at.origin - _lastOrigin;
    const float distance = moved.Length();
    if (distance > kJumpDistance) {
        _distanceCarry = 0;
        return;
    }
    // The carry keeps the spacing even across steps: each particle lands
    // where the emitter was when its share of the distance was covered.
    const float before = _distanceCarry;
    _distanceCarry += distance * rateOverDistance;
    const int n = static_cast<int>(_distanceCarry);
    _distanceCarry -= static_cast<float>(n);
    const float perParticle = 1.0f / (distance * rateOverDistance);
    for (int k = 0; k < n; ++k) {
        const float along = (static_cast<float>(k + 1) - before) * perParticle;
        EmitSome(1, {_lastOrigin + moved * along, at.turn});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) {
        return;
    }
    // Age and move the live ones; an expired particle is replaced by the last
    // live one, so the array stays packed and nothing is allocated.
    for (int i = 0; i < _count;) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = _particles[static_cast<std::size_t>(--_count)];
            continue;
        }
        p.velocity.y -= gravity * dt;
        if (drag > 0) {
            p.velocity = p.velocity * std::max(0.0f, 1.0f - drag * dt);
        }
        p.position = p.position + p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    const Emitter at = CurrentEmitter();
    if (_emitting) {
        EmitAlongPath(at);
    }
    _lastOrigin = at.origin;
    if (!_emitting) {
        if (_playing && _count == 0) {
            _playing = false;  // a finished one-shot
        }
        return;
    }
    // Emission over [_time, _time + dt), wrapping into further cycles.
    float remaining = dt;
    while (remaining > 0 && _emitting) {
        const float cycleLeft = std::max(0.0f, duration - _time);
        const float step = std::min(remaining, cycleLeft);
        _emitCarry += rateOverTime * step;
        const int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        EmitSome(n, at);
        FireBursts(_time, _time + step, at);
        _time += step;
        remaining -= step;
        if (_time >= duration) {
            if (loop && duration > 0) {
                _time = 0;
                FireBursts(-1.0f, 0.0f, at);
            } else {
                _emitting = false;
                if (_count == 0) {
                    _playing = false;
                }
            }
        }
        if (duration <= 0) {
            break;
        }
    }
}

}  // namespace bv
