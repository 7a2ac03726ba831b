/*
 * Plays one state of a small graph at a time and calls that state's sample function with its
 * progress. States and transitions lie in vectors and refer to each other by index, so a state
 * must be added before a transition names it. Triggers wait as hashes in `_pending` until Advance,
 * which Update calls, matches them against the transitions; only then does it move the clip's time
 * and either take the exit or sample. Changes of state while running go through Enter, which
 * restarts the time and samples at once.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"

namespace bv {

// The current state is set here without Enter, so building an animator samples nothing. With two
// states of the same name, lookups find the first one added.
int Animator::AddState(std::string name, float length, bool loop, Sample sample) {
    State s;
    // Hashed before the move below, which leaves `name` without its text.
    s.hash = StringToHash(name);
    s.name = std::move(name);
    s.length = std::max(0.0f, length);
    s.loop = loop;
    s.sample = std::move(sample);
    _states.push_back(std::move(s));
    if (_default < 0) {
        _default = 0;
    }
    if (_current < 0) {
        _current = _default;
    }
    return _states.back().hash;
}

int Animator::IndexOf(int hash) const {
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].hash == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
int Animator::IndexOf(std::string_view name) const {
    return IndexOf(StringToHash(name));
}

void Animator::AddTransition(std::string_view from, std::string_view trigger, std::string_view to) {
    const int f = IndexOf(from), t = IndexOf(to);
    if (f < 0 || t < 0) {
        Log::Error("Animator transition between unknown states " + std::string(from) + " and " +
                   std::string(to));
        return;
    }
    _transitions.push_back({f, StringToHash(trigger), t});
    // SetTrigger refuses duplicates and triggers without a transition, so the pending ids never
    // outnumber the transitions and setting one does not allocate.
    _pending.reserve(_transitions.size());
}

void Animator::AddAnyStateTransition(std::string_view trigger, std::string_view to) {
    const int t = IndexOf(to);
    if (t < 0) {
        Log::Error("Animator transition to unknown state " + std::string(to));
        return;
    }
    _transitions.push_back({-1, StringToHash(trigger), t});
    _pending.reserve(_transitions.size());
}

void Animator::AddExitTransition(std::string_view from, std::string_view to) {
    const int f = IndexOf(from), t = IndexOf(to);
    if (f < 0 || t < 0) {
        Log::Error("Animator exit between unknown states " + std::string(from) + " and " +
                   std::string(to));
        return;
    }
    _states[static_cast<std::size_t>(f)].exitTo = t;
}

bool Animator::IsKnownTrigger(int id) const {
    return std::any_of(_transitions.begin(), _transitions.end(),
                       [id](const Transition& t) { return t.trigger == id; });
}

// A trigger already set keeps its earlier place in the queue. `name` serves only the warning and
// is empty when the caller gave just an id.
void Animator::SetTrigger(int id, std::string_view name) {
    if (IsTriggerSet(id)) {
        return;
    }
    if (!IsKnownTrigger(id)) {
        // No transition could ever consume it: keeping it would only leave a
        // trigger that never clears.
        Log::Warning("Animator on " + gameObject().name + " has no transition for trigger " +
                     (name.empty() ? std::to_string(id) : std::string(name)));
        return;
    }
    _pending.push_back(id);
}

void Animator::ResetTrigger(int id) {
    std::erase(_pending, id);
}

bool Animator::IsTriggerSet(int id) const {
    return std::find(_pending.begin(), _pending.end(), id) != _pending.end();
}

void Animator::Play(std::string_view state) {
    const int i = IndexOf(state);
    if (i < 0) {
        Log::Error("Animator has no state " + std::string(state));
        return;
    }
    Enter(i);
}

void Animator::Enter(int state) {
    _current = state;
    _stateTime = 0;
    SampleCurrent();
}

void Animator::SampleCurrent() {
    if (_current < 0) {
        return;
    }
    State& s = _states[static_cast<std::size_t>(_current)];
    if (s.sample) {
        s.sample(normalizedTime());
    }
}

float Animator::normalizedTime() const {
    if (_current < 0) {
        return 0;
    }
    const State& s = _states[static_cast<std::size_t>(_current)];
    // Also keeps the division below away from zero. For a length of 2 and a time of 5, a looping
    // clip gives 2.5 - 2 = 0.5 and any other clip stays at 1.
    if (s.length <= 0) {
        return 1;
    }
    const float t = _stateTime / s.length;
    if (s.loop) {
        return t - std::floor(t);
    }
    return std::min(1.0f, t);
}

int Animator::currentStateHash() const {
    return _current < 0 ? 0 : _states[static_cast<std::size_t>(_current)].hash;
}

std::string_view Animator::currentStateName() const {
    return _current < 0 ? std::string_view{} : _states[static_cast<std::size_t>(_current)].name;
}

void Animator::Advance(float dt) {
    if (_current < 0) {
        return;
    }
    // Triggers first: a trigger set this frame takes effect before the clip
    // moves on, in the order the triggers were set.
    for (std::size_t i = 0; i < _pending.size();) {
        const int id = _pending[i];
        int target = -1;
        bool consumed = false;
        // The first match in the order of adding wins, so a specific transition beats an any-state
        // one only if it was added earlier.
        for (const Transition& t : _transitions) {
            if (t.trigger != id || (t.from != -1 && t.from != _current)) {
                continue;
            }
            consumed = true;
            // Applies to any-state transitions only: one added explicitly from a state to itself
            // does restart the clip.
            if (t.from == -1 && t.to == _current) {
                break;  // already there: consume without restarting
            }
            target = t.to;
            break;
        }
        if (!consumed) {
            ++i;
            continue;
        }
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (target >= 0) {
            Enter(target);
            i = 0;  // the new state may consume a trigger skipped earlier
        }
    }
    // A negative speed or dt holds the clip still; it never runs backwards.
    _stateTime += std::max(0.0f, dt * speed);
    State& s = _states[static_cast<std::size_t>(_current)];
    // Time past the end is dropped: a clip of length 1 that reaches 1.25 starts its follow-up at
    // 0, not 0.25. At most one exit is taken per call, even through states of length 0.
    if (!s.loop && s.exitTo >= 0 && _stateTime >= s.length) {
        if (s.sample) {
            s.sample(1.0f);  // the clip's last pose before moving on
        }
        Enter(s.exitTo);
        return;
    }
    SampleCurrent();
}

void Animator::OnEnable() {
    if (_default >= 0) {
        Enter(_default);  // shows the default pose from the first active frame
    }
}

// Resets without sampling, so the last pose stays until OnEnable enters the default state.
void Animator::OnDisable() {
    _pending.clear();
    _current = _default;
    _stateTime = 0;
}

void Animator::Update() {
    Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace bv
