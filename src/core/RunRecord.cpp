/*
 * Turns a run record into bytes or URL-safe text and back. Encode writes the fields in a fixed
 * order, with frames as gaps from the previous event, and appends a checksum; the text form is
 * those bytes in base64url. Decoding goes the other way: file contents are sorted into binary or
 * text, text becomes bytes, and magic, version and checksum are tested before Reader parses the
 * fields. A change of layout has to be made in both Encode and DecodeRunRecord. A failed decode
 * gives an error string and no record.
 */
#include "core/RunRecord.h"

#include <array>
#include <limits>

namespace bv {
namespace {

constexpr std::uint8_t kMagic0 = 'B';
constexpr std::uint8_t kMagic1 = 'R';
constexpr std::size_t kSeedBytes = 8;
constexpr std::size_t kCheckBytes = 4;
// A varint of a value below 2^63 takes at most this many bytes.
constexpr int kMaxVarintBytes = 9;

// The hash depends on byte order as well as content, since each byte is mixed in before the
// multiply. The product is meant to wrap at 32 bits.
std::uint32_t Fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes) {
        h = (h ^ b) * 16777619u;
    }
    return h;
}

// The low seven bits go first, and a set high bit says that more follow: 300 becomes 0xAC 0x02.
// Zero still takes one byte, because the last push is outside the loop.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Shifting out the low byte first gives the same bytes whatever the machine's own byte order.
void PutFixed(std::vector<std::uint8_t>& out, std::uint64_t v, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Reads the body of a record; every read says what it was reading, so an
// error names the field that was cut short or out of range.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    // Undoes PutVarint: 0xAC 0x02 gives 0x2C + (2 << 7) = 300. Nine groups of seven bits fill 63
    // bits, so the shift stays below 64. On failure v may hold a partial value and must not be
    // used.
    bool Varint(std::uint64_t& v, const char* what) {
        v = 0;
        for (int i = 0; i < kMaxVarintBytes; ++i) {
            if (_pos >= _bytes.size()) {
                return Fail("cut short in ", what);
            }
            const std::uint8_t b = _bytes[_pos++];
            v |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                // One value, one spelling: a trailing zero byte would give
                // the same number another encoding.
                if (b == 0 && i > 0) {
                    return Fail("overlong number in ", what);
                }
                return true;
            }
        }
        return Fail("number too large in ", what);
    }

    bool Fixed(std::uint64_t& v, std::size_t bytes, const char* what) {
        // Reads never move _pos past the end, so this subtraction cannot wrap.
        if (_bytes.size() - _pos < bytes) {
            return Fail("cut short in ", what);
        }
        v = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            v |= static_cast<std::uint64_t>(_bytes[_pos++]) << (8 * i);
        }
        return true;
    }

    bool Byte(std::uint8_t& b, const char* what) {
        if (_pos >= _bytes.size()) {
            return Fail("cut short in ", what);
        }
        b = _bytes[_pos++];
        return true;
    }

    // Keeps the first error only, and returns false so that a failing read can report and return
    // in one statement.
    bool Fail(const char* message, const char* what = "") {
        if (_error.empty()) {
            _error = std::string(message) + what;
        }
        return false;
    }

    std::size_t left() const { return _bytes.size() - _pos; }
    const std::string& error() const { return _error; }

  private:
    std::span<const std::uint8_t> _bytes;
    std::size_t _pos = 0;
    std::string _error;
};

RunRecordResult Failed(std::string error) {
    return {std::nullopt, "not a valid run record: " + std::move(error)};
}

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of kAlphabet, so the two must change together. Anything outside it gives -1,
// including '=' padding and white space.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '-') {
        return 62;
    }
    if (c == '_') {
        return 63;
    }
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Only narrows the view, so the result still points into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

int RunRecord::Taps() const {
    int n = 0;
    for (const RunEvent& e : events) {
        n += e.kind == RunEvent::Kind::Tap ? 1 : 0;
    }
    return n;
}

