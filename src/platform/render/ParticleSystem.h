#pragma once
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/render/ComponentList.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Component.h"

namespace bv {

// A value drawn uniformly from [min, max] for each new particle.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT(google-explicit-constructor)
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// `count` particles emitted when the cycle's clock passes `time` seconds.
struct ParticleBurst {
    float time = 0;
    int count = 0;
};

struct Particle {
    Vec2 position;  // world units, or the emitter's local units (SimulationSpace::Local)
    Vec2 velocity;  // units per second, in the same space
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;
    float angularVelocity = 0;  // degrees per second
    Color color;
};

// A CPU particle effect on its object. Particles live in an array of
// maxParticles allocated when the system wakes (or when the capacity is
// changed and the system is next played), so emitting never allocates; once
// the array is full, new particles are dropped until old ones expire.
//
// A cycle lasts `duration` seconds: particles are emitted continuously at
// rateOverTime plus the bursts, each at its time within the cycle; a looping
// system starts the next cycle, a non-looping one stops emitting and ends when
// its last particle expires. New particles take startColor as a constant
// colour (changing it later does not touch particles already alive), and a
// lifetime, speed, size and rotation drawn from their ranges. The system
// advances in its Update by the frame's scaled time (frozen while the game is
// paused) unless useUnscaledTime is set. Deactivating the object stops the
// system and clears its particles.
class ParticleSystem : public Component {
  public:
    enum class SimulationSpace : unsigned char {
        Local,  // particles move with the emitter
        World,  // particles stay where they were emitted (trails)
    };

    ParticleSystem();

    // Play/Stop/Clear act on this system and, withChildren, on every particle
    // system below it in the hierarchy (inactive ones included).
    // Play starts a new cycle unless the system is already playing.
    void Play(bool withChildren = true);
    // Stops emitting; live particles play out their lifetime.
    void Stop(bool withChildren = true);
    // Removes every live particle at once (emission continues if playing).
    void Clear(bool withChildren = true);
    // True from Play until Stop, or until a non-looping system's last particle
    // expires.
    bool isPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || _count > 0; }
    int particleCount() const { return _count; }
    const Particle* particles() const { return _particles.data(); }
    float time() const { return _time; }  // seconds into the current cycle

    // The constant colour new particles start with.
    Color startColor{1, 1, 1, 1};

    float duration = 1.0f;
    bool loop = true;
    bool playOnAwake = false;  // plays whenever the object becomes active
    FloatRange startLifetime{1.0f};
    FloatRange startSpeed{2.0f};
    FloatRange startSize{0.2f};
    FloatRange startRotation{0.0f};         // degrees
    FloatRange startAngularVelocity{0.0f};  // degrees per second (tumbling debris, confetti)
    float gravity = 0;                      // units per second squared, pulling towards -y
    // Air resistance: a particle loses this share of its speed per second
    // (sparks that fly out fast and stop, confetti that floats).
    float drag = 0;
    int maxParticles = 200;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool useUnscaledTime = false;

    float rateOverTime = 10;  // particles per second
    // A world-space system also emits this many particles per world unit its
    // emitter moves, spread evenly along the way it went: a trail that is as
    // dense at top speed as at the start and adds nothing while the emitter
    // stands still. A move longer than kJumpDistance within one step is a
    // jump (an object put back at its start), not a journey, and emits nothing.
    float rateOverDistance = 0;
    static constexpr float kJumpDistance = 3.0f;
    std::vector<ParticleBurst> bursts;

    // Emission shape: particles start within shapeRadius of the emitter, or,
    // when shapeBox is not zero, anywhere in a box of that size centred on it
    // (a height of 0 makes it a line), and move along directionAngle (degrees, 90 = up, turned with
    // the object) spread evenly over +-spreadAngle/2.
    float shapeRadius = 0;
    Vec2 shapeBox{0, 0};
    float directionAngle = 90;
    float spreadAngle = 30;

    // Over a particle's life its size and alpha move linearly from their start
    // values to start * these multipliers.
    float endSizeMultiplier = 1;
    float endAlphaMultiplier = 1;

    Sprite sprite{"Particle"};
    int sortingOrder = 0;

    // Advances the simulation by dt seconds (Update calls it each frame).
    void Simulate(float dt);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // Every system that is active and enabled, in no particular order.
    static const std::vector<ParticleSystem*>& Active();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    friend class ComponentList<ParticleSystem>;
    friend class RenderSystem;
    void PlaySelf();
    void StopSelf() {
        _playing = false;
        _emitting = false;
    }
    void ClearSelf() { _count = 0; }
    // Where new particles start this step, worked out once per step rather
    // than once per particle.
    struct Emitter {
        Vec2 origin;
        float turn = 0;
    };
    Emitter CurrentEmitter() const;
    void EnsureCapacity();
    void EmitSome(int count, const Emitter& at);
    void FireBursts(float from, float to, const Emitter& at);
    void EmitAlongPath(const Emitter& at);
    float NextFloat();  // [0, 1)
    float Draw(FloatRange r) { return r.min + (r.max - r.min) * NextFloat(); }
    template <typename F>
    void ForEachInHierarchy(bool withChildren, F&& f);

    std::vector<Particle> _particles;
    int _count = 0;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0;
    float _emitCarry = 0;
    float _distanceCarry = 0;
    Vec2 _lastOrigin;  // where the emitter was at the end of the last step
    std::uint32_t _rng = 0;
    int _listSlot = -1;
    SpriteLookup _lookup;
};

}  // namespace bv
