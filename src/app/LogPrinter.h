#pragma once
#include <cstdio>
#include <string>

#include "platform/device/Log.h"

namespace bv {

// Prints every log message as one line "T KIND MESSAGE" on a stream, T being
// the engine's unscaled time with three decimals. A message with line breaks
// stays one line: breaks are shown as "\n" so a reader can split on lines.
// Messages often carry outside text (a stored value, a server's reason, a
// path), so every control byte and every byte that is not UTF-8 is shown
// escaped (see Printable): nothing in a log line moves a terminal's cursor,
// changes its colours or cuts the line.
class LogPrinter {
  public:
    // Prints messages of kind `least` and graver (log < warning < error).
    explicit LogPrinter(std::FILE* out = stdout, LogKind least = LogKind::Log);
    ~LogPrinter();
    LogPrinter(const LogPrinter&) = delete;
    LogPrinter& operator=(const LogPrinter&) = delete;

    static std::string FormatTime(double seconds);
    // "T KIND MESSAGE" at the engine's unscaled time now, without the line break.
    static std::string FormatLine(LogKind kind, std::string_view message);

  private:
    std::FILE* _out;
    LogKind _least;
    int _callbackId;
};

}  // namespace bv
