#include "app/headless/Script.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "app/Numbers.h"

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

using K = ScriptCommand::Kind;
using A = ScriptArgument;

constexpr ScriptCommandSpec kCommands[] = {
    {K::Wait, "wait", "S", A::Seconds, "seconds (a number from 0 to 86400)"},
    {K::Tap, "tap", "", A::None, ""},
    {K::Click, "click", "NAME", A::Control, "one control name"},
    {K::Type, "type", "NAME TEXT", A::ControlAndText, "a control name and a text"},
    {K::Key, "key", "back|space|zero", A::Choice, "back, space or zero"},
    {K::Online, "online", "on|off", A::OnOff, "on or off"},
    {K::AdsFill, "ads fill", "on|off", A::OnOff, "on or off"},
    {K::AdsLatency, "ads latency", "S", A::Seconds, "seconds"},
    {K::AdWatch, "ad watch", "", A::None, ""},
    {K::AdClose, "ad close", "", A::None, ""},
    {K::Dump, "dump", "", A::None, ""},
};

const ScriptCommandSpec& SpecOf(K kind) {
    for (const ScriptCommandSpec& spec : kCommands) {
        if (spec.kind == kind) {
            return spec;
        }
    }
    return kCommands[0];  // every kind has its row
}

std::string_view FirstWord(std::string_view words) {
    return words.substr(0, words.find(' '));
}

// "ads fill" -> "fill"; "" for a command of one word.
std::string_view SubWord(std::string_view words) {
    const std::size_t space = words.find(' ');
    return space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
}

// Whether `word` is one of the '|'-separated words of `choices`.
bool IsChoice(std::string_view choices, std::string_view word) {
    while (true) {
        const std::size_t bar = choices.find('|');
        if (choices.substr(0, bar) == word) {
            return true;
        }
        if (bar == std::string_view::npos) {
            return false;
        }
        choices.remove_prefix(bar + 1);
    }
}

// Reads the argument into `cmd`. `args` is trimmed; `rest` is everything
// after the one blank that ends the command's words.
bool ParseArgument(const ScriptCommandSpec& spec, std::string_view args, std::string_view rest,
                   ScriptCommand& cmd) {
    switch (spec.argument) {
        case A::None:
            return args.empty();
        case A::Seconds: {
            // The bound on the length keeps runaway digit strings out.
            const std::optional<double> seconds =
                args.size() > 32 ? std::nullopt : ParseSeconds(args, kMaxScriptSeconds);
            cmd.seconds = seconds.value_or(0);
            return seconds.has_value();
        }
        case A::OnOff:
            cmd.flag = args == "on";
            return args == "on" || args == "off";
        case A::Control:
            cmd.name = std::string(args);
            return !cmd.name.empty() && cmd.name.find_first_of(" \t") == std::string::npos;
        case A::ControlAndText: {
            cmd.name = std::string(NextWord(rest));
            // The text is the rest of the line exactly as written; only the CR
            // of a CRLF line end goes.
            while (!rest.empty() && rest.back() == '\r') {
                rest.remove_suffix(1);
            }
            cmd.text = std::string(rest);
            return !cmd.name.empty();
        }
        case A::Choice:
            cmd.name = std::string(args);
            return IsChoice(spec.usage, args);
    }
    return false;
}

// "ad needs watch or close", "ads needs 'fill on|off' or 'latency S'".
std::string GroupError(std::string_view group) {
    std::string out(group);
    out += " needs ";
    bool first = true;
    for (const ScriptCommandSpec& spec : kCommands) {
        if (FirstWord(spec.words) != group || SubWord(spec.words).empty()) {
            continue;
        }
        out += first ? "" : " or ";
        first = false;
        if (spec.usage.empty()) {
            out += SubWord(spec.words);
        } else {
            std::string sub(SubWord(spec.words));
            sub += ' ';
            sub += spec.usage;
            out = Quoted(out, sub, "");
        }
    }
    return out;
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
    std::string_view rest = line;
    const std::string_view word = NextWord(rest);
    std::string_view args = Trim(rest);

    // A command of one word, or the group its first word opens ("ads fill").
    const ScriptCommandSpec* spec = nullptr;
    bool group = false;
    for (const ScriptCommandSpec& s : kCommands) {
        if (s.words == word) {
            spec = &s;
            break;
        }
        group = group || FirstWord(s.words) == word;
    }
    if (!spec && group) {
        std::string_view r = args;
        const std::string_view sub = NextWord(r);
        for (const ScriptCommandSpec& s : kCommands) {
            if (FirstWord(s.words) == word && SubWord(s.words) == sub) {
                spec = &s;
            }
        }
        args = Trim(r);
        rest = args;
        if (!spec || (spec->argument == A::None && !args.empty())) {
            error = GroupError(word);
            return LineKind::Bad;
        }
    }
    if (!spec) {
        error = Quoted("unknown command ", word, "");
        return LineKind::Bad;
    }
    cmd.kind = spec->kind;
    if (!ParseArgument(*spec, args, rest, cmd)) {
        error = spec->argument == A::None
                    ? Quoted("", word, " takes no argument")
                    : std::string(spec->words) + " needs " + std::string(spec->needs);
        return LineKind::Bad;
    }
    return LineKind::Command;
}

}  // namespace

std::span<const ScriptCommandSpec> ScriptCommands() {
    return kCommands;
}

std::string ScriptUsage(std::size_t width) {
    std::string out;
    std::string line = "  ";
    for (const ScriptCommandSpec& spec : kCommands) {
        std::string entry(spec.words);
        if (!spec.usage.empty()) {
            entry += ' ';
            entry += spec.usage;
        }
        if (line.size() > 2 && line.size() + 3 + entry.size() > width) {
            out += line + "\n";
            line = "  ";
        }
        line += line.size() > 2 ? " | " : "";
        line += entry;
    }
    return out + line + "\n";
}

std::string WriteScriptCommand(const ScriptCommand& command) {
    const ScriptCommandSpec& spec = SpecOf(command.kind);
    std::string out(spec.words);
    switch (spec.argument) {
        case A::None:
            return out;
        case A::Seconds: {
            // Enough digits to read back the same double.
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", command.seconds);
            return out + " " + buf;
        }
        case A::OnOff:
            return out + (command.flag ? " on" : " off");
        case A::Control:
        case A::Choice:
            return out + " " + command.name;
        case A::ControlAndText:
            return out + " " + command.name + " " + command.text;
    }
    return out;
}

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