// Whatever is not a tap counts as a continue; a third kind of event would need its own count here.
int RunRecord::Continues() const {
    return static_cast<int>(events.size()) - Taps();
}

std::vector<std::uint8_t> RunRecord::Encode() const {
    std::vector<std::uint8_t> out;
    // Two bytes per event cover gaps up to 8191 frames (14 bits, one of them the kind); longer
    // gaps just let the buffer grow.
    out.reserve(32 + events.size() * 2);
    out.push_back(kMagic0);
    out.push_back(kMagic1);
    out.push_back(static_cast<std::uint8_t>(Version));
    PutVarint(out, static_cast<std::uint64_t>(level));
    out.push_back(static_cast<std::uint8_t>(vehicle));
    PutFixed(out, seed, kSeedBytes);
    PutVarint(out, events.size());
    std::int64_t at = 0;
    // Frames must not decrease from event to event, because the difference is cast to unsigned. A
    // tap at 10 and a continue at 25 are written as (10 << 1) | 0 = 20 and (15 << 1) | 1 = 31.
    for (const RunEvent& e : events) {
        PutVarint(out, (static_cast<std::uint64_t>(e.frame - at) << 1) |
                           static_cast<std::uint64_t>(e.kind));
        at = e.frame;
    }
    // The ending needs two bits. After a last event at 25, a crash at 40 is written as (15 << 2) |
    // 1 = 61.
    PutVarint(out,
              (static_cast<std::uint64_t>(endFrame - at) << 2) | static_cast<std::uint64_t>(end));
    // The hash is an argument, so it is finished before the first check byte is appended and
    // covers just the bytes ahead of it.
    PutFixed(out, Fnv1a(out), kCheckBytes);
    return out;
}

std::string RunRecord::ToText() const {
    return Base64UrlEncode(Encode());
}

RunRecordResult DecodeRunRecord(std::span<const std::uint8_t> bytes) {
    // Magic, version and check take seven bytes; with fewer, the indexing and first() below would
    // go out of range.
    if (bytes.size() < 3 + kCheckBytes) {
        return Failed("too short");
    }
    if (bytes[0] != kMagic0 || bytes[1] != kMagic1) {
        return Failed("it does not start with \"BR\"");
    }
    // Tested before the checksum, so a record of another version is named as such even if the rest
    // of its layout differs.
    if (bytes[2] != RunRecord::Version) {
        return Failed("version " + std::to_string(bytes[2]) + " (this game reads version " +
                      std::to_string(RunRecord::Version) + ")");
    }
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kCheckBytes);
    std::uint32_t check = 0;
    for (std::size_t i = 0; i < kCheckBytes; ++i) {
        check |= static_cast<std::uint32_t>(bytes[body.size() + i]) << (8 * i);
    }
    if (check != Fnv1a(body)) {
        return Failed("its check value does not match (a damaged or mistyped record)");
    }

    // Starts after the three header bytes and ends before the check, so left() counts field bytes
    // alone.
    Reader in(body.subspan(3));
    RunRecord r;
    std::uint64_t level = 0, seed = 0, count = 0;
    std::uint8_t vehicle = 0;
    // The reads run left to right and stop at the first failure; their order has to mirror Encode.
    if (!in.Varint(level, "the level") || !in.Byte(vehicle, "the vehicle") ||
        !in.Fixed(seed, kSeedBytes, "the seed") || !in.Varint(count, "the event count")) {
        return Failed(in.error());
    }
    // Compared as 64-bit unsigned, before the cast to int could cut the value down.
    if (level < 1 || level > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        return Failed("level " + std::to_string(level) + " is out of range");
    }
    if (vehicle >= RunRecord::VehicleCount) {
        return Failed("vehicle " + std::to_string(vehicle) + " does not exist");
    }
    // Each event takes at least a byte: a count beyond what is left is a
    // lie, and must not size a buffer.
    if (count > RunRecord::MaxEvents || count > in.left()) {
        return Failed("event count " + std::to_string(count) + " is more than the record holds");
    }
    r.level = static_cast<int>(level);
    r.vehicle = vehicle;
    r.seed = seed;
    r.events.reserve(count);
    std::int64_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t v = 0;
        if (!in.Varint(v, "an event")) {
            return Failed(in.error());
        }
        const std::uint64_t gap = v >> 1;
        // Here at is never above MaxFrame, so the difference is not negative, and testing the gap
        // against it keeps the sum below from overflowing.
        if (gap > static_cast<std::uint64_t>(RunRecord::MaxFrame - at)) {
            return Failed("an event lies beyond the longest run");
        }
        at += static_cast<std::int64_t>(gap);
        const auto kind = static_cast<RunEvent::Kind>(v & 1);
        r.events.push_back({at, kind});
    }
    if (r.Continues() > 1) {
        return Failed("a run continues at most once");
    }
    std::uint64_t v = 0;
    if (!in.Varint(v, "the end")) {
        return Failed(in.error());
    }
    const std::uint64_t end = v & 3;
    const std::uint64_t gap = v >> 2;
    // Two bits can also hold 3, which no RunEnd value uses, so it is refused before the cast.
    if (end > static_cast<std::uint64_t>(RunEnd::Cleared)) {
        return Failed("unknown ending " + std::to_string(end));
    }
    if (gap > static_cast<std::uint64_t>(RunRecord::MaxFrame - at)) {
        return Failed("the end lies beyond the longest run");
    }
    r.end = static_cast<RunEnd>(end);
    r.endFrame = at + static_cast<std::int64_t>(gap);
    if (in.left() != 0) {
        return Failed(std::to_string(in.left()) + " bytes after the end");
    }
    return {std::move(r), {}};
}

