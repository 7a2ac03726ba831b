#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bv {

class Scene;

// Progress of an asynchronous scene load, polled by the loading screen.
struct AsyncOperation {
    // 0..1: the share of the scene's build steps done, scaled to 0.9, which
    // is "loaded, waiting for activation"; 1 once the scene has replaced the
    // current one.
    float progress = 0;
    bool isDone = false;
    int buildIndex = -1;
    int stepsDone = 0;
    // While false, a loaded scene waits at 0.9 instead of replacing the
    // current one.
    bool allowSceneActivation = true;
};

// Scenes by build index: each is a list of build steps that create the
// scene's objects. Loading one destroys every object not kept with
// DontDestroyOnLoad, then builds the new scene; its objects wake once the
// whole scene exists. An asynchronous load runs one step a frame while the
// current scene runs on, and switches when the last step is done.
//
// The switch never happens under a running hook: asked for during a frame
// (a button handler, an Update), it waits for the frame's switch point,
// after the end-of-frame waits and before the destroys, so the caller and
// the rest of the frame still see live objects. Asked for between frames
// (start-up, tests), it happens at once.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    explicit SceneManager(Scene& scene) : _scene(scene) {}

    void Register(std::string name, Builder builder);  // next build index, one step
    void Register(std::string name, std::vector<Builder> steps);
    int sceneCount() const { return static_cast<int>(_scenes.size()); }
    int activeSceneIndex() const { return _active; }
    const std::string& activeSceneName() const;

    // False (and nothing changes) for an unknown scene.
    bool LoadScene(int buildIndex);
    bool LoadScene(const std::string& name);
    // Completes over a few frames, reporting progress; the switch happens at
    // a frame's switch point.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Builds the active scene again from nothing: every object goes, those
    // kept across loads included, since the scene being rebuilt is the one
    // that made them and makes them again. Always at the next frame's switch
    // point, even when asked between frames: whoever asks is an object of
    // the scene, and runs on until then. False when no scene is active.
    bool ReloadActiveScene();

    // Engine side: frames start and end, and the switch point of each.
    void SetFrameRunning(bool running) { _frameRunning = running; }
    void Advance();

    static int IndexOf(const std::vector<std::string>& names, const std::string& name);

  private:
    struct Entry {
        std::string name;
        std::vector<Builder> steps;
    };
    void LoadNow(int buildIndex);
    // One frame's share of the first pending asynchronous load.
    void AdvanceAsync();

    Scene& _scene;
    std::vector<Entry> _scenes;
    int _active = -1;
    int _requested = -1;  // a LoadScene made during a frame, done at its switch point
    bool _reloadRequested = false;
    bool _frameRunning = false;
    std::vector<std::shared_ptr<AsyncOperation>> _pending;
};

}  // namespace bv
