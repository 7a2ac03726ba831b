/*
 * Records a run's events as they happen and hands a stored record's events back in order. The
 * recorder takes Begin, then taps, continues and ends, then Finish, and ignores events outside
 * that span. The replayer walks one cursor through the events, which taps and continues share.
 */
#include "core/RunRecorder.h"

namespace bv {

void RunRecorder::Begin(int level, int vehicle, std::uint64_t seed) {
    _record.level = level;
    _record.vehicle = vehicle;
    _record.seed = seed;
    _record.events.clear();  // keeps its room
    _record.endFrame = 0;
    _record.end = RunEnd::Open;
    _recording = true;
    _ended = false;
    _hasRecord = true;
}

void RunRecorder::Tap(std::int64_t frame) {
    if (_recording && _record.events.size() < RunRecord::MaxEvents) {
        _record.events.push_back({frame, RunEvent::Kind::Tap});
    }
}

// Clearing _ended lets a later End set the final frame and ending, which otherwise stay as the
// first End left them.
void RunRecorder::Continue(std::int64_t frame) {
    if (!_recording || _record.events.size() >= RunRecord::MaxEvents) {
        return;
    }
    _record.events.push_back({frame, RunEvent::Kind::Continue});
    _record.end = RunEnd::Open;
    _ended = false;
}

void RunRecorder::End(std::int64_t frame, RunEnd end) {
    if (!_recording || _ended) {
        return;
    }
    _record.endFrame = frame;
    _record.end = end;
    _ended = true;
}

void RunRecorder::Finish(std::int64_t frame) {
    if (!_recording) {
        return;
    }
    // A run that already ended keeps its own end frame; the frame given here is then ignored.
    if (!_ended) {
        _record.endFrame = frame;
        _record.end = RunEnd::Open;
    }
    _recording = false;
}

void RunReplayer::Load(const RunRecord& record) {
    _record = record;
    _next = 0;
    _active = true;
}

// Stops at a continue even if later taps are due, since only TakeContinue moves past one.
int RunReplayer::TakeTaps(std::int64_t frame) {
    int taps = 0;
    while (_active && _next < _record.events.size() && _record.events[_next].frame <= frame &&
           _record.events[_next].kind == RunEvent::Kind::Tap) {
        ++taps;
        ++_next;
    }
    return taps;
}

bool RunReplayer::TakeContinue(std::int64_t frame) {
    if (!_active || _next >= _record.events.size()) {
        return false;
    }
    const RunEvent& e = _record.events[_next];
    if (e.kind != RunEvent::Kind::Continue || e.frame > frame) {
        return false;
    }
    ++_next;
    return true;
}

// Looks on from the cursor without moving it.
bool RunReplayer::HasContinueAhead() const {
    for (std::size_t i = _next; _active && i < _record.events.size(); ++i) {
        if (_record.events[i].kind == RunEvent::Kind::Continue) {
            return true;
        }
    }
    return false;
}

}  // namespace bv