// Empty text decodes to no bytes, so it is reported as too short, not as bad base64url.
RunRecordResult DecodeRunRecordText(std::string_view text) {
    const std::optional<std::vector<std::uint8_t>> bytes = Base64UrlDecode(Trim(text));
    if (!bytes) {
        return Failed("it is not base64url text");
    }
    return DecodeRunRecord(*bytes);
}

RunRecordResult DecodeRunRecordFile(std::string_view contents) {
    // A file cut down to "BR" alone also takes the binary path and is reported as too short. The
    // text of a version 1 record starts with "QlIB", the encoding of 'B', 'R', 1, so it does not
    // match here.
    if (contents.size() >= 2 && static_cast<std::uint8_t>(contents[0]) == kMagic0 &&
        static_cast<std::uint8_t>(contents[1]) == kMagic1 &&
        (contents.size() < 3 || static_cast<std::uint8_t>(contents[2]) < 0x20)) {
        // "BR" then a version byte below any printable character: the binary
        // form (text starting "BR" goes on with a printable character).
        return DecodeRunRecord(
            std::span(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()));
    }
    return DecodeRunRecordText(contents);
}

std::string Base64UrlEncode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds 4/3 of the size up: 1, 2 and 3 bytes need 2, 3 and 4 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) {
            out.push_back(kAlphabet[(v >> s) & 63]);
        }
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero, so the unused low bits of the last character are zero,
        // as Base64UrlDecode demands.
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) {
            v |= std::uint32_t{bytes[i + 1]} << 8;
        }
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        if (rest == 2) {
            out.push_back(kAlphabet[(v >> 6) & 63]);
        }
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64UrlDecode(std::string_view text) {
    // A lone character left over carries less than a byte.
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int s = Sextet(c);
        if (s < 0) {
            return std::nullopt;
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(s);
        bits += 6;
        // At most one byte is complete after each character: the bit count runs 6, 12 to 4, 10 to
        // 2, 8 to 0, then repeats.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
            // Drops the bits already written, so acc stays small and the test after the loop sees
            // unused bits only.
            acc &= (1u << bits) - 1;
        }
    }
    // The unused low bits of the last character must be zero: one text per
    // record.
    if (acc != 0) {
        return std::nullopt;
    }
    return out;
}

}  // namespace bv
