/*
 * Keeps scenes as lists of build steps and replaces the running one either in one go or a step per
 * frame. Requests made during a frame are only noted; Advance carries them out, a reload first,
 * then a plain load, then one step of the oldest asynchronous load. Both ways of loading unload
 * the old objects, set the active index and only then let the new objects wake.
 */
#include "platform/scene/SceneManager.h"

#include "platform/device/Log.h"
#include "platform/scene/Scene.h"

namespace bv {

void SceneManager::Register(std::string name, Builder builder) {
    std::vector<Builder> steps;
    steps.push_back(std::move(builder));
    Register(std::move(name), std::move(steps));
}

void SceneManager::Register(std::string name, std::vector<Builder> steps) {
    _scenes.push_back({std::move(name), std::move(steps)});
}

const std::string& SceneManager::activeSceneName() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    return _active >= 0 ? _scenes[static_cast<std::size_t>(_active)].name : none;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return false;
    }
    if (_frameRunning) {
        _requested = buildIndex;  // the last request of a frame wins
    } else {
        _requested = -1;
        LoadNow(buildIndex);
    }
    return true;
}

void SceneManager::LoadNow(int buildIndex) {
    _scene.UnloadNonPersistent();
    // Set before the steps run and the scope closes, so hooks of the new objects already see the
    // new scene as active. The scope ends with the function, which wakes the objects after the
    // last step.
    _active = buildIndex;
    Scene::BuildScope scope(_scene);
    for (const Builder& step : _scenes[static_cast<std::size_t>(buildIndex)].steps) {
        step(_scene);
    }
}

bool SceneManager::ReloadActiveScene() {
    if (_active < 0) {
        Log::Warning("No scene to reload");
        return false;
    }
    _reloadRequested = true;
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    // With duplicate names the lowest build index wins.
    for (int i = 0; i < sceneCount(); ++i) {
        if (_scenes[static_cast<std::size_t>(i)].name == name) {
            return LoadScene(i);
        }
    }
    Log::Error("Scene '" + name + "' is not registered");
    return false;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        // An unknown index gives an operation that is already finished, so a caller polling isDone
        // does not wait forever.
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    _pending.push_back(op);
    return op;
}

void SceneManager::Advance() {
    if (_reloadRequested) {
        _reloadRequested = false;
        // A reload overrides a LoadScene asked for in the same frame.
        _requested = -1;
        // Loads under way belonged to the scene that goes; their steps' objects
        // go with it.
        _pending.clear();
        _scene.Clear();
        LoadNow(_active);
        return;
    }
    if (_requested >= 0) {
        const int index = _requested;
        // Cleared before loading, so a request made by a hook during the load is kept for the next
        // Advance.
        _requested = -1;
        LoadNow(index);
    }
    AdvanceAsync();
}

void SceneManager::AdvanceAsync() {
    if (_pending.empty()) {
        return;
    }
    // Only the front load moves; those behind it wait until it has switched, even while its
    // activation is held back. The copied pointer keeps the operation alive after it leaves the
    // list below.
    const std::shared_ptr<AsyncOperation> op = _pending.front();
    const std::vector<Builder>& steps = _scenes[static_cast<std::size_t>(op->buildIndex)].steps;
    const int total = static_cast<int>(steps.size());
    if (op->stepsDone < total) {
        _scene.BuildStaged(steps[static_cast<std::size_t>(op->stepsDone)]);
        ++op->stepsDone;
        // With three steps this reports 0.3, 0.6 and 0.9. A scene without steps skips the block,
        // so there is no division by zero.
        op->progress = 0.9f * static_cast<float>(op->stepsDone) / static_cast<float>(total);
    }
    // The frame that builds the last step also switches, unless activation is
    // held back.
    if (op->stepsDone < total || !op->allowSceneActivation) {
        return;
    }
    _pending.erase(_pending.begin());
    // The staged objects survive this unload and wake only after the old scene's objects are gone.
    _scene.UnloadNonPersistent();
    _active = op->buildIndex;
    _scene.WakeStaged();
    op->progress = 1;
    op->isDone = true;
}

}  // namespace bv
