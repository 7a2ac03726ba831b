#pragma once
#include <cstddef>
#include <cstdint>

#include "core/RunRecord.h"

namespace bv {

// How a run (live or replayed) ended: where and when the vehicle stopped,
// and the points and coins it had once the end was settled (a close call's
// points land a moment after it).
struct RunSummary {
    int number = 0;  // counts the runs summed up so far
    int level = 0;
    RunEnd end = RunEnd::Open;
    std::int64_t frames = 0;
    float x = 0, y = 0;
    int score = 0;
    int coins = 0;
};

// Writes down the run under way as a RunRecord: begun when the vehicle
// starts, a tap or a continue at the vehicle's frame, closed by the crash or
// the finish line (a continue opens it again). Room for a long run's taps is
// kept from the start, so recording does not allocate during play.
class RunRecorder {
  public:
    static constexpr std::size_t ReservedEvents = 4096;

    RunRecorder() { _record.events.reserve(ReservedEvents); }

    void Begin(int level, int vehicle, std::uint64_t seed);
    void Tap(std::int64_t frame);
    void Continue(std::int64_t frame);
    // The crash or the finish line. Taps still count until Finish: one made
    // while the vehicle stands switches its side for after a continue.
    void End(std::int64_t frame, RunEnd end);
    // The run is over (its reset). One left through the pause panel stays
    // open-ended at `frame`.
    void Finish(std::int64_t frame);

    bool recording() const { return _recording; }
    // The run under way, or the last one once it is over. Empty (level 0)
    // before the first run.
    const RunRecord& record() const { return _record; }
    bool hasRecord() const { return _hasRecord; }

  private:
    RunRecord _record;
    bool _recording = false;
    bool _ended = false;
    bool _hasRecord = false;
};

// Plays a record's events back into a run: each fixed step asks for the taps
// due at its frame, and a crash asks whether a continue follows it.
class RunReplayer {
  public:
    RunReplayer() { _record.events.reserve(RunRecorder::ReservedEvents); }

    void Load(const RunRecord& record);
    void Stop() { _active = false; }
    bool active() const { return _active; }
    const RunRecord& record() const { return _record; }

    // How many taps fall due at `frame` (those of earlier frames included,
    // which a record never has, but a run that drifted from its record
    // might), and moves past them.
    int TakeTaps(std::int64_t frame);
    // Whether the next event is a continue at or before `frame`; moves past it.
    bool TakeContinue(std::int64_t frame);
    // Whether a continue is still to come.
    bool HasContinueAhead() const;

  private:
    RunRecord _record;
    std::size_t _next = 0;
    bool _active = false;
};

}  // namespace bv
