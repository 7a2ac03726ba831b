#include "app/Script.h"

#include <cmath>
#include <cstdlib>

namespace bv {
namespace {

std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first word; `rest` keeps everything after the separating blanks.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') {
        ++end;
    }
    std::string_view word = rest.substr(0, end);
    rest = rest.substr(end);
    if (!rest.empty()) {
        rest.remove_prefix(1);  // exactly one separator: "type NAME  x" keeps " x"
    }
    return word;
}

bool ParseDuration(std::string_view word, double& out) {
    if (word.empty() || word.size() > 32) {
        return false;
    }
    std::string copy(word);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // A script waits minutes at most; a day bounds runaway values.
    return end == copy.c_str() + copy.size() && std::isfinite(out) && out >= 0 && out <= 86400;
}

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on
// `"'" + std::string(x)`.
std::string Quoted(std::string_view prefix, std::string_view word, std::string_view suffix) {
    std::string out(prefix);
    out += '\'';
    out += word;
    out += '\'';
    out += suffix;
    return out;
}

bool ParseOnOff(std::string_view word, bool& out) {
    if (word == "on") {
        out = true;
        return true;
    }
    if (word == "off") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace

ScriptParseResult ParseScript(std::string_view text) {
    ScriptParseResult result;
    int lineNumber = 0;
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);

        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            if (text.empty()) {
                break;
            }
            continue;
        }
        auto fail = [&](std::string message) {
            result.errorLine = lineNumber;
            result.error = std::move(message);
        };
        ScriptCommand cmd;
        cmd.line = lineNumber;
        std::string_view rest = line;
        const std::string_view word = NextWord(rest);
        const std::string_view args = Trim(rest);
        using K = ScriptCommand::Kind;
        auto noArgs = [&](K kind) {
            if (!args.empty()) {
                fail(Quoted("", word, " takes no argument"));
            }
            cmd.kind = kind;
        };

        if (word == "wait") {
            cmd.kind = K::Wait;
            if (!ParseDuration(args, cmd.seconds)) {
                fail("wait needs seconds (a number from 0 to 86400)");
            }
        } else if (word == "tap") {
            noArgs(K::Tap);
        } else if (word == "click") {
            cmd.kind = K::Click;
            cmd.name = std::string(args);
            if (cmd.name.empty() || cmd.name.find_first_of(" \t") != std::string::npos) {
                fail("click needs one control name");
            }
        } else if (word == "type") {
            cmd.kind = K::Type;
            std::string_view r = rest;
            cmd.name = std::string(NextWord(r));
            // The text is the rest of the line as written (trailing CR dropped).
            while (!r.empty() && (r.back() == '\r')) {
                r.remove_suffix(1);
            }
            cmd.text = std::string(r);
            if (cmd.name.empty()) {
                fail("type needs a control name and a text");
            }
        } else if (word == "key") {
            cmd.kind = K::Key;
            cmd.name = std::string(args);
            if (cmd.name != "back" && cmd.name != "space" && cmd.name != "zero") {
                fail("key needs back, space or zero");
            }
        } else if (word == "online") {
            cmd.kind = K::Online;
            if (!ParseOnOff(args, cmd.flag)) {
                fail("online needs on or off");
            }
        } else if (word == "ads") {
            std::string_view r = args;
            const std::string_view sub = NextWord(r);
            const std::string_view value = Trim(r);
            if (sub == "fill") {
                cmd.kind = K::AdsFill;
                if (!ParseOnOff(value, cmd.flag)) {
                    fail("ads fill needs on or off");
                }
            } else if (sub == "latency") {
                cmd.kind = K::AdsLatency;
                if (!ParseDuration(value, cmd.seconds)) {
                    fail("ads latency needs seconds");
                }
            } else {
                fail("ads needs 'fill on|off' or 'latency S'");
            }
        } else if (word == "ad") {
            if (args == "watch") {
                cmd.kind = K::AdWatch;
            } else if (args == "close") {
                cmd.kind = K::AdClose;
            } else {
                fail("ad needs watch or close");
            }
        } else if (word == "dump") {
            noArgs(K::Dump);
        } else {
            fail(Quoted("unknown command ", word, ""));
        }
        if (result.errorLine != 0) {
            result.commands.clear();
            return result;
        }
        result.commands.push_back(std::move(cmd));
        if (text.empty()) {
            break;
        }
    }
    return result;
}

}  // namespace bv
