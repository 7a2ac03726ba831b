#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// One command of the scripted player's script.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Click,
        Type,
        Key,
        Online,
        AdsFill,
        AdsLatency,
        AdWatch,
        AdClose,
        Dump
    };
    Kind kind = Kind::Wait;
    int line = 0;        // 1-based line in the file
    double seconds = 0;  // wait, ads latency
    bool flag = false;   // online, ads fill
    std::string name;    // click, type, key
    std::string text;    // type
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    int errorLine = 0;  // 0 = no error
    std::string error;
};

// Parses the whole script up front, so a bad line stops the run before any
// of it has been played. Blank lines and lines starting with '#' are skipped.
ScriptParseResult ParseScript(std::string_view text);

}  // namespace bv
