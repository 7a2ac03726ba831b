#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Function.h"

namespace bv {

enum class LogKind { Log, Warning, Error };

const char* LogKindName(LogKind kind);

// The platform log. Every message goes to every registered callback, in the
// order the callbacks were added. Messages from other threads are queued and
// delivered on the main thread by Log::DrainQueued(), once a frame, so that a
// callback never runs concurrently with game code.
class Log {
  public:
    using Callback = Function<void(LogKind, std::string_view)>;

    static void Info(std::string_view message) { Write(LogKind::Log, message); }
    static void Warning(std::string_view message) { Write(LogKind::Warning, message); }
    static void Error(std::string_view message) { Write(LogKind::Error, message); }
    static void Write(LogKind kind, std::string_view message);

    // Thread-safe: from a worker thread, use this; it is delivered at the next drain.
    static void WriteFromAnyThread(LogKind kind, std::string message);
    static void DrainQueued();

    // Returns an id for RemoveCallback. A callback added while a message is
    // delivered hears from the next message on. A removed one is never called
    // again, not even for the message being delivered: whoever removes it is
    // usually going away. A callback may remove itself.
    static int AddCallback(Callback callback);
    static void RemoveCallback(int id);
    // Callbacks added and not removed (diagnostics: a listener that forgot
    // to remove itself shows here).
    static std::size_t CallbackCount();

    // The main thread's id is taken on the first call; later Write calls from
    // another thread are queued automatically.
    static void BindMainThread();
};

}  // namespace bv
