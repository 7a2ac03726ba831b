#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Function.h"
#include "platform/async/Threads.h"

namespace bv {

// The thread an advert network calls back on. Tasks run one at a time in
// posting order. WaitIdle lets the poster wait until everything posted so far
// has run, which keeps a simulated network's timing tied to the game's frames
// while its callbacks still come from another thread.
//
// In a build without threads the tasks run on the main thread instead, in the
// same order: those posted so far when WaitIdle or Pump is called.
class CallbackThread {
  public:
    using Task = Function<void()>;

    CallbackThread();
    // Stops after the task that is running; tasks still waiting are dropped.
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    void Post(Task task);
    // Blocks until every task posted before the call has run. Must not be
    // called from a task (it would wait for itself).
    void WaitIdle();
    // Without threads: runs the tasks posted so far (the network calls it at
    // the start of each frame, so callbacks not waited for still arrive).
    // With a thread it has nothing to do.
    void Pump();
#if BV_HAS_THREADS
    std::thread::id id() const {
        return _thread.get_id();
    }
#else
    std::thread::id id() const {
        return _owner;
    }
#endif

  private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;  // work arrived or stop
    std::condition_variable _idle;  // a task finished
    std::vector<Task> _tasks;
    std::uint64_t _posted = 0;
    std::uint64_t _done = 0;
    bool _stop = false;
#if BV_HAS_THREADS
    std::thread _thread;  // last: started once the fields above exist
#else
    std::thread::id _owner = std::this_thread::get_id();
    bool _running = false;
    std::vector<Task> _batch;  // the tasks being run
#endif
};

}  // namespace bv
