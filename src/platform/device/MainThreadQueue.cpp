/*
 * Passes tasks between threads through two lists: Post appends to _queued under the mutex, and
 * Drain swaps that list with the empty _running and runs it unlocked.
 */
#include "platform/device/MainThreadQueue.h"

#include <utility>

namespace bv {

MainThreadQueue::MainThreadQueue(Engine* engine) : _engine(engine) {
    if (_engine) {
        _engine->AddSystem(this);
    }
}

MainThreadQueue::~MainThreadQueue() {
    if (_engine) {
        _engine->RemoveSystem(this);
    }
}

void MainThreadQueue::Post(Task task) {
    std::lock_guard lock(_mutex);
    _queued.push_back(std::move(task));
}

std::size_t MainThreadQueue::Drain() {
    // A nested drain would swap _running while the outer loop is still walking it.
    if (_draining) {
        return 0;
    }
    {
        std::lock_guard lock(_mutex);
        if (_queued.empty()) {
            return 0;
        }
        _running.swap(_queued);
    }
    // Run outside the lock: a task may post again.
    _draining = true;
    const std::size_t count = _running.size();
    for (std::size_t i = 0; i < count; ++i) {
        _running[i]();
    }
    _running.clear();
    _draining = false;
    return count;
}

std::size_t MainThreadQueue::queuedCount() const {
    std::lock_guard lock(_mutex);
    return _queued.size();
}

}  // namespace bv
