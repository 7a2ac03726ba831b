#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "core/RunRecord.h"
#include "core/RunRecorder.h"
#include "world/GhostVehicle.h"

namespace bv {

// What replaying a record on the headless game gave: the run's end as the
// game summed it up, the record the replayed run made of itself (equal to
// the one played when the game is deterministic), and a hash over both.
struct ReplayOutcome {
    RunSummary summary;
    RunRecord replayed;
    std::uint64_t hash = 0;
    bool matches = false;  // the replayed run recorded the same record
};

// Plays `record` on a freshly booted headless game (a throwaway store, the
// record's level) at 60 frames a second, until the run is over. Nullopt when
// the game did not get that far.
// `ghost`, when given, gets where the vehicle was at each of its frames.
std::optional<ReplayOutcome> ReplayRun(const RunRecord& record,
                                       std::optional<std::uint64_t> seed = std::nullopt,
                                       std::vector<GhostPose>* ghost = nullptr);

// The ghost of `record` for a race: the vehicle's pose at each of its frames,
// from a replay of it (empty when the game could not replay it). The network
// override the replay sets is cleared again.
std::vector<GhostPose> GhostPathOf(const RunRecord& record);

// The state hash: FNV-1a (64-bit) over the summary (the position as its
// float bits) and the replayed record's bytes.
std::uint64_t RunStateHash(const RunSummary& summary, const RunRecord& replayed);

// One JSON line:
// {"level":N,"outcome":"cleared|crashed|open","score":S,"coins":C,"time":T,
//  "frames":F,"position":{"x":X,"y":Y},"hash":"16 hex digits","matches":B}
std::string ReplayLine(const ReplayOutcome& outcome);

// Reads a record file (binary or text form), or the record in a shared web
// address ("...#run=RECORD"); the error names the file.
RunRecordResult ReadRunRecordFile(const std::string& path);

// `brevanto replay FILE`: exit 1 (a message on stderr) for a file that is
// not a record, or a game that could not run it; 0 otherwise.
int RunReplayMode(const Options& options, std::FILE* out = stdout);

}  // namespace bv
