#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Numbers.h"

namespace bv {

enum class Mode { Window, Script, Level, Autoplay, Replay, Help, Version };

struct Options {
    Mode mode = Mode::Window;
    std::optional<std::string> dataDir;
    std::optional<std::uint64_t> seed;
    // script
    std::string scriptPath;
    // level viewer
    int level = 0;
    bool json = false;
    // autoplay
    int firstLevel = 1, lastLevel = 1;
    std::optional<std::string> recordDir;  // a record of every level played, in this folder
    // replay
    std::string replayPath;
    // window
    int width = 540, height = 960;
    bool fullscreen = false;
    bool autoplay = false;
    std::optional<double> screenshotAfter;
    std::string screenshotFile;
    std::optional<long> frames;
    bool noFrameCap = false;
    bool quiet = false;
    std::optional<std::string> feedbackUrl;
    std::optional<std::string> watchPath;  // a run record to watch on start
    std::optional<std::string> racePath;   // a run record to race as a ghost
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

// The modes an option applies to, as a set of bits.
enum ModeSet : unsigned {
    kInWindow = 1u << 0,
    kInScript = 1u << 1,
    kInLevel = 1u << 2,
    kInAutoplay = 1u << 3,
    kInReplay = 1u << 4,
    kInEveryMode = kInWindow | kInScript | kInLevel | kInAutoplay | kInReplay,
};

// One option of the command line. The table of them drives the parser, the
// check that each option applies to the mode chosen, the help text and the
// command line's fuzz target.
struct OptionSpec {
    std::string_view name;       // "--size"
    std::string_view arguments;  // the words that follow it: "WxH", "S FILE"; "" for a flag
    unsigned modes;              // ModeSet
    std::string_view help;       // "" for the options the usage lines show
    // Takes the option's arguments (as many as `arguments` has words); false
    // with `error` set when one is not valid.
    bool (*apply)(Options& options, const std::string* values, std::string& error);
    // Appends the option and its arguments when `options` hold it (for a mode
    // it applies to), written the one way the parser reads back.
    void (*write)(const Options& options, std::vector<std::string>& out);
};
std::span<const OptionSpec> CommandLineOptions();
const OptionSpec* FindOption(std::string_view name);
std::size_t ArgumentCount(const OptionSpec& option);

// The largest window the game draws, whatever the GL could do: a frame that
// size already takes hundreds of megabytes between the screen, the glow's
// images and a screenshot. 8K UHD (7680x4320) in pixels, and 8192 a side.
inline constexpr int kMaxWindowSide = 8192;
inline constexpr long kMaxWindowPixels = 7680L * 4320L;

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// The command line that parses to `options` (as ParseCommandLine gave them).
std::vector<std::string> WriteCommandLine(const Options& options);

}  // namespace bv
