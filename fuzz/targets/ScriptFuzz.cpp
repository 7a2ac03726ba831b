// The scripted player's parser on any text. A script either parses whole or
// fails on one line with nothing kept; what it parsed, written out again one
// command a line, parses to the same commands.
#include <algorithm>
#include <cmath>
#include <string>

#include "FuzzInput.h"
#include "app/headless/Script.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

using Kind = ScriptCommand::Kind;

bool SameCommand(const ScriptCommand& a, const ScriptCommand& b) {
    return a.kind == b.kind && a.seconds == b.seconds && a.flag == b.flag && a.name == b.name &&
           a.text == b.text;
}

// What each kind of command may hold once parsed.
void CheckFields(const ScriptCommand& c) {
    switch (c.kind) {
        case Kind::Wait:
        case Kind::AdsLatency:
            Expect(std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= 86400,
                   "a duration is finite and within a day");
            break;
        case Kind::Click:
            Expect(!c.name.empty() && c.name.find_first_of(" \t") == std::string::npos,
                   "click names one control");
            break;
        case Kind::Type:
            Expect(!c.name.empty() && c.name.find_first_of(" \t") == std::string::npos,
                   "type names one control");
            break;
        case Kind::Key:
            Expect(c.name == "back" || c.name == "space" || c.name == "zero", "a known key");
            break;
        // Other kinds have no field rule here; the round trip in Run still compares their fields.
        default:
            break;
    }
}

class ScriptFuzz final : public FuzzSession {
  public:
    void Run(std::span<const std::uint8_t> data) override {
        const std::string_view text = AsText(data);
        const ScriptParseResult parsed = ParseScript(text);
        // One more than the newlines: "a\nb" has two lines, and empty text still has one.
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;

        if (parsed.errorLine != 0) {
            Expect(parsed.errorLine >= 1 && parsed.errorLine <= lines,
                   "the failing line is a line of the script");
            Expect(!parsed.error.empty(), "a failure says what is wrong");
            Expect(parsed.commands.empty(), "a failed script keeps no command");
            return;
        }
        Expect(parsed.error.empty(), "no error text without a failing line");
        int previous = 0;
        for (const ScriptCommand& c : parsed.commands) {
            Expect(c.line > previous && c.line <= lines, "commands keep their lines, in order");
            previous = c.line;
            CheckFields(c);
        }

        std::string canonical;
        for (const ScriptCommand& c : parsed.commands) {
            canonical += WriteScriptCommand(c);
            canonical += '\n';
        }
        // With no commands this parses an empty string, which must succeed too.
        const ScriptParseResult again = ParseScript(canonical);
        // Checked before the comparison: if the input held no commands, a failed parse with an
        // empty list would otherwise pass as equal.
        if (again.errorLine != 0) {
            Fail(Concat("the written-out script fails on line ", std::to_string(again.errorLine),
                        ": ", again.error));
            return;
        }
        // The sizes must be compared first, because this form of std::equal takes its length from
        // the first range alone and would read past the end of a shorter second one.
        Expect(again.commands.size() == parsed.commands.size() &&
                   std::equal(again.commands.begin(), again.commands.end(), parsed.commands.begin(),
                              SameCommand),
               "the written-out script parses to the same commands");
    }
};

}  // namespace

std::unique_ptr<FuzzSession> MakeScriptFuzz() {
    return std::make_unique<ScriptFuzz>();
}

}  // namespace bv::fuzz
