/*
 * Posters share a mutex-guarded inbox with the queue; draining swaps its tasks into a private
 * buffer and runs them unlocked, so a running task can post without deadlocking.
 */
#include "platform/async/MainThreadQueue.h"

#include <utility>

namespace bv {

bool MainThreadQueue::Poster::Post(Task task) const {
    if (!_inbox) {
        return false;
    }
    std::lock_guard lock(_inbox->mutex);
    if (_inbox->closed) {
        return false;
    }
    _inbox->tasks.push_back(std::move(task));
    return true;
}

MainThreadQueue::MainThreadQueue(std::size_t reserve) : _inbox(std::make_shared<Poster::Inbox>()) {
    _inbox->tasks.reserve(reserve);
    _running.reserve(reserve);
}

MainThreadQueue::~MainThreadQueue() {
    Close();
}

std::size_t MainThreadQueue::Drain() {
    // A nested drain must stop here, because swapping or clearing _running would invalidate the
    // loop that is still walking it.
    if (_draining) {
        return 0;
    }
    {
        std::lock_guard lock(_inbox->mutex);
        if (_inbox->tasks.empty()) {
            return 0;
        }
        // Swapping keeps both buffers' capacity: no allocation once warmed up.
        _running.swap(_inbox->tasks);
    }
    _draining = true;
    const std::size_t count = _running.size();
    for (auto& task : _running) {
        // Empty tasks are skipped yet still counted.
        if (task) {
            task();
        }
    }
    _running.clear();
    _draining = false;
    return count;
}

void MainThreadQueue::Close() {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(_inbox->mutex);
        // Set under the lock that Post checks it with, so no task can slip in after the swap.
        _inbox->closed = true;
        dropped.swap(_inbox->tasks);
    }
    // Destroyed unlocked: a task's captures may post again in their destructors.
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(_inbox->mutex);
    return _inbox->tasks.size();
}

}  // namespace bv
