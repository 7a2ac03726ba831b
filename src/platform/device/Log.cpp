#include "platform/device/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace bv {
namespace {

struct Entry {
    int id;
    Log::Callback callback;
    bool removed = false;
};

struct LogState {
    // Boxed entries: a callback may add callbacks while it runs, and growing
    // a list of inline callables would move the running one from under it.
    std::vector<std::unique_ptr<Entry>> callbacks;
    int nextId = 1;
    int depth = 0;  // >0 while delivering; guards re-entrant writes from a callback
    std::thread::id mainThread = std::this_thread::get_id();
    std::mutex queueMutex;
    std::vector<std::pair<LogKind, std::string>> queued;
};

LogState& State() {
    static LogState* state = new LogState();  // outlives every static user at exit
    return *state;
}

void DropRemoved(LogState& s) {
    std::erase_if(s.callbacks, [](const std::unique_ptr<Entry>& e) { return e->removed; });
}

void Deliver(LogKind kind, std::string_view message) {
    LogState& s = State();
    // A callback that logs would otherwise recurse without end.
    if (s.depth > 2) {
        return;
    }
    ++s.depth;
    // Walk by index over the size at entry: callbacks added meanwhile wait for
    // the next message. A removal only marks the entry (the callback may be
    // the one running); marked entries are dropped once no delivery runs.
    const std::size_t count = s.callbacks.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *s.callbacks[i];
        if (!e.removed) {
            e.callback(kind, message);
        }
    }
    --s.depth;
    if (s.depth == 0) {
        DropRemoved(s);
    }
}

}  // namespace

const char* LogKindName(LogKind kind) {
    switch (kind) {
        case LogKind::Log:
            return "log";
        case LogKind::Warning:
            return "warning";
        case LogKind::Error:
            return "error";
    }
    return "log";
}

void Log::BindMainThread() {
    State().mainThread = std::this_thread::get_id();
}

void Log::Write(LogKind kind, std::string_view message) {
    if (std::this_thread::get_id() != State().mainThread) {
        WriteFromAnyThread(kind, std::string(message));
        return;
    }
    Deliver(kind, message);
}

void Log::WriteFromAnyThread(LogKind kind, std::string message) {
    LogState& s = State();
    std::lock_guard lock(s.queueMutex);
    s.queued.emplace_back(kind, std::move(message));
}

void Log::DrainQueued() {
    LogState& s = State();
    std::vector<std::pair<LogKind, std::string>> pending;
    {
        std::lock_guard lock(s.queueMutex);
        if (s.queued.empty()) {
            return;
        }
        pending.swap(s.queued);
    }
    for (auto& [kind, text] : pending) {
        Deliver(kind, text);
    }
}

int Log::AddCallback(Callback callback) {
    LogState& s = State();
    const int id = s.nextId++;
    if (callback) {
        s.callbacks.push_back(std::make_unique<Entry>(Entry{id, std::move(callback)}));
    }
    return id;
}

void Log::RemoveCallback(int id) {
    LogState& s = State();
    for (auto& e : s.callbacks) {
        if (e->id == id) {
            e->removed = true;
        }
    }
    if (s.depth == 0) {
        DropRemoved(s);
    }
}

std::size_t Log::CallbackCount() {
    const LogState& s = State();
    return static_cast<std::size_t>(
        std::count_if(s.callbacks.begin(), s.callbacks.end(),
                      [](const std::unique_ptr<Entry>& e) { return !e->removed; }));
}

}  // namespace bv
