#include "platform/ads/CallbackThread.h"

#include <utility>

namespace bv {

#if BV_HAS_THREADS

CallbackThread::CallbackThread() : _thread([this] { Run(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void CallbackThread::Post(Task task) {
    {
        std::lock_guard lock(_mutex);
        _tasks.push_back(std::move(task));
        ++_posted;
    }
    _wake.notify_one();
}

void CallbackThread::Pump() {}

void CallbackThread::WaitIdle() {
    if (std::this_thread::get_id() == _thread.get_id()) {
        return;
    }
    std::unique_lock lock(_mutex);
    const std::uint64_t target = _posted;
    _idle.wait(lock, [&] { return _done >= target || _stop; });
}

void CallbackThread::Run() {
    std::vector<Task> batch;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || !_tasks.empty(); });
        if (_stop) {
            break;
        }
        batch.swap(_tasks);
        lock.unlock();
        for (auto& task : batch) {
            task();
        }
        const std::uint64_t ran = batch.size();
        batch.clear();  // captures die off the lock, like the calls
        lock.lock();
        _done += ran;
        _idle.notify_all();
    }
    _done = _posted;
    _idle.notify_all();
}

#else

CallbackThread::CallbackThread() = default;

CallbackThread::~CallbackThread() {
    _stop = true;
}

void CallbackThread::Post(Task task) {
    _tasks.push_back(std::move(task));
    ++_posted;
}

void CallbackThread::WaitIdle() {
    Pump();
}

void CallbackThread::Pump() {
    // A task that waits or pumps (as on the thread, where it would wait for
    // itself) runs nothing: what it posted runs at the next call.
    if (_running || _stop) {
        return;
    }
    _running = true;
    _batch.swap(_tasks);  // both keep their storage: no allocation once warm
    for (auto& task : _batch) {
        task();
    }
    _done += _batch.size();
    _batch.clear();
    _running = false;
}

#endif

}  // namespace bv
