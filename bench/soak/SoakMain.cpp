// The soak: the automatic player plays levels over and over for a given time
// (10 minutes unless told) on one in-memory store, and the process's memory
// and heap allocations are read at the start, after the first minute and at
// the end. The first minute lets every pool, cache and buffer reach its
// steady size; after it, neither the resident memory nor the allocations per
// frame may grow. Exit 1 when one did, 2 on a bad command line, 3 when the
// game could not be played.
//
//   brevanto_soak [--minutes M] [--levels A-B] [--seed N]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "app/headless/Autoplay.h"
#include "platform/storage/MemoryStore.h"
#include "support/AllocCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Resident memory grows by at most this much after the first minute: a page
// or two of allocator slack, far below one leaked level per minute.
constexpr double kRssToleranceFraction = 0.02;
constexpr std::int64_t kRssToleranceKb = 1024;
// Allocations per frame of play may rise by at most this much. Levels differ
// in what they allocate (an interstitial comes at random), so windows of a
// few levels vary by some percent; a level is about 3,000 frames, so the
// absolute part is a few allocations a level.
constexpr double kAllocToleranceFraction = 0.10;
constexpr double kAllocTolerancePerFrame = 0.001;

struct Settings {
    double minutes = 10;
    int firstLevel = 1;
    int lastLevel = 100;
    std::optional<std::uint64_t> seed;
};

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// "A-B" or a single level "A".
bool ParseLevels(std::string_view text, Settings& s) {
    const std::size_t dash = text.find('-');
    const std::string_view first = text.substr(0, dash);
    const std::string_view last = dash == std::string_view::npos ? first : text.substr(dash + 1);
    return ParseNumber(first, s.firstLevel) && ParseNumber(last, s.lastLevel) &&
           s.firstLevel >= 1 && s.lastLevel >= s.firstLevel;
}

std::optional<Settings> ParseArgs(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--minutes" && hasValue) {
            if (!ParseNumber(std::string_view(argv[++i]), s.minutes) || !(s.minutes > 0)) {
                return std::nullopt;
            }
        } else if (arg == "--levels" && hasValue) {
            if (!ParseLevels(argv[++i], s)) {
                return std::nullopt;
            }
        } else if (arg == "--seed" && hasValue) {
            std::uint64_t seed = 0;
            if (!ParseNumber(std::string_view(argv[++i]), seed)) {
                return std::nullopt;
            }
            s.seed = seed;
        } else {
            return std::nullopt;
        }
    }
    return s;
}

// A "Name:   123 kB" line of /proc/self/status, in kB; -1 when missing.
std::int64_t StatusKb(std::string_view name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
            line[name.size()] == ':') {
            std::int64_t kb = -1;
            const std::size_t digits = line.find_first_of("0123456789");
            if (digits != std::string::npos) {
                std::from_chars(line.data() + digits, line.data() + line.size(), kb);
            }
            return kb;
        }
    }
    return -1;
}

// What has been measured up to one moment.
struct Sample {
    double seconds = 0;
    std::int64_t rssKb = 0;
    std::int64_t hwmKb = 0;
    std::uint64_t allocations = 0;  // all of them, starting the game included
    // Levels played on a game already running: their frames and allocations.
    std::int64_t playFrames = 0;
    std::uint64_t playAllocations = 0;
    int levels = 0;
    int cleared = 0;
    int boots = 0;
};

double PerFrame(std::uint64_t allocations, std::int64_t frames) {
    return frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

void Print(const char* label, const Sample& s) {
    std::printf(
        "%-12s t=%7.1fs  VmRSS=%7lld kB  VmHWM=%7lld kB  allocations=%10llu  "
        "levels=%6d cleared=%6d boots=%4d  play frames=%10lld  allocs/frame=%.4f\n",
        label, s.seconds, static_cast<long long>(s.rssKb), static_cast<long long>(s.hwmKb),
        static_cast<unsigned long long>(s.allocations), s.levels, s.cleared, s.boots,
        static_cast<long long>(s.playFrames), PerFrame(s.playAllocations, s.playFrames));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Settings> settings = ParseArgs(argc, argv);
    if (!settings) {
        std::fprintf(stderr, "usage: %s [--minutes M] [--levels A-B] [--seed N]\n", argv[0]);
        return 2;
    }
    const Settings& s = *settings;
    bv::Options options;
    options.mode = bv::Mode::Autoplay;
    options.seed = s.seed;
    bv::MemoryStore store;
    bv::AutoplaySession session(store, options);

    const Clock::time_point begin = Clock::now();
    const double total = s.minutes * 60.0;
    const double warmUp = total < 60.0 ? total / 2 : 60.0;
    Sample now;
    const auto take = [&] {
        now.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        now.rssKb = StatusKb("VmRSS");
        now.hwmKb = StatusKb("VmHWM");
        now.allocations = bv::test::AllocationCount();
        now.boots = session.boots();
        return now;
    };

    std::printf("soak: levels %d-%d for %g minutes\n", s.firstLevel, s.lastLevel, s.minutes);
    Print("launch", take());
    int level = s.firstLevel;
    std::optional<Sample> start;
    std::optional<Sample> afterWarmUp;
    while (true) {
        const int bootsBefore = session.boots();
        const std::uint64_t allocationsBefore = bv::test::AllocationCount();
        bv::AutoplayResult result;
        if (!session.Play(level, result)) {
            std::fprintf(stderr, "soak: the game did not reach its main menu\n");
            return 3;
        }
        if (session.boots() == bootsBefore) {
            now.playFrames += result.frames;
            now.playAllocations += bv::test::AllocationCount() - allocationsBefore;
        }
        ++now.levels;
        now.cleared += result.cleared ? 1 : 0;
        level = level == s.lastLevel ? s.firstLevel : level + 1;

        take();
        if (!start) {
            // The first level, on a game just started: the starting point.
            start = now;
            Print("start", *start);
        } else if (!afterWarmUp && now.seconds >= warmUp) {
            afterWarmUp = now;
            Print(warmUp < 60.0 ? "warm-up" : "first minute", *afterWarmUp);
        } else if (afterWarmUp && now.seconds >= total) {
            break;
        }
    }
    const Sample& end = now;
    Print("end", end);

    // Growth after the first minute: memory now against then, and the
    // allocations per frame of the levels since against those before.
    const Sample& w = *afterWarmUp;
    const double warmRate = PerFrame(w.playAllocations, w.playFrames);
    const double laterRate =
        PerFrame(end.playAllocations - w.playAllocations, end.playFrames - w.playFrames);
    const std::int64_t rssGrowth = end.rssKb - w.rssKb;
    const std::int64_t rssAllowed =
        std::max(kRssToleranceKb,
                 static_cast<std::int64_t>(static_cast<double>(w.rssKb) * kRssToleranceFraction));
    const double rateAllowed = warmRate * (1 + kAllocToleranceFraction) + kAllocTolerancePerFrame;
    std::printf(
        "after the first minute: VmRSS %+lld kB (allowed %lld), allocs/frame %.4f "
        "(first minute %.4f, allowed %.4f)\n",
        static_cast<long long>(rssGrowth), static_cast<long long>(rssAllowed), laterRate, warmRate,
        rateAllowed);
    bool grew = false;
    if (rssGrowth > rssAllowed) {
        std::printf("FAIL: resident memory grew after the first minute\n");
        grew = true;
    }
    if (laterRate > rateAllowed) {
        std::printf("FAIL: allocations per frame grew after the first minute\n");
        grew = true;
    }
    if (!grew) {
        std::printf("ok: no growth after the first minute\n");
    }
    return grew ? 1 : 0;
}
