// The command-line parser on any arguments (the input split at NUL bytes): a
// refusal says why in text a terminal shows as it is; an accepted command
// line holds only what its mode reads, within the bounds the options set,
// and written out again from the option table it parses to the same options.
#include <cmath>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "app/CommandLine.h"
#include "support/Utf8Check.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

std::vector<std::string> SplitAtNul(std::string_view text) {
    std::vector<std::string> args;
    while (!text.empty() && args.size() < 64) {
        const std::size_t nul = text.find('\0');
        args.emplace_back(text.substr(0, nul));
        text = nul == std::string_view::npos ? std::string_view{} : text.substr(nul + 1);
    }
    return args;
}

bool SameOptions(const Options& a, const Options& b) {
    return a.mode == b.mode && a.dataDir == b.dataDir && a.seed == b.seed &&
           a.scriptPath == b.scriptPath && a.level == b.level && a.json == b.json &&
           a.firstLevel == b.firstLevel && a.lastLevel == b.lastLevel && a.width == b.width &&
           a.height == b.height && a.fullscreen == b.fullscreen && a.autoplay == b.autoplay &&
           a.screenshotAfter == b.screenshotAfter && a.screenshotFile == b.screenshotFile &&
           a.frames == b.frames && a.noFrameCap == b.noFrameCap && a.quiet == b.quiet &&
           a.feedbackUrl == b.feedbackUrl && a.recordDir == b.recordDir &&
           a.replayPath == b.replayPath && a.watchPath == b.watchPath && a.racePath == b.racePath;
}

// What a mode does not read stays as it was: nothing is silently ignored.
void CheckOnlyTheModesOwn(const Options& o) {
    const Options defaults;
    if (o.mode != Mode::Window) {
        Expect(o.width == defaults.width && o.height == defaults.height && !o.fullscreen &&
                   !o.autoplay && !o.screenshotAfter && !o.frames && !o.noFrameCap && !o.quiet &&
                   !o.watchPath && !o.racePath,
               "window options only in the window");
    }
    if (o.mode != Mode::Window && o.mode != Mode::Script) {
        Expect(!o.feedbackUrl, "the feedback address only where the game's menus run");
    }
    Expect(o.mode == Mode::Level || !o.json, "--json only with the level command");
    Expect(o.mode == Mode::Script || o.scriptPath.empty(), "a script only for --headless");
    Expect(o.mode == Mode::Autoplay || !o.recordDir, "--record only with the autoplay command");
    Expect(o.mode == Mode::Replay || o.replayPath.empty(), "a record file only for replay");
    if (o.mode == Mode::Autoplay) {
        Expect(o.firstLevel <= o.lastLevel, "the levels run upwards");
    }
}

void CheckBounds(const Options& o) {
    Expect(o.width > 0 && o.height > 0 && o.width <= kMaxWindowSide && o.height <= kMaxWindowSide &&
               static_cast<long>(o.width) * o.height <= kMaxWindowPixels,
           "the window size is within the cap");
    if (o.screenshotAfter) {
        Expect(std::isfinite(*o.screenshotAfter) && *o.screenshotAfter >= 0,
               "the screenshot time is finite and not negative");
    }
    if (o.frames) {
        Expect(*o.frames >= 0, "the frame count is not negative");
    }
}

class CommandLineFuzz final : public FuzzSession {
  public:
    void Run(std::span<const std::uint8_t> data) override {
        const std::vector<std::string> args = SplitAtNul(AsText(data));
        const ParseResult r = ParseCommandLine(args);
        if (!r.error.empty()) {
            // The message quotes the arguments and goes to a terminal as it is.
            Expect(test::IsValidUtf8(r.error) && test::HasNoControls(r.error),
                   "a usage error shows the arguments escaped");
            return;
        }
        const Options& o = r.options;
        if (o.mode == Mode::Help || o.mode == Mode::Version) {
            return;
        }
        CheckOnlyTheModesOwn(o);
        CheckBounds(o);
        const ParseResult again = ParseCommandLine(WriteCommandLine(o));
        if (!again.error.empty()) {
            Fail(Concat("the written-out command line is refused: ", again.error));
            return;
        }
        Expect(SameOptions(again.options, o),
               "the written-out command line parses to the same options");
    }
};

}  // namespace

std::unique_ptr<FuzzSession> MakeCommandLineFuzz() {
    return std::make_unique<CommandLineFuzz>();
}

}  // namespace bv::fuzz
