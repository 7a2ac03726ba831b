/*
 * Turns the program's arguments into an Options value and back, and builds the help text, all from
 * one table of options. ParseCommandLine looks each word up in the table, lets the matching row
 * store its arguments and collects the words that are no option. ChooseMode then picks the mode
 * from those words and the options seen. Whether an option suits the mode is checked last, since a
 * command may stand after its options. WriteCommandLine walks the same rows the other way. An
 * error travels as text in the ParseResult, and the first one ends the parsing.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

#include "app/headless/Script.h"
#include "platform/device/Printable.h"

namespace bv {

namespace {

// An argument as messages quote it: it may hold anything.
std::string Quote(const std::string& value) {
    return "'" + Printable(value) + "'";
}

// Splits at the first 'x': "540x960" gives w = 540 and h = 960. Zero and negative sides are
// refused here, the upper limits in Size. The outputs may already be changed when this returns
// false, so Size passes locals and copies them on success.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w > 0 && h > 0;
}

// Takes "3-7", a single level or negative bounds. In "-5--2" the search from index 1 finds the '-'
// at index 2, which leaves "-5" and "-2".
bool ParseLevelRange(const std::string& text, int& a, int& b) {
    // "A-B" where A may itself be negative: split at the first '-' that is not the first char.
    const auto dash = text.find('-', 1);
    if (dash == std::string::npos) {
        // No second dash means one level: "7" gives 7 to 7, and "-5" gives -5 to -5. The comma
        // expression copies a into b after a successful parse and yields true.
        return ParseInt(text, a) && (b = a, true);
    }
    return ParseInt(text.substr(0, dash), a) && ParseInt(text.substr(dash + 1), b) && a <= b;
}

// Flags the parser itself reads (the mode), so they take nothing here.
bool Nothing(Options&, const std::string*, std::string&) {
    // The parser still adds the option to its list of those seen, and ChooseMode looks for
    // --headless there.
    return true;
}

bool DataDir(Options& o, const std::string* v, std::string& error) {
    // v[0] is sure to exist, because ParseCommandLine counts the words left before it calls a
    // row's function. It can still be an empty string, which is what this refuses.
    if (v[0].empty()) {
        error = "--data-dir needs a folder";
        return false;
    }
    o.dataDir = v[0];
    return true;
}

bool Seed(Options& o, const std::string* v, std::string& error) {
    std::uint64_t seed = 0;
    if (!ParseUint64(v[0], seed)) {
        error = "--seed needs a non-negative integer, got " + Quote(v[0]);
        return false;
    }
    o.seed = seed;
    return true;
}

bool Script(Options& o, const std::string* v, std::string&) {
    o.scriptPath = v[0];
    return true;
}

bool Json(Options& o, const std::string*, std::string&) {
    o.json = true;
    return true;
}

bool Levels(Options& o, const std::string* v, std::string& error) {
    if (!ParseLevelRange(v[0], o.firstLevel, o.lastLevel)) {
        error = "--levels needs A-B with whole numbers A <= B, got " + Quote(v[0]);
        return false;
    }
    return true;
}

bool Record(Options& o, const std::string* v, std::string& error) {
    if (v[0].empty()) {
        error = "--record needs a folder";
        return false;
    }
    o.recordDir = v[0];
    return true;
}

bool Watch(Options& o, const std::string* v, std::string& error) {
    if (v[0].empty()) {
        error = "--watch needs a run record file";
        return false;
    }
    o.watchPath = v[0];
    return true;
}

bool Race(Options& o, const std::string* v, std::string& error) {
    if (v[0].empty()) {
        error = "--race needs a run record file";
        return false;
    }
    o.racePath = v[0];
    return true;
}

bool Size(Options& o, const std::string* v, std::string& error) {
    int w = 0, h = 0;
    if (!ParseSize(v[0], w, h)) {
        error = "--size needs WxH in pixels, got " + Quote(v[0]);
        return false;
    }
    // The sides are tested first, so the product is at most 8192 * 8192 = 67108864 and fits a
    // 32-bit long. Both tests are needed: 8192x4320 has allowed sides but 35389440 pixels, over
    // the limit of 33177600.
    if (w > kMaxWindowSide || h > kMaxWindowSide || static_cast<long>(w) * h > kMaxWindowPixels) {
        error = "--size " + Quote(v[0]) + " is larger than the game draws: at most " +
                std::to_string(kMaxWindowSide) + " pixels a side and " +
                std::to_string(kMaxWindowPixels) + " in all (7680x4320)";
        return false;
    }
    o.width = w;
    o.height = h;
    return true;
}

bool Fullscreen(Options& o, const std::string*, std::string&) {
    o.fullscreen = true;
    return true;
}

bool Autoplay(Options& o, const std::string*, std::string&) {
    o.autoplay = true;
    return true;
}

bool ScreenshotAfter(Options& o, const std::string* v, std::string& error) {
    const std::optional<double> seconds = ParseSeconds(v[0]);
    if (!seconds) {
        error = "--screenshot-after needs seconds, got " + Quote(v[0]);
        return false;
    }
    o.screenshotAfter = *seconds;
    // The second word is there because the table row names two, "S FILE", and the parser checked
    // for both.
    o.screenshotFile = v[1];
    return true;
}

bool Frames(Options& o, const std::string* v, std::string& error) {
    int n = 0;
    // Zero is accepted. The value is read as an int, so the int range bounds it although the
    // option stores a long.
    if (!ParseInt(v[0], n) || n < 0) {
        error = "--frames needs a non-negative whole number, got " + Quote(v[0]);
        return false;
    }
    o.frames = n;
    return true;
}

bool NoFrameCap(Options& o, const std::string*, std::string&) {
    o.noFrameCap = true;
    return true;
}

bool Quiet(Options& o, const std::string*, std::string&) {
    o.quiet = true;
    return true;
}

bool FeedbackUrl(Options& o, const std::string* v, std::string&) {
    o.feedbackUrl = v[0];
    return true;
}

// Writers: the option when it is set, or always where the mode needs it.
void Add(std::vector<std::string>& out, std::initializer_list<std::string> words) {
    out.insert(out.end(), words);
}
std::string Seconds(double s) {
    char buf[40];
    // At 17 significant digits the longest double takes 24 characters, so the buffer has room to
    // spare.
    std::snprintf(buf, sizeof buf, "%.17g", s);  // enough digits to read back the same double
    return buf;
}
void WriteDataDir(const Options& o, std::vector<std::string>& out) {
    if (o.dataDir) {
        Add(out, {"--data-dir", *o.dataDir});
    }
}
void WriteSeed(const Options& o, std::vector<std::string>& out) {
    if (o.seed) {
        Add(out, {"--seed", std::to_string(*o.seed)});
    }
}
void WriteHeadless(const Options&, std::vector<std::string>& out) {
    Add(out, {"--headless"});
}
void WriteScript(const Options& o, std::vector<std::string>& out) {
    // Written without a test, as is --headless: ChooseMode refuses script mode unless both are
    // given.
    Add(out, {"--script", o.scriptPath});
}
void WriteJson(const Options& o, std::vector<std::string>& out) {
    if (o.json) {
        Add(out, {"--json"});
    }
}
void WriteLevels(const Options& o, std::vector<std::string>& out) {
    // Written even for the default range, because the autoplay command is an error without
    // --levels. A negative bound gives a double dash, as in "-5--2", which ParseLevelRange reads
    // back.
    Add(out, {"--levels", std::to_string(o.firstLevel) + "-" + std::to_string(o.lastLevel)});
}
void WriteRecord(const Options& o, std::vector<std::string>& out) {
    if (o.recordDir) {
        Add(out, {"--record", *o.recordDir});
    }
}
void WriteWatch(const Options& o, std::vector<std::string>& out) {
    if (o.watchPath) {
        Add(out, {"--watch", *o.watchPath});
    }
}
void WriteRace(const Options& o, std::vector<std::string>& out) {
    if (o.racePath) {
        Add(out, {"--race", *o.racePath});
    }
}
void WriteSize(const Options& o, std::vector<std::string>& out) {
    // Width and height are plain numbers with defaults, so nothing records whether --size was
    // given. Writing it each time gives the same Options when read back.
    Add(out, {"--size", std::to_string(o.width) + "x" + std::to_string(o.height)});
}
void WriteFullscreen(const Options& o, std::vector<std::string>& out) {
    if (o.fullscreen) {
        Add(out, {"--fullscreen"});
    }
}
void WriteAutoplay(const Options& o, std::vector<std::string>& out) {
    if (o.autoplay) {
        Add(out, {"--autoplay"});
    }
}
void WriteScreenshotAfter(const Options& o, std::vector<std::string>& out) {
    if (o.screenshotAfter) {
        Add(out, {"--screenshot-after", Seconds(*o.screenshotAfter), o.screenshotFile});
    }
}
void WriteFrames(const Options& o, std::vector<std::string>& out) {
    if (o.frames) {
        Add(out, {"--frames", std::to_string(*o.frames)});
    }
}
void WriteNoFrameCap(const Options& o, std::vector<std::string>& out) {
    if (o.noFrameCap) {
        Add(out, {"--no-frame-cap"});
    }
}
void WriteQuiet(const Options& o, std::vector<std::string>& out) {
    if (o.quiet) {
        Add(out, {"--quiet"});
    }
}
void WriteFeedbackUrl(const Options& o, std::vector<std::string>& out) {
    if (o.feedbackUrl) {
        Add(out, {"--feedback-url", *o.feedbackUrl});
    }
}

// The order of the rows is the order of the help lines and of the options WriteCommandLine emits.
// The apply and write functions of a row must agree on name and words, or a written line would not
// parse back. Help text shows up just for options of every mode or of the window; the others leave
// it empty and appear in the usage lines of UsageText.
constexpr OptionSpec kOptions[] = {
    {"--data-dir", "DIR", kInEveryMode, "saved-data folder (default: the per-user data folder)",
     DataDir, WriteDataDir},
    {"--seed", "N", kInEveryMode, "make the shared random source reproducible", Seed, WriteSeed},
    {"--headless", "", kInScript, "", Nothing, WriteHeadless},
    {"--script", "FILE", kInScript, "", Script, WriteScript},
    {"--json", "", kInLevel, "", Json, WriteJson},
    {"--levels", "A-B", kInAutoplay, "", Levels, WriteLevels},
    {"--record", "DIR", kInAutoplay, "", Record, WriteRecord},
    {"--size", "WxH", kInWindow, "window size in pixels (default 540x960)", Size, WriteSize},
    {"--fullscreen", "", kInWindow, "start fullscreen (F11 toggles)", Fullscreen, WriteFullscreen},
    {"--autoplay", "", kInWindow, "the automatic player plays in the window", Autoplay,
     WriteAutoplay},
    {"--screenshot-after", "S FILE", kInWindow,
     "after S seconds write the frame to FILE as PNG and quit", ScreenshotAfter,
     WriteScreenshotAfter},
    {"--watch", "FILE", kInWindow, "watch the run record FILE (from the menu, as a replay)", Watch,
     WriteWatch},
    {"--race", "FILE", kInWindow, "race the run record FILE: its level, with its run as a ghost",
     Race, WriteRace},
    {"--frames", "N", kInWindow, "quit after N frames", Frames, WriteFrames},
    {"--no-frame-cap", "", kInWindow, "ignore the 60 fps target", NoFrameCap, WriteNoFrameCap},
    {"--quiet", "", kInWindow, "no log lines on stdout", Quiet, WriteQuiet},
    {"--feedback-url", "URL", kInWindow | kInScript,
     "override the feedback endpoint, also headless (plain http only for loopback)", FeedbackUrl,
     WriteFeedbackUrl},
};

// Words for the error about an option that does not apply. Help and Version share the fallback, as
// the parser returns before it would need a name for them.
const char* ModeName(Mode mode) {
    switch (mode) {
        case Mode::Window:
            return "the window";
        case Mode::Script:
            return "the scripted player (--headless)";
        case Mode::Level:
            return "the level command";
        case Mode::Autoplay:
            return "the autoplay command";
        case Mode::Replay:
            return "the replay command";
        case Mode::Help:
        case Mode::Version:
            break;
    }
    return "this mode";
}

// Links the chosen mode to the bits in the table. A new Mode needs a case here, or it would fall
// through to kInEveryMode and every option would pass as fitting it.
unsigned ModeBit(Mode mode) {
    switch (mode) {
        case Mode::Window:
            return kInWindow;
        case Mode::Script:
            return kInScript;
        case Mode::Level:
            return kInLevel;
        case Mode::Autoplay:
            return kInAutoplay;
        case Mode::Replay:
            return kInReplay;
        case Mode::Help:
        case Mode::Version:
            break;
    }
    return kInEveryMode;
}

// "the window and the scripted player (--headless)"
std::string ModesNamed(unsigned modes) {
    std::string out;
    // The order of this list is the order in the message. For kInWindow | kInScript the window
    // comes first, and " and " goes in front of each name after the first.
    const Mode all[] = {Mode::Window, Mode::Script, Mode::Level, Mode::Autoplay, Mode::Replay};
    for (const Mode m : all) {
        if (modes & ModeBit(m)) {
            out += out.empty() ? "" : " and ";
            out += ModeName(m);
        }
    }
    return out;
}

// Keeps at least two spaces between the name and its help. "  --data-dir DIR" is 16 characters and
// gets 8 spaces; "  --screenshot-after S FILE" is 27, so its help moves to a new line indented by
// 24.
void AppendOptionHelp(std::string& out, const OptionSpec& o) {
    std::string left = "  ";
    left += o.name;
    if (!o.arguments.empty()) {
        left += ' ';
        left += o.arguments;
    }
    // The help starts in column 24, or on the next line after a long name.
    if (left.size() + 2 > 24) {
        out += left + "\n" + std::string(24, ' ');
    } else {
        out += left + std::string(24 - left.size(), ' ');
    }
    out += o.help;
    out += '\n';
}

// Reads the mode from the commands left after the options.
void ChooseMode(ParseResult& r, const std::vector<std::string>& positional,
                const std::vector<const OptionSpec*>& seen) {
    // Leaves the mode at its default, Window, when there is neither a command nor a script option.
    // The mode is set before the command's own arguments are checked, so a result with an error
    // can already carry it.
    Options& o = r.options;
    auto saw = [&seen](std::string_view name) {
        for (const OptionSpec* s : seen) {
            if (s->name == name) {
                return true;
            }
        }
        return false;
    };
    // A command wins over the script options. "level 5 --headless" becomes Mode::Level here, and
    // ParseCommandLine then refuses --headless as not applying to it.
    if (!positional.empty()) {
        const std::string& cmd = positional[0];
        if (cmd == "level") {
            o.mode = Mode::Level;
            if (positional.size() < 2) {
                r.error = "level needs a level number";
            } else if (!ParseInt(positional[1], o.level)) {
                r.error =
                    "level needs a whole number in the 32-bit range, got " + Quote(positional[1]);
            } else if (positional.size() > 2) {
                r.error = "unexpected argument " + Quote(positional[2]);
            }
        } else if (cmd == "autoplay") {
            o.mode = Mode::Autoplay;
            // Options has a default range of 1 to 1, so a missing --levels can't be told from the
            // values and has to be looked up among the options seen.
            if (!saw("--levels")) {
                r.error = "autoplay needs --levels A-B";
            } else if (positional.size() > 1) {
                r.error = "unexpected argument " + Quote(positional[1]);
            }
        } else if (cmd == "replay") {
            o.mode = Mode::Replay;
            if (positional.size() < 2) {
                r.error = "replay needs a run record file";
            } else if (positional.size() > 2) {
                r.error = "unexpected argument " + Quote(positional[2]);
            } else {
                o.replayPath = positional[1];
            }
        } else {
            r.error = "unknown command " + Quote(cmd);
        }
    } else if (saw("--headless") || saw("--script")) {
        // Either option selects script mode, so that giving one without the other is reported
        // instead of opening the window.
        o.mode = Mode::Script;
        if (!saw("--headless")) {
            r.error = "--script runs only with --headless";
        } else if (!saw("--script")) {
            r.error = "--headless needs --script FILE";
        }
    }
}

}  // namespace

std::span<const OptionSpec> CommandLineOptions() {
    return kOptions;
}

// Matches the whole word, so "--seed=5" is not found and the parser reports it as an unknown
// option. The pointer leads into the static table and stays valid for the whole run; nullptr means
// no such option.
const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& o : kOptions) {
        if (o.name == name) {
            return &o;
        }
    }
    return nullptr;
}

// Counts words as spaces plus one: "S FILE" has one space and gives 2. The words in the table must
// therefore be parted by single spaces.
std::size_t ArgumentCount(const OptionSpec& option) {
    if (option.arguments.empty()) {
        return 0;
    }
    return static_cast<std::size_t>(
               std::count(option.arguments.begin(), option.arguments.end(), ' ')) +
           1;
}

std::string UsageText() {
    std::string out = R"(Brevanto — a one-touch arcade climb.

Usage:
  brevanto [--size WxH] [--fullscreen] [window options]   play in a window (default)
  brevanto --headless --script FILE                       run the game headless from a script
  brevanto level N [--json]                               print level N as generated
  brevanto autoplay --levels A-B [--record DIR]           the automatic player plays levels A..B
                                                          (--record: a run record of each in DIR)
  brevanto replay FILE                                    replay a run record; one JSON line
  brevanto --help | --version

Options for every mode:
)";
    // Two passes sort the options under their headings. An option of every mode also has the
    // window bit, so the second pass leaves it out to avoid printing it twice.
    for (const OptionSpec& o : kOptions) {
        if (o.modes == kInEveryMode) {
            AppendOptionHelp(out, o);
        }
    }
    out += "\nWindow options:\n";
    for (const OptionSpec& o : kOptions) {
        if (o.modes != kInEveryMode && (o.modes & kInWindow) && !o.help.empty()) {
            AppendOptionHelp(out, o);
        }
    }
    out += R"(
An option given to a mode it does not apply to is a usage error.

Script commands (one a line; blank lines and # comments ignored):
)";
    out += ScriptUsage(80);
    out += "\nExit status: 0 success, 1 failure while running, 2 usage error.\n";
    return out;
}

// Puts the command and its argument first, then the options in table order: level 5 with seed 7
// and JSON gives "level 5 --seed 7 --json". Help and Version return at once and drop any other
// options.
std::vector<std::string> WriteCommandLine(const Options& options) {
    std::vector<std::string> out;
    switch (options.mode) {
        case Mode::Help:
            return {"--help"};
        case Mode::Version:
            return {"--version"};
        case Mode::Level:
            out = {"level", std::to_string(options.level)};
            break;
        case Mode::Autoplay:
            out = {"autoplay"};
            break;
        case Mode::Replay:
            out = {"replay", options.replayPath};
            break;
        case Mode::Script:
        case Mode::Window:
            break;
    }
    // Rows of other modes are skipped even if their fields are set, since the parser would refuse
    // the written line otherwise.
    const unsigned mode = ModeBit(options.mode);
    for (const OptionSpec& o : kOptions) {
        if (o.modes & mode) {
            o.write(options, out);
        }
    }
    return out;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    std::vector<std::string> positional;
    std::vector<const OptionSpec*> seen;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version end the parsing where they stand, so whatever follows is not checked,
        // while an error before them has already been returned. As the argument of an option, as
        // in "--script --help", the word is consumed below and does not reach this test.
        if (a == "--help" || a == "-h") {
            r.options.mode = Mode::Help;
            return r;
        }
        if (a == "--version") {
            r.options.mode = Mode::Version;
            return r;
        }
        if (const OptionSpec* option = FindOption(a)) {
            const std::size_t count = ArgumentCount(*option);
            // i is below args.size(), so the subtraction can't wrap. With "--screenshot-after 2"
            // as the whole line, one word is left where two are needed.
            if (args.size() - i - 1 < count) {
                r.error = count == 1 ? "option " + a + " needs an argument"
                                     : "option " + a + " needs " + std::string(option->arguments);
                return r;
            }
            // For a flag in last place the pointer is one past the end, which is fine as long as
            // functions of rows without arguments leave it unread.
            if (!option->apply(r.options, args.data() + i + 1, r.error)) {
                return r;
            }
            // An option given twice is applied twice, so the later value replaces the earlier one.
            seen.push_back(option);
            // Skips the arguments just consumed; the loop's own increment skips the option itself.
            i += count;
        } else if (!a.empty() && a[0] == '-' &&
                   !(a.size() > 1 && std::isdigit(static_cast<unsigned char>(a[1])))) {
            // A dash followed by a digit does not end up here but counts as a plain word, which
            // lets "level -3" reach ChooseMode. A lone "-" is an unknown option.
            r.error = "unknown option " + Quote(a);
            return r;
        } else {
            positional.push_back(a);
        }
    }

    ChooseMode(r, positional, seen);
    if (!r.error.empty()) {
        return r;
    }
    // An option another mode reads would be ignored here without a word: a
    // screenshot never taken, a size never used. Refused instead.
    const unsigned mode = ModeBit(r.options.mode);
    // Goes through the options in the order they were given, so the message names the first one
    // that does not fit.
    for (const OptionSpec* option : seen) {
        if (!(option->modes & mode)) {
            r.error = std::string(option->name) + " does not apply to " + ModeName(r.options.mode) +
                      "; it is for " + ModesNamed(option->modes);
            return r;
        }
    }
    return r;
}

}  // namespace bv
