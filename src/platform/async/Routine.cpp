#include "platform/async/Routine.h"

#include <algorithm>

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

namespace bv {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycleFrames = false;
#else
constexpr bool kRecycleFrames = true;
#endif
#else
constexpr bool kRecycleFrames = true;
#endif

// Frames are sized in steps of 64 bytes up to 4 KiB; a bigger frame (a routine
// with large locals) is rare and goes to the system allocator.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;

struct FreeFrame {
    FreeFrame* next;
};

struct FrameStore {
    FreeFrame* heads[kFrameClasses] = {};
};

FrameStore& Store() {
    // Trivially destructible, so it stays usable while routines are torn
    // down at exit.
    static FrameStore store;
    return store;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kFrameGrain - 1) / kFrameGrain - 1;
}

}  // namespace

void* RoutineFrames::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kRecycleFrames || c >= kFrameClasses) {
        return ::operator new(size);
    }
    FrameStore& store = Store();
    if (FreeFrame* frame = store.heads[c]) {
        store.heads[c] = frame->next;
        return frame;
    }
    return ::operator new((c + 1) * kFrameGrain);
}

void RoutineFrames::Free(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!kRecycleFrames || c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    FrameStore& store = Store();
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = store.heads[c];
    store.heads[c] = f;
}

void* Routine::promise_type::operator new(std::size_t size) {
    return RoutineFrames::Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    RoutineFrames::Free(frame, size);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::ScaledUntil;
    h.promise().until = Time::scaledNanos() + SecondsToNanos(seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::UnscaledUntil;
    h.promise().until = Time::unscaledNanos() + SecondsToNanos(seconds);
}

bool WaitForSceneLoad::await_ready() const {
    return !op || op->isDone;
}
void WaitForSceneLoad::await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Condition;
    h.promise().condition = [o = op] { return o->isDone; };
}

int Component::StartRoutine(Routine routine) {
    Engine* e = Engine::TryCurrent();
    if (!e || !_enabledCalled) {
        return 0;  // an inactive component cannot run routines
    }
    return e->routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(int id) {
    if (Engine* e = Engine::TryCurrent()) {
        e->routines().Stop(id);
    }
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::TryCurrent()) {
        e->routines().StopAll(*this);
    }
}

RoutineScheduler::RoutineScheduler() {
    _entries.reserve(64);
}
RoutineScheduler::~RoutineScheduler() {
    Clear();
}

int RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return 0;
    }
    const int id = _nextId++;
    if (_nextId <= 0) {
        _nextId = 1;
    }
    _entries.push_back({id, h, &owner, owner.ownerId()});
    // Runs at once up to the first wait, as the caller expects.
    ResumeEntry(_entries.size() - 1);
    Compact();
    return id;
}

void RoutineScheduler::Stop(int id) {
    for (auto& e : _entries) {
        if (e.id == id) {
            e.stopped = true;
        }
    }
    Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    bool any = false;
    for (auto& e : _entries) {
        if (e.owner == &owner) {
            e.stopped = true;
            any = true;
        }
    }
    if (any) {
        Compact();
    }
}

void RoutineScheduler::ResumeEntry(std::size_t index) {
    Entry& e = _entries[index];
    if (e.stopped || e.running || !ObjectRegistry::Resolve(e.ownerId)) {
        e.stopped = true;
        return;
    }
    e.running = true;
    Routine::Handle h = e.handle;
    h.promise().wait = WaitKind::None;
    h.promise().condition = nullptr;
    ++_depth;
    h.resume();
    --_depth;
    // The vector may have grown while it ran: find the entry again by index.
    Entry& after = _entries[index];
    after.running = false;
    if (h.done()) {
        after.stopped = true;
    }
}

void RoutineScheduler::ResumeTimed(std::int64_t scaledNow, std::int64_t unscaledNow) {
    // The walk counts as running: a wait condition is game code and may stop
    // routines, and compacting under the walk would shift the entries.
    ++_depth;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = _entries[i];
        if (e.stopped || e.running) {
            continue;
        }
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::ScaledUntil:
                ready = scaledNow + kTimeTolerance >= p.until;
                break;
            case WaitKind::UnscaledUntil:
                ready = unscaledNow + kTimeTolerance >= p.until;
                break;
            case WaitKind::Condition:
                ready = !p.condition || p.condition();
                break;
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::EndOfFrame:
                break;
        }
        if (ready) {
            ResumeEntry(i);
        }
    }
    --_depth;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++_depth;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = _entries[i];
        if (!e.stopped && !e.running && e.handle.promise().wait == WaitKind::EndOfFrame) {
            ResumeEntry(i);
        }
    }
    --_depth;
    Compact();
}

void RoutineScheduler::Compact() {
    if (_depth > 0) {
        return;  // a routine or a walk is running: entries must stay in place
    }
    // In place and in order (start order is resume order); no temporary
    // buffer, so a routine ending costs no allocation. Destroying a frame runs
    // the destructors of its locals, which may start or stop routines: the
    // walk re-reads the size and a nested compaction waits for this one.
    ++_depth;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].stopped) {
            _entries[i].handle.destroy();
        } else {
            _entries[kept++] = _entries[i];
        }
    }
    _entries.resize(kept);
    --_depth;
}

void RoutineScheduler::Clear() {
    for (auto& e : _entries) {
        e.stopped = true;
    }
    _depth = 0;
    Compact();
}

std::size_t RoutineScheduler::liveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace bv
