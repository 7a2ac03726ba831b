#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// One thing the player did during a run, at the run's frame: the number of
// fixed physics steps the vehicle has moved since it started. The clock stops
// while the vehicle stands (before its start, and between a crash and a
// continue), so a record does not depend on how fast frames were drawn or how
// long an advert took.
struct RunEvent {
    enum class Kind : std::uint8_t { Tap = 0, Continue = 1 };
    std::int64_t frame = 0;
    Kind kind = Kind::Tap;

    bool operator==(const RunEvent&) const = default;
};

// How a run ended.
enum class RunEnd : std::uint8_t {
    Open = 0,     // still going (or left through the pause panel)
    Crashed = 1,  // crashed with no continue after it
    Cleared = 2,  // crossed the finish line
};

// Everything a run's outcome depends on: the level, the seed of the run's
// random source (which places the level's coins), the vehicle, and every tap
// and continue at its frame. Replaying it on the same game gives the same run.
//
// The binary form, version 1 (all integers unsigned LEB128 varints unless
// said otherwise):
//   'B' 'R'           magic
//   1                 version (one byte)
//   level             1 .. 2^31 - 1
//   vehicle           one byte, 0 .. 8
//   seed              8 bytes, little-endian
//   count             number of events, then per event:
//     (gap << 1) | kind   gap = frames since the previous event (the first
//                         since frame 0); kind 0 a tap, 1 a continue
//   (gap << 2) | end  frames from the last event to the run's end; end 0 open,
//                     1 crashed, 2 cleared
//   check             4 bytes, little-endian: FNV-1a (32-bit) of every byte
//                     before it
// The text form is the binary form in base64url without padding, short enough
// for a web address.
struct RunRecord {
    static constexpr int Version = 1;
    static constexpr std::size_t MaxEvents = 1u << 20;
    // Far beyond any level (the longest takes a few thousand frames) and far
    // below the range of the counters that hold it.
    static constexpr std::int64_t MaxFrame = std::int64_t{1} << 40;
    static constexpr int VehicleCount = 9;

    int level = 1;
    int vehicle = 0;
    std::uint64_t seed = 0;
    std::vector<RunEvent> events;
    std::int64_t endFrame = 0;
    RunEnd end = RunEnd::Open;

    int Taps() const;
    int Continues() const;

    std::vector<std::uint8_t> Encode() const;
    std::string ToText() const;

    bool operator==(const RunRecord&) const = default;
};

// A record read back, or why it could not be.
struct RunRecordResult {
    std::optional<RunRecord> record;
    std::string error;
};

// Reads the binary form. Never trusts the input: every length and value is
// checked before use, and anything but a whole, well-formed record (trailing
// bytes included) is an error.
RunRecordResult DecodeRunRecord(std::span<const std::uint8_t> bytes);
// Reads the text form (surrounding white space ignored).
RunRecordResult DecodeRunRecordText(std::string_view text);
// Reads a file's contents in either form: the binary form starts with its
// magic, which is not base64url text.
RunRecordResult DecodeRunRecordFile(std::string_view contents);

// base64url without padding, and back (nullopt for anything else).
std::string Base64UrlEncode(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> Base64UrlDecode(std::string_view text);

}  // namespace bv
