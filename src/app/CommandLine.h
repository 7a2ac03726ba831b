#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bv {

enum class Mode { Window, Script, Level, Autoplay, Help, Version };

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
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

// Whole-string integer parsing (no sign games, no trailing junk, no overflow).
bool ParseInt(const std::string& text, int& out);
bool ParseUint64(const std::string& text, std::uint64_t& out);
bool ParseSeconds(const std::string& text, double& out);

}  // namespace bv
