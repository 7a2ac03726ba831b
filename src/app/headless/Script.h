#pragma once
#include <cstddef>
#include <cstdio>
#include <span>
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

// The longest wait a script may ask for: a script waits minutes at most, and
// a day bounds runaway values.
inline constexpr double kMaxScriptSeconds = 86400;

// What follows a command's words on its line.
enum class ScriptArgument {
    None,
    Seconds,         // `seconds`
    OnOff,           // `flag`
    Control,         // `name`: one word
    ControlAndText,  // `name`, then `text` to the end of the line
    Choice,          // `name`: one of the words of the usage, "back|space|zero"
};

// One command of the script language. The table of them drives the parser,
// the help text and the writer that turns a command back into its line.
struct ScriptCommandSpec {
    ScriptCommand::Kind kind;
    std::string_view words;  // "tap", "ads latency": a group shares its first word
    std::string_view usage;  // what follows the words in the help: "S", "NAME TEXT"
    ScriptArgument argument;
    std::string_view needs;  // "<words> needs <needs>" when the argument is not valid
};
std::span<const ScriptCommandSpec> ScriptCommands();

// The commands as the help lists them ("wait S | tap | ..."), in lines of at
// most `width` columns, each indented by two spaces and ended by '\n'.
std::string ScriptUsage(std::size_t width);

// The command as a line (without '\n') that parses back to the same command.
std::string WriteScriptCommand(const ScriptCommand& command);

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    int errorLine = 0;  // 0 = no error
    std::string error;
};

// What a script may hold. A script is typed by a person or written by a
// test: far below these. The bounds keep a wrong path (/dev/zero, a binary
// file, an endless pipe) from filling the memory before the first line is
// even checked.
inline constexpr std::size_t kMaxScriptLineBytes = 16 * 1024;
inline constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

// Checks a script line by line, as it arrives. A bad line (or one past the
// bounds above) fails the whole script: nothing of it is kept, so a bad line
// stops the run before any of it has been played. Blank lines and lines
// starting with '#' are skipped.
class ScriptParser {
  public:
    // The next line, without its '\n'. False once the script has failed.
    bool AddLine(std::string_view line);
    // The script ended (no more lines); the result, commands or the error.
    ScriptParseResult Finish();
    // Fails the script at the line being read (a read error, a bound crossed).
    void FailAtNextLine(std::string message);
    bool failed() const { return _result.errorLine != 0; }

  private:
    void Fail(std::string message);
    ScriptParseResult _result;
    int _lineNumber = 0;
    std::size_t _bytes = 0;
};

// The whole script held in memory.
ScriptParseResult ParseScript(std::string_view text);

// Reads and checks a script from a stream, a line at a time, never holding
// more than one line of text; stops at the first bad line.
ScriptParseResult ReadScript(std::FILE* in);

}  // namespace bv
