/*
 * Plays a recorded run again on a headless game and boils the result down to one JSON line with a
 * hash. RunReplayMode reads the record, ReplayRun boots the game and steps it until the replay
 * ends, and ReplayLine formats what came out. GhostPathOf uses the same replay but keeps only the
 * vehicle's poses. ReplayRun leaves its network override in place, so a caller that goes on
 * playing has to clear it, as GhostPathOf does.
 */
#include "app/headless/Replay.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/GameHost.h"
#include "app/LogPrinter.h"
#include "app/headless/Autoplay.h"
#include "app/headless/Json.h"
#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/device/Printable.h"
#include "platform/net/Reachability.h"
#include "platform/storage/MemoryStore.h"
#include "world/PlayerController.h"

namespace bv {
namespace {

constexpr std::string_view kRunFragment = "#run=";
// A record is a few hundred bytes; a file far larger is not one.
constexpr std::size_t kMaxRecordFile = 1u << 20;
constexpr int kUnheardSampleRate = 4000;
// Beyond the record's own length: the end panels' delays and the reset.
constexpr double kSettleSeconds = 30;

const char* OutcomeName(RunEnd end) {
    switch (end) {
        case RunEnd::Cleared:
            return "cleared";
        case RunEnd::Crashed:
            return "crashed";
        // Open leaves the switch for the return below, which also covers a value outside the enum.
        case RunEnd::Open:
            break;
    }
    return "open";
}

// Feeds the lowest `bytes` bytes of the value into the hash, low byte first, by shifting and not
// by reading memory. The result is therefore the same on machines of either byte order: 0x0102
// with two bytes mixes 02, then 01.
void Mix(std::uint64_t& h, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        h = (h ^ ((value >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
}

// Copies the exact bit pattern, so positions that differ in the last bit hash differently, and so
// do 0.0 and -0.0.
std::uint32_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::string Hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

// The order and width of the fields are part of the hash: changing either changes the results for
// existing records. A negative number is widened by the cast, but only its low bytes are mixed in.
std::uint64_t RunStateHash(const RunSummary& s, const RunRecord& replayed) {
    std::uint64_t h = 14695981039346656037ull;
    Mix(h, static_cast<std::uint64_t>(s.level), 4);
    Mix(h, static_cast<std::uint64_t>(s.end), 1);
    Mix(h, static_cast<std::uint64_t>(s.frames), 8);
    Mix(h, Bits(s.x), 4);
    Mix(h, Bits(s.y), 4);
    Mix(h, static_cast<std::uint64_t>(s.score), 4);
    Mix(h, static_cast<std::uint64_t>(s.coins), 4);
    for (std::uint8_t b : replayed.Encode()) {
        Mix(h, b, 1);
    }
    return h;
}

std::optional<ReplayOutcome> ReplayRun(const RunRecord& record, std::optional<std::uint64_t> seed,
                                       std::vector<GhostPose>* ghost) {
    // Online, as every recorded run with a continue was.
    Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork);
    MemoryStore store;
    GameHost::Config config;
    config.store = &store;
    config.seed = seed;
    config.drawFrames = false;
    config.audioSampleRate = kUnheardSampleRate;
    {
        // The game's first start, then the record's level as the saved one.
        GameHost first(config);
        // This host is gone before the next one is built; what its first start saved stays in
        // `store`, which both share. The level is written between the two boots so that the second
        // start finds it.
        first.Boot();
        Autoplayer(first).WaitForMenu();
    }
    store.SetInt(GameManager::LevelKey, record.level);
    GameHost host(config);
    host.Boot();
    Autoplayer player(host);
    const bool up = player.WaitForMenu();
    GameManager* gm = GameManager::Instance.Get();
    if (!up || !gm || !gm->WatchReplay(record)) {
        return std::nullopt;
    }
    // A limit on the loop, so a replay that never ends still returns. Run frames last 0.02 s and
    // drawn frames a sixtieth: an end frame of 500 gives 10 s, plus 30 to settle, so 2400 drawn
    // frames at most.
    const double seconds = static_cast<double>(record.endFrame) * 0.02 + kSettleSeconds;
    const auto frames = static_cast<std::int64_t>(seconds * 60.0);
    const PlayerController* vehicle = gm->playerController.Get();
    for (std::int64_t i = 0; i < frames && gm->IsReplaying(); ++i) {
        host.Frame(FrameNanos(60));
        // Recording begins with the first live frame and, once a pose is stored, goes on until the
        // replay ends, crash or finish included. The vector must come in empty, or poses from
        // before the start would be taken too.
        if (ghost && vehicle && (gm->IsRunLive() || !ghost->empty())) {
            const Vec3 p = vehicle->transform().position();
            const GhostPose pose{p.x, p.y, vehicle->IsGamePlaying()};
            // One pose a frame of the vehicle's; a frame drawn without a step
            // of it writes the same frame again.
            const auto at = static_cast<std::size_t>(vehicle->liveFrames());
            // Frame numbers that were skipped are filled with the last known pose, which keeps the
            // index equal to the frame number. With 3 poses stored and frame 5 next, entries 3 and
            // 4 repeat pose 2.
            if (ghost->size() <= at) {
                ghost->resize(at + 1, ghost->empty() ? pose : ghost->back());
            }
            (*ghost)[at] = pose;
        }
    }
    // The limit ran out first, so there is no finished run to sum up.
    if (gm->IsReplaying()) {
        return std::nullopt;
    }
    ReplayOutcome out;
    out.summary = gm->GetRunSummary();
    out.replayed = gm->GetRunRecorder().record();
    out.matches = out.replayed == record;
    out.hash = RunStateHash(out.summary, out.replayed);
    return out;
}

std::vector<GhostPose> GhostPathOf(const RunRecord& record) {
    std::vector<GhostPose> path;
    // A replay that fails midway may already have stored poses; they are dropped, so a caller gets
    // a whole path or none.
    if (!ReplayRun(record, std::nullopt, &path)) {
        path.clear();
    }
    Reachability::ClearOverride();
    return path;
}

std::string ReplayLine(const ReplayOutcome& o) {
    const RunSummary& s = o.summary;
    JsonWriter w;
    w.BeginObject()
        .Key("level")
        .Int(s.level)
        .Key("outcome")
        .String(OutcomeName(s.end))
        .Key("score")
        .Int(s.score)
        .Key("coins")
        .Int(s.coins)
        .Key("time")
        .Number(static_cast<double>(s.frames) * 0.02)
        .Key("frames")
        .Int(s.frames)
        .Key("position")
        .BeginObject()
        .Key("x")
        .Number(s.x)
        .Key("y")
        .Number(s.y)
        .EndObject()
        .Key("hash")
        .String(Hex64(o.hash))
        .Key("matches")
        .Bool(o.matches)
        .EndObject();
    return w.Take();
}

RunRecordResult ReadRunRecordFile(const std::string& path) {
    // A shared address itself: the record is its "#run=" fragment.
    if (const std::size_t at = path.find(kRunFragment); at != std::string::npos) {
        RunRecordResult r =
            DecodeRunRecordText(std::string_view(path).substr(at + kRunFragment.size()));
        if (!r.record) {
            r.error = "the address's run: " + r.error;
        }
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, "cannot read " + Printable(path)};
    }
    std::string contents;
    char buf[4096];
    // The last block usually fails the read yet still delivers bytes, hence the second test. A
    // file of 5000 bytes arrives as 4096 and then 904.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        contents.append(buf, static_cast<std::size_t>(in.gcount()));
        // Checking after each block stops a huge file early, with at most one block held beyond
        // the limit.
        if (contents.size() > kMaxRecordFile) {
            return {std::nullopt, Printable(path) + ": not a valid run record: far too large"};
        }
    }
    RunRecordResult r = DecodeRunRecordFile(contents);
    if (!r.record) {
        r.error = Printable(path) + ": " + r.error;
    }
    return r;
}

int RunReplayMode(const Options& o, std::FILE* out) {
    const RunRecordResult read = ReadRunRecordFile(o.replayPath);
    if (!read.record) {
        std::fprintf(stderr, "brevanto: %s\n", read.error.c_str());
        return 1;
    }
    // Stdout carries the outcome alone; the game's warnings go to stderr.
    LogPrinter problems(stderr, LogKind::Warning);
    const std::optional<ReplayOutcome> outcome = ReplayRun(*read.record, o.seed);
    if (!outcome) {
        std::fprintf(stderr, "brevanto: the game could not replay the record\n");
        return 1;
    }
    std::fprintf(out, "%s\n", ReplayLine(*outcome).c_str());
    std::fflush(out);
    return 0;
}

}  // namespace bv
