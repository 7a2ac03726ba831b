#include "app/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace bv {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first word; `rest` keeps everything after the one blank
// that ends it, up to the end of the line (trailing blanks included).
std::string_view NextWord(std::string_view& rest) {
    rest = TrimLeft(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) {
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

// What one line holds.
enum class LineKind { Skip, Command, Bad };

LineKind ParseLine(std::string_view raw, ScriptCommand& cmd, std::string& error) {
    // Only the left is trimmed here: `type` keeps its text to the end of the
    // line, trailing blanks and all. The other commands trim their arguments.
    const std::string_view line = TrimLeft(raw);
    if (Trim(line).empty() || line.front() == '#') {
        return LineKind::Skip;
    }
    auto fail = [&](std::string message) { error = std::move(message); };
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
        // The text is the rest of the line exactly as written; only the CR
        // of a CRLF line end goes.
        while (!r.empty() && r.back() == '\r') {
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
    return error.empty() ? LineKind::Command : LineKind::Bad;
}

}  // namespace

void ScriptParser::Fail(std::string message) {
    _result.commands.clear();
    _result.commands.shrink_to_fit();
    _result.errorLine = _lineNumber;
    _result.error = std::move(message);
}

void ScriptParser::FailAtNextLine(std::string message) {
    if (failed()) {
        return;
    }
    ++_lineNumber;
    Fail(std::move(message));
}

bool ScriptParser::AddLine(std::string_view line) {
    if (failed()) {
        return false;
    }
    ++_lineNumber;
    _bytes += line.size() + 1;
    if (line.size() > kMaxScriptLineBytes) {
        Fail("the line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        return false;
    }
    if (_bytes > kMaxScriptBytes) {
        Fail("the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes");
        return false;
    }
    ScriptCommand cmd;
    cmd.line = _lineNumber;
    std::string error;
    switch (ParseLine(line, cmd, error)) {
        case LineKind::Skip:
            return true;
        case LineKind::Command:
            _result.commands.push_back(std::move(cmd));
            return true;
        case LineKind::Bad:
            Fail(std::move(error));
            return false;
    }
    return true;
}

ScriptParseResult ScriptParser::Finish() {
    return std::move(_result);
}

ScriptParseResult ParseScript(std::string_view text) {
    ScriptParser parser;
    // A final line without its '\n' still counts; the end of the text after
    // a '\n' is no further line.
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        if (!parser.AddLine(text.substr(0, nl))) {
            break;
        }
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    return parser.Finish();
}

ScriptParseResult ReadScript(std::FILE* in) {
    ScriptParser parser;
    std::string line;
    bool more = true;
    while (more) {
        line.clear();
        int c;
        // One byte past the bound is enough to know the line is too long;
        // the rest of it is never read.
        while ((c = std::getc(in)) != EOF && c != '\n' && line.size() <= kMaxScriptLineBytes) {
            line.push_back(static_cast<char>(c));
        }
        if (c == EOF && std::ferror(in)) {
            parser.FailAtNextLine(std::string("the script could not be read: ") +
                                  std::strerror(errno));
            break;
        }
        more = c != EOF;
        if (c == EOF && line.empty()) {
            break;
        }
        if (!parser.AddLine(line)) {
            break;
        }
    }
    return parser.Finish();
}

}  // namespace bv
