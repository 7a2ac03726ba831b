#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Function.h"

namespace bv {

// The thread an advert network calls back on. Tasks run one at a time in
// posting order. WaitIdle lets the poster wait until everything posted so far
// has run, which keeps a simulated network's timing tied to the game's frames
// while its callbacks still come from another thread.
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
    std::thread::id id() const { return _thread.get_id(); }

  private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;  // work arrived or stop
    std::condition_variable _idle;  // a task finished
    std::vector<Task> _tasks;
    std::uint64_t _posted = 0;
    std::uint64_t _done = 0;
    bool _stop = false;
    std::thread _thread;  // last: started once the fields above exist
};

}  // namespace bv
