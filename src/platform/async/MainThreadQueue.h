#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Function.h"

namespace bv {

// Hands work from any thread to the main thread. Other threads post tasks;
// the main thread runs them in posting order when it drains the queue, once a
// frame, so a task never runs concurrently with game code.
//
// Posting goes through a Poster, a small handle that shares the queue's
// inbox: a thread that posts after the queue is gone (an SDK calling back
// during shutdown) finds the inbox closed and its task is dropped instead of
// touching freed memory.
class MainThreadQueue {
  public:
    using Task = Function<void()>;

    class Poster {
      public:
        Poster() = default;
        // False when the queue is closed or gone; the task is then dropped.
        bool Post(Task task) const;

      private:
        friend class MainThreadQueue;
        struct Inbox;
        explicit Poster(std::shared_ptr<Inbox> inbox) : _inbox(std::move(inbox)) {}
        std::shared_ptr<Inbox> _inbox;
    };

    explicit MainThreadQueue(std::size_t reserve = 32);
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    Poster poster() const { return Poster(_inbox); }
    bool Post(Task task) const { return poster().Post(std::move(task)); }

    // Main thread: runs every task posted before the call. Tasks posted while
    // draining (a task that posts) wait for the next drain, so one drain
    // always ends; a task that drains again runs nothing. Returns the number
    // of tasks run.
    std::size_t Drain();
    // Drops the waiting tasks and refuses new ones.
    void Close();
    std::size_t pending() const;

  private:
    std::shared_ptr<Poster::Inbox> _inbox;
    std::vector<Task> _running;  // kept across drains so steady frames do not allocate
    bool _draining = false;
};

struct MainThreadQueue::Poster::Inbox {
    mutable std::mutex mutex;
    std::vector<Task> tasks;
    bool closed = false;
};

}  // namespace bv
