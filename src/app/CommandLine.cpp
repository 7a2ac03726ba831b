#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace bv {

bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (*begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseUint64(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text[0] == '-') {
        return false;
    }
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out) && out >= 0;
}

std::string UsageText() {
    return R"(Brevanto — a one-touch arcade climb.

Usage:
  brevanto [--size WxH] [--fullscreen] [window options]   play in a window (default)
  brevanto --headless --script FILE                       run the game headless from a script
  brevanto level N [--json]                               print level N as generated
  brevanto autoplay --levels A-B                          the automatic player plays levels A..B
  brevanto --help | --version

Options for every mode:
  --data-dir DIR        saved-data folder (default: the per-user data folder)
  --seed N              make the shared random source reproducible

Window options:
  --size WxH            window size in pixels (default 540x960)
  --fullscreen          start fullscreen (F11 toggles)
  --autoplay            the automatic player plays in the window
  --screenshot-after S FILE
                        after S seconds write the frame to FILE as PNG and quit
  --frames N            quit after N frames
  --no-frame-cap        ignore the 60 fps target
  --quiet               no log lines on stdout
  --feedback-url URL    override the feedback endpoint (plain http only for loopback)

Script commands (one a line; blank lines and # comments ignored):
  wait S | tap | click NAME | type NAME TEXT | key back|space|zero
  online on|off | ads fill on|off | ads latency S | ad watch | ad close | dump

Exit status: 0 success, 1 failure while running, 2 usage error.
)";
}

namespace {
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}
bool ParseLevelRange(const std::string& text, int& a, int& b) {
    // "A-B" where A may itself be negative: split at the last '-' that is not the first char.
    const auto dash = text.find('-', 1);
    if (dash == std::string::npos) {
        return ParseInt(text, a) && (b = a, true);
    }
    return ParseInt(text.substr(0, dash), a) && ParseInt(text.substr(dash + 1), b) && a <= b;
}
}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool headless = false;
    bool haveScript = false;
    bool haveLevels = false;
    bool haveLevel = false;
    std::vector<std::string> positional;

    auto need = [&](std::size_t& i, const std::string& flag, std::string& value) {
        if (i + 1 >= args.size()) {
            r.error = "option " + flag + " needs an argument";
            return false;
        }
        value = args[++i];
        return true;
    };

    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            o.mode = Mode::Help;
            return r;
        } else if (a == "--version") {
            o.mode = Mode::Version;
            return r;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--script") {
            if (need(i, a, v)) {
                o.scriptPath = v;
                haveScript = true;
            }
        } else if (a == "--data-dir") {
            if (need(i, a, v)) {
                if (v.empty()) {
                    r.error = "--data-dir needs a folder";
                } else {
                    o.dataDir = v;
                }
            }
        } else if (a == "--seed") {
            std::uint64_t seed;
            if (need(i, a, v) && !ParseUint64(v, seed)) {
                r.error = "--seed needs a non-negative integer, got '" + v + "'";
            } else if (r.error.empty()) {
                o.seed = seed;
            }
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--levels") {
            if (need(i, a, v) && !ParseLevelRange(v, o.firstLevel, o.lastLevel)) {
                r.error = "--levels needs A-B with whole numbers A <= B, got '" + v + "'";
            }
            haveLevels = true;
        } else if (a == "--size") {
            if (need(i, a, v) && !ParseSize(v, o.width, o.height)) {
                r.error = "--size needs WxH in pixels, got '" + v + "'";
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--screenshot-after") {
            double s;
            if (need(i, a, v)) {
                if (!ParseSeconds(v, s)) {
                    r.error = "--screenshot-after needs seconds, got '" + v + "'";
                } else if (i + 1 >= args.size()) {
                    r.error = "--screenshot-after needs a file after the seconds";
                } else {
                    o.screenshotAfter = s;
                    o.screenshotFile = args[++i];
                }
            }
        } else if (a == "--frames") {
            int n;
            if (need(i, a, v) && (!ParseInt(v, n) || n < 0)) {
                r.error = "--frames needs a non-negative whole number, got '" + v + "'";
            } else if (r.error.empty()) {
                o.frames = n;
            }
        } else if (a == "--no-frame-cap") {
            o.noFrameCap = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--feedback-url") {
            if (need(i, a, v)) {
                o.feedbackUrl = v;
            }
        } else if (!a.empty() && a[0] == '-' &&
                   !(a.size() > 1 && std::isdigit(static_cast<unsigned char>(a[1])))) {
            r.error = "unknown option '" + a + "'";
        } else {
            positional.push_back(a);
        }
    }
    if (!r.error.empty()) {
        return r;
    }

    if (!positional.empty()) {
        const std::string& cmd = positional[0];
        if (cmd == "level") {
            o.mode = Mode::Level;
            if (positional.size() < 2) {
                r.error = "level needs a level number";
            } else if (!ParseInt(positional[1], o.level)) {
                r.error =
                    "level needs a whole number in the 32-bit range, got '" + positional[1] + "'";
            } else if (positional.size() > 2) {
                r.error = "unexpected argument '" + positional[2] + "'";
            }
            haveLevel = true;
        } else if (cmd == "autoplay") {
            o.mode = Mode::Autoplay;
            if (!haveLevels) {
                r.error = "autoplay needs --levels A-B";
            } else if (positional.size() > 1) {
                r.error = "unexpected argument '" + positional[1] + "'";
            }
        } else {
            r.error = "unknown command '" + cmd + "'";
        }
    } else if (headless || haveScript) {
        o.mode = Mode::Script;
        if (!headless) {
            r.error = "--script runs only with --headless";
        } else if (!haveScript) {
            r.error = "--headless needs --script FILE";
        }
    }
    if (r.error.empty() && o.json && !haveLevel) {
        r.error = "--json belongs to the level command";
    }
    if (r.error.empty() && haveLevels && o.mode != Mode::Autoplay) {
        r.error = "--levels belongs to the autoplay command";
    }
    return r;
}

}  // namespace bv
