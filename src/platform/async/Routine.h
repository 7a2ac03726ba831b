#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Function.h"
#include "platform/StdCompat.h"
#include "platform/async/Promise.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class Component;
struct AsyncOperation;

enum class WaitKind { None, ScaledUntil, UnscaledUntil, EndOfFrame, Condition };

// A step function: a C++20 coroutine started on a component with
// Component::StartRoutine. It runs at once up to its first co_await and is
// resumed by the engine when the wait is over. It ends with its component's
// object (deactivated or destroyed) and is then never resumed again.
class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        std::int64_t until = 0;
        Function<bool()> condition;

        Routine get_return_object() {
            return Routine(coroutine_handle<promise_type>::from_promise(*this));
        }
        suspend_always initial_suspend() noexcept { return {}; }
        suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Frames come from a recycling store (see RoutineFrames), so a step
        // function started during play costs no allocation once a routine of
        // its size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) {
                _handle.destroy();
            }
            _handle = o._handle;
            o._handle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) {
            _handle.destroy();
        }
    }
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

  private:
    Handle _handle;
};

// co_await WaitForSeconds{s}: s seconds of scaled game time (frozen at time scale 0).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// co_await WaitForSecondsRealtime{s}: unscaled time.
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// co_await WaitForEndOfFrame{}: after this frame has rendered.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
    }
    void await_resume() const noexcept {}
};
// The awaiters that own something (a callable, a promise, an operation)
// declare a constructor on purpose: g++ 12 destroys an aggregate temporary
// in a co_await expression twice, which frees the promise's or the
// operation's shared state early. With a constructor it is destroyed once.
// A lambda is such a temporary too: a predicate that captures anything with
// a destructor (a promise, a string, a shared pointer) must be named before
// the co_await:
//     auto ready = [p = promise] { return !p.IsPending(); };
//     co_await WaitUntil{ready};
// Capturing by reference ([&], [this]) is safe inline.

// co_await WaitUntil{predicate}: checked once a frame, in the routines phase.
struct WaitUntil {
    explicit WaitUntil(Function<bool()> p) : predicate(std::move(p)) {}
    Function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Condition;
        h.promise().condition = std::move(predicate);
    }
    void await_resume() const noexcept {}
};
// co_await WaitFor{promise}: until the promise settles, either way.
template <typename T>
struct WaitFor {
    explicit WaitFor(Promise<T> p) : promise(std::move(p)) {}
    Promise<T> promise;
    bool await_ready() const { return !promise.IsPending(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Condition;
        h.promise().condition = [p = promise] { return !p.IsPending(); };
    }
    void await_resume() const noexcept {}
};
template <typename T>
WaitFor(Promise<T>) -> WaitFor<T>;
// co_await WaitForSceneLoad{op}: until the asynchronous load is done.
struct WaitForSceneLoad {
    explicit WaitForSceneLoad(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    std::shared_ptr<AsyncOperation> op;
    bool await_ready() const;
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Where coroutine frames live: freed frames are kept on per-size free lists
// and handed out again, never returned to the system (the game runs a bounded
// number of routines at once). Main thread only, like routines themselves.
// Under the address sanitizer frames go straight to the system allocator, so
// use after free stays detectable.
class RoutineFrames {
  public:
    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;
};

class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();
    int Start(Component& owner, Routine routine);
    void Stop(int id);
    void StopAll(const Component& owner);
    void ResumeTimed(std::int64_t scaledNow, std::int64_t unscaledNow);
    void ResumeEndOfFrame();
    void Clear();
    std::size_t liveCount() const;

  private:
    struct Entry {
        int id;
        Routine::Handle handle;
        const Component* owner;
        ObjectId ownerId;
        bool running = false;
        bool stopped = false;
    };
    void ResumeEntry(std::size_t index);
    void Compact();

    std::vector<Entry> _entries;
    int _nextId = 1;
    int _depth = 0;
};

}  // namespace bv
