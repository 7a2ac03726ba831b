#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/Function.h"
#include "platform/loop/Engine.h"

namespace bv {

// Hands work from other threads to the main thread: Post from anywhere, and
// the tasks run in posting order when the queue is drained, once a frame at
// the start of the frame when attached to an engine. Game state is touched
// only by those tasks, so it never needs a lock.
class MainThreadQueue final : public EngineSystem {
  public:
    using Task = Function<void()>;

    // With an engine the queue adds itself as a system and removes itself when
    // destroyed (so it must be destroyed before that engine).
    explicit MainThreadQueue(Engine* engine = nullptr);
    ~MainThreadQueue() override;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void Post(Task task);
    // Main thread only. Runs what was queued before the call (a task posted
    // meanwhile waits for the next drain) and returns how many ran. Tasks
    // still queued when the queue is destroyed never run.
    std::size_t Drain();
    std::size_t queuedCount() const;

    void OnFrameBegin() override { Drain(); }

  private:
    mutable std::mutex _mutex;
    std::vector<Task> _queued;
    std::vector<Task> _running;  // kept between drains so its capacity is reused
    bool _draining = false;      // a task that drains again gets nothing
    Engine* _engine = nullptr;
};

}  // namespace bv
