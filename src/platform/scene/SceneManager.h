#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bv {

class Scene;

// Progress of an asynchronous scene load, polled by the loading screen.
struct AsyncOperation {
    float progress = 0;  // 0..1
    bool isDone = false;
    int buildIndex = -1;
    int framesLeft = 0;
};

// Scenes by build index: each is a builder that creates the scene's objects.
// Loading one destroys every object not kept with DontDestroyOnLoad, then
// builds the new scene; its objects wake once the whole scene exists.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    explicit SceneManager(Scene& scene) : _scene(scene) {}

    void Register(std::string name, Builder builder);  // next build index
    int sceneCount() const { return static_cast<int>(_scenes.size()); }
    int activeSceneIndex() const { return _active; }
    const std::string& activeSceneName() const;

    bool LoadScene(int buildIndex);
    bool LoadScene(const std::string& name);
    // Completes over a few frames, reporting progress; the switch happens in
    // the engine's frame, after the frame's destroys.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    void Advance();  // called once per frame by the engine

    static int IndexOf(const std::vector<std::string>& names, const std::string& name);

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    Scene& _scene;
    std::vector<Entry> _scenes;
    int _active = -1;
    std::vector<std::shared_ptr<AsyncOperation>> _pending;
};

}  // namespace bv
