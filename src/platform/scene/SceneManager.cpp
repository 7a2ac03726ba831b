#include "platform/scene/SceneManager.h"

#include "platform/device/Log.h"
#include "platform/scene/Scene.h"

namespace bv {
namespace {
// An asynchronous load reports progress over this many frames before it
// switches, so a loading bar has something to show.
constexpr int kAsyncLoadFrames = 4;
}  // namespace

void SceneManager::Register(std::string name, Builder builder) {
    _scenes.push_back({std::move(name), std::move(builder)});
}

const std::string& SceneManager::activeSceneName() const {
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
    _active = buildIndex;
    Scene::BuildScope scope(_scene);
    _scenes[static_cast<std::size_t>(buildIndex)].builder(_scene);
}

bool SceneManager::LoadScene(const std::string& name) {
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
    op->framesLeft = kAsyncLoadFrames;
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    _pending.push_back(op);
    return op;
}

void SceneManager::Advance() {
    if (_requested >= 0) {
        const int index = _requested;
        _requested = -1;
        LoadNow(index);
    }
    if (_pending.empty()) {
        return;
    }
    auto op = _pending.front();
    if (op->framesLeft > 0) {
        --op->framesLeft;
        op->progress =
            0.9f * static_cast<float>(kAsyncLoadFrames - op->framesLeft) / kAsyncLoadFrames;
    }
    if (op->framesLeft > 0 || !op->allowSceneActivation) {
        return;
    }
    _pending.erase(_pending.begin());
    LoadNow(op->buildIndex);
    op->progress = 1;
    op->isDone = true;
}

}  // namespace bv
