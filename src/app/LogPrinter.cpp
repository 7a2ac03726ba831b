/*
 * Turns log messages into lines on a stream for as long as the printer lives.
 */
#include "app/LogPrinter.h"

#include "platform/device/Log.h"
#include "platform/device/Printable.h"
#include "platform/loop/Time.h"

namespace bv {

std::string LogPrinter::FormatTime(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", seconds);
    return buf;
}

std::string LogPrinter::FormatLine(LogKind kind, std::string_view message) {
    std::string line = FormatTime(Time::unscaledTime());
    line += ' ';
    line += LogKindName(kind);
    line += ' ';
    AppendPrintable(line, message);
    return line;
}

LogPrinter::LogPrinter(std::FILE* out, LogKind least) : _out(out), _least(least) {
    // The callback captures this, so it must be removed before the object goes.
    _callbackId = Log::AddCallback([this](LogKind kind, std::string_view message) {
        // The cast compares gravity by the order of LogKind's enumerators.
        if (static_cast<int>(kind) < static_cast<int>(_least)) {
            return;
        }
        std::string line = FormatLine(kind, message);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), _out);
        // Flushed line by line, so a reader on a pipe sees each message at once.
        std::fflush(_out);
    });
}

LogPrinter::~LogPrinter() {
    Log::RemoveCallback(_callbackId);
}

}  // namespace bv
