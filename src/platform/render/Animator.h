#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Function.h"
#include "platform/scene/Component.h"

namespace bv {

// A state machine of named clips driven by named triggers, for scene
// animations such as a background sliding in and out or a countdown bar
// entering. Each state plays a clip of a given length: every Update the clip's
// sample function gets the normalised time (0 at entry, 1 at the end; a looping
// clip wraps). Transitions are instant:
//   - on a trigger, from one state or from any state;
//   - on the end of a clip (exit transitions), to a follow-up state.
// A trigger stays set until a transition from the current state consumes it.
// A trigger whose any-state transition leads to the state already playing is
// consumed without restarting that state, so setting "Out" twice never leaves
// a stale trigger behind to fire on a later "In". Triggers are evaluated in the
// animator's Update, in the order the transitions were added.
//
// Deactivating the object returns the animator to its default state with no
// trigger set (the next activation starts fresh).
class Animator : public Component {
  public:
    // A stable id for a trigger or state name (FNV-1a, 32 bits).
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    using Sample = Function<void(float normalizedTime)>;

    // --- building (done by scene content before the first frame) -----------
    // Adds a state; the first state added is the default. Returns its hash.
    int AddState(std::string name, float length, bool loop = false, Sample sample = {});
    void AddTransition(std::string_view from, std::string_view trigger, std::string_view to);
    void AddAnyStateTransition(std::string_view trigger, std::string_view to);
    // When `from`'s clip ends (non-looping), go to `to`.
    void AddExitTransition(std::string_view from, std::string_view to);

    // --- driving -------------------------------------------------------------
    void SetTrigger(int id) { SetTrigger(id, {}); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool IsTriggerSet(int id) const;
    // Jumps to a state at once, starting its clip from the beginning.
    void Play(std::string_view state);
    // Advances by dt seconds (Update calls it with the frame's time).
    void Advance(float dt);

    // --- queries -------------------------------------------------------------
    int currentStateHash() const;
    std::string_view currentStateName() const;
    bool IsInState(std::string_view name) const { return currentStateHash() == StringToHash(name); }
    float normalizedTime() const;  // 0..1 (wraps for looping clips)

    float speed = 1;
    bool useUnscaledTime = false;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct State {
        std::string name;
        int hash = 0;
        float length = 0;
        bool loop = false;
        Sample sample;
        int exitTo = -1;
    };
    struct Transition {
        int from = -1;  // -1 = any state
        int trigger = 0;
        int to = 0;
    };
    int IndexOf(std::string_view name) const;
    int IndexOf(int hash) const;
    void Enter(int state);
    void SampleCurrent();
    bool IsKnownTrigger(int id) const;
    void SetTrigger(int id, std::string_view name);

    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::vector<int> _pending;  // triggers set, in order; reserved to the trigger count
    int _default = -1;
    int _current = -1;
    float _stateTime = 0;
};

}  // namespace bv
