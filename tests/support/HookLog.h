#pragma once
// A component that writes every hook call into a shared log ("A.Awake"), and
// can run an action from any hook, so tests can mutate the scene exactly
// where the engine is walking it.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace bv::test {

enum class Hook { Awake, OnEnable, Start, Update, LateUpdate, FixedUpdate, OnDisable, OnDestroy };

class HookLog {
  public:
    // Update/LateUpdate/FixedUpdate fill the log quickly; tests that only
    // look at activation turn them off.
    bool recordTicks = true;

    void Add(std::string entry) { _entries.push_back(std::move(entry)); }
    // Entries so far joined by spaces; clears the log.
    std::string Take() {
        std::string out;
        for (const auto& e : _entries) {
            if (!out.empty()) {
                out += ' ';
            }
            out += e;
        }
        _entries.clear();
        return out;
    }
    const std::vector<std::string>& entries() const { return _entries; }

  private:
    std::vector<std::string> _entries;
};

class Recorder : public Component {
  public:
    Recorder(HookLog& log, std::string label) : _log(log), _label(std::move(label)) {}

    // Runs `action` after logging the hook.
    Recorder& On(Hook hook, std::function<void()> action) {
        _actions[static_cast<std::size_t>(hook)] = std::move(action);
        return *this;
    }
    int updates = 0;
    int fixedUpdates = 0;

  protected:
    void Awake() override { Run(Hook::Awake, "Awake"); }
    void OnEnable() override { Run(Hook::OnEnable, "OnEnable"); }
    void Start() override { Run(Hook::Start, "Start"); }
    void Update() override {
        ++updates;
        Run(Hook::Update, "Update");
    }
    void LateUpdate() override { Run(Hook::LateUpdate, "LateUpdate"); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Run(Hook::FixedUpdate, "FixedUpdate");
    }
    void OnDisable() override { Run(Hook::OnDisable, "OnDisable"); }
    void OnDestroy() override { Run(Hook::OnDestroy, "OnDestroy"); }

  private:
    void Run(Hook hook, const char* name) {
        const bool tick =
            hook == Hook::Update || hook == Hook::LateUpdate || hook == Hook::FixedUpdate;
        if (!tick || _log.recordTicks) {
            _log.Add(_label + "." + name);
        }
        // Copied: the action may destroy this component.
        if (auto action = _actions[static_cast<std::size_t>(hook)]) {
            action();
        }
    }

    HookLog& _log;
    std::string _label;
    std::array<std::function<void()>, 8> _actions;
};

// Creates an object named `label` carrying one Recorder of the same label.
inline Recorder* MakeRecorded(Scene& scene, HookLog& log, const std::string& label,
                              GameObject* parent = nullptr, bool active = true) {
    GameObject* o = scene.CreateObject(label, parent ? &parent->transform() : nullptr, active);
    return o->AddComponent<Recorder>(log, label);
}

}  // namespace bv::test
