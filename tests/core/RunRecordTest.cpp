// The run record's binary and text forms: what is written reads back the
// same, and anything else is refused with a reason, never read past its end.
#include "core/RunRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/RunRecorder.h"

namespace bv {
namespace {

// Valid record that the other tests copy and alter. The frames never go down, two events share
// frame 701 so their order within a frame counts, and there is one Continue because the decoder
// refuses a second. Every byte of the seed differs, so a swapped byte order would show.
RunRecord Sample() {
    RunRecord r;
    r.level = 45;
    r.vehicle = 3;
    r.seed = 0x0123456789ABCDEFull;
    r.events = {{1, RunEvent::Kind::Tap},
                {200, RunEvent::Kind::Tap},
                {701, RunEvent::Kind::Continue},
                {701, RunEvent::Kind::Tap},
                {90000, RunEvent::Kind::Tap}};
    r.endFrame = 90001;
    r.end = RunEnd::Crashed;
    return r;
}

// Rewrites the check value after a change, so the change itself is what a
// test meets.
void Reseal(std::vector<std::uint8_t>& bytes) {
    // Drops the old check value, which is the last four bytes. The input must hold at least four,
    // or the subtraction wraps around to a huge size; that is why the empty case below is not
    // resealed.
    bytes.resize(bytes.size() - 4);
    // 32-bit FNV-1a over all that is left, relying on unsigned wrap-around. It has to match what
    // the decoder computes, or every resealed case would stop at the check value.
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes) {
        h = (h ^ b) * 16777619u;
    }
    // Least significant byte first: 0x12345678 is appended as 78 56 34 12.
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
    }
}

TEST(RunRecordForm, RecordsReadBackTheSameInBothForms) {
    // A default record must itself be valid. Since level 0 is refused, this also holds the default
    // level to something the decoder accepts.
    RunRecord empty;
    // The upper limit of each number, with Sample's events kept so that the end frame still lies
    // after the last of them.
    RunRecord largest = Sample();
    largest.level = 2147483647;
    largest.vehicle = RunRecord::VehicleCount - 1;
    largest.seed = ~0ull;
    largest.endFrame = RunRecord::MaxFrame;
    largest.end = RunEnd::Cleared;
    for (const RunRecord& r : {empty, Sample(), largest}) {
        const std::vector<std::uint8_t> bytes = r.Encode();
        const RunRecordResult binary = DecodeRunRecord(bytes);
        ASSERT_TRUE(binary.record) << binary.error;
        EXPECT_EQ(*binary.record, r);
        const std::string text = r.ToText();
        EXPECT_EQ(text.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos)
            << "fits in a web address as it is: " << text;
        // White space around the text is tolerated, as when it is pasted or read from a file with
        // a final newline; inside the text it is refused.
        const RunRecordResult fromText = DecodeRunRecordText("  " + text + "\n");
        ASSERT_TRUE(fromText.record) << fromText.error;
        EXPECT_EQ(*fromText.record, r);
        // A file holds either form.
        const std::string raw(bytes.begin(), bytes.end());
        EXPECT_EQ(DecodeRunRecordFile(raw).record, r);
        EXPECT_EQ(DecodeRunRecordFile(text).record, r);
    }
}

// Guards the compactness of the encoding. Fifty frame numbers at four bytes each would take 200
// bytes, so a limit of 80 leaves little more than one byte per event. Without padding, 80 bytes
// become 107 base64 characters, just within the 110 allowed.
TEST(RunRecordForm, ATypicalLevelsRecordIsAFewDozenBytes) {
    // Level 45 played through: one tap per obstacle or so.
    RunRecord r;
    r.level = 45;
    for (int i = 0; i < 50; ++i) {
        // Taps run from frame 60 to 60 + 61 * 49 = 3049, evenly spaced and before the end at 3100.
        r.events.push_back({60 + 61 * i, RunEvent::Kind::Tap});
    }
    r.endFrame = 3100;
    r.end = RunEnd::Cleared;
    EXPECT_LE(r.Encode().size(), 80u);
    EXPECT_LE(r.ToText().size(), 110u);
}

TEST(RunRecordForm, DamagedOrForeignRecordsAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = Sample().Encode();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // True where the damage lies behind the check value: without resealing, the decoder would
        // report the mismatch and the intended rule would go untested.
        bool reseal;
        // Part of the expected message, so a case refused for some other reason still fails the
        // test.
        const char* reason;
    };
    // Overwrites one byte of the good record. Index 2 is the version, 3 the level and 4 the
    // vehicle; the last holds only because level 45 fits in a single byte.
    auto with = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // Keeps the first n bytes. The old check value is lost with the rest, so Reseal then takes
    // four more bytes off and signs what remains.
    auto cut = [&](std::size_t n) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + n);
    };
    std::vector<std::uint8_t> trailing = good;
    // The extra byte goes in front of the check value, so it counts as content that the fields
    // leave unread.
    trailing.insert(trailing.end() - 4, 0x00);
    // level 1, vehicle 0, seed 0, then `count` events claimed with none there
    const std::vector<std::uint8_t> lyingCount = {'B', 'R', 1,    1,    0,    0, 0, 0, 0, 0, 0,
                                                  0,   0,   0xFF, 0xFF, 0x3F, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> twoContinues = {'B', 'R', 1, 1,    0,    0, 0, 0, 0, 0, 0,
                                                    0,   0,   2, 0x03, 0x03, 0, 0, 0, 0, 0};
    // 0x81 0x00 spells level 1 in two bytes where 0x01 is enough. Refusing it keeps one byte form
    // per record.
    const std::vector<std::uint8_t> overlong = {'B', 'R', 1, 0x81, 0x00, 0, 0, 0, 0, 0,
                                                0,   0,   0, 0,    0,    0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> badEnd = {'B', 'R', 1, 1, 0,    0, 0, 0, 0, 0,
                                              0,   0,   0, 0, 0x03, 0, 0, 0, 0};
    const Case cases[] = {
        {"empty", {}, false, "too short"},
        {"another file", {'P', 'K', 3, 4, 0, 0, 0, 0}, false, "does not start"},
        {"a later version", with(2, 2), true, "version 2"},
        {"one byte changed", with(good.size() - 6, good[good.size() - 6] ^ 1), false,
         "check value"},
        {"cut short", cut(good.size() / 2), true, "cut short"},
        {"level 0", with(3, 0), true, "level 0"},
        {"no such vehicle", with(4, 9), true, "vehicle 9"},
        {"a count beyond the bytes", lyingCount, true, "event count"},
        {"two continues", twoContinues, true, "at most once"},
        {"an overlong number", overlong, true, "overlong"},
        {"an unknown ending", badEnd, true, "ending 3"},
        {"bytes after the end", trailing, true, "after the end"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = c.bytes;
        if (c.reseal) {
            Reseal(bytes);
        }
        const RunRecordResult r = DecodeRunRecord(bytes);
        EXPECT_FALSE(r.record) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.error.rfind("not a valid run record: ", 0), 0u) << c.name;
    }
}

TEST(RunRecordForm, Base64UrlHasOneSpellingPerByteString) {
    struct Case {
        std::string text;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    // In "_w" the characters stand for 63 and 48, bits 111111 110000: eight ones make 0xFF and
    // four zero bits are left over. "_x" ends in 110001, so its leftover bits are not zero.
    const Case cases[] = {
        {"", std::vector<std::uint8_t>{}},
        {"_w", std::vector<std::uint8_t>{0xFF}},
        {"-_8", std::vector<std::uint8_t>{0xFB, 0xFF}},
        {"AAEC", std::vector<std::uint8_t>{0, 1, 2}},
        {"A", std::nullopt},      // a lone character is less than a byte
        {"_x", std::nullopt},     // unused bits set: another spelling of 0xFF
        {"_w==", std::nullopt},   // no padding
        {"+/8", std::nullopt},    // the other alphabet
        {"AA EC", std::nullopt},  // no white space inside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64UrlDecode(c.text), c.bytes) << c.text;
        // Encoding is checked only for accepted texts, and must give back exactly the spelling
        // that was decoded.
        if (c.bytes) {
            EXPECT_EQ(Base64UrlEncode(*c.bytes), c.text);
        }
    }
}

// Walks one recorder through a whole run: End closes a life but taps are still kept, Continue
// opens the record again, and Finish stops recording while leaving the record readable.
TEST(RunRecorder, TapsAfterTheCrashCountUntilTheRunIsOverAndAContinueReopensIt) {
    RunRecorder rec;
    rec.Tap(5);  // before any run: nothing to write to
    EXPECT_FALSE(rec.hasRecord());
    rec.Begin(7, 2, 99);
    rec.Tap(10);
    rec.End(40, RunEnd::Crashed);
    rec.Tap(40);  // while the vehicle stands: it switches the side for after a continue
    EXPECT_EQ(rec.record().end, RunEnd::Crashed);
    rec.Continue(40);
    EXPECT_EQ(rec.record().end, RunEnd::Open);
    rec.End(90, RunEnd::Cleared);
    rec.End(95, RunEnd::Crashed);  // one end per life
    rec.Finish(120);
    rec.Tap(130);  // after the reset
    const std::vector<RunEvent> want = {
        {10, RunEvent::Kind::Tap}, {40, RunEvent::Kind::Tap}, {40, RunEvent::Kind::Continue}};
    // The taps at 5 and 130 fall outside the run and are missing. At frame 40 the tap stays ahead
    // of the continue, in the order the calls came.
    EXPECT_EQ(rec.record().events, want);
    // Finish(120) does not move an end already set, and End(95) came second, so frame 90 stands.
    // Only a run without an end takes its last frame from Finish, as with 33 below.
    EXPECT_EQ(rec.record().endFrame, 90);
    EXPECT_EQ(rec.record().end, RunEnd::Cleared);
    // Left through the pause panel: open-ended where it was left.
    rec.Begin(7, 2, 99);
    rec.Finish(33);
    EXPECT_EQ(rec.record().end, RunEnd::Open);
    EXPECT_EQ(rec.record().endFrame, 33);
}

// Taking events uses them up in record order, so the calls below depend on each other and cannot
// be rearranged.
TEST(RunReplayer, TapsComeDueAtTheirFrameAndStopAtAContinue) {
    RunRecord r = Sample();
    RunReplayer play;
    EXPECT_EQ(play.TakeTaps(1000), 0) << "nothing loaded";
    play.Load(r);
    EXPECT_EQ(play.TakeTaps(0), 0);
    EXPECT_EQ(play.TakeTaps(1), 1);
    EXPECT_EQ(play.TakeTaps(1), 0);
    EXPECT_TRUE(play.HasContinueAhead());
    // The continue belongs to frame 701, and the tap at 200 still stands before it.
    EXPECT_FALSE(play.TakeContinue(700));
    // Frame 5000 is past the tap at 200 and the one at 701, but the second lies behind the
    // continue and is held back until TakeContinue succeeds.
    EXPECT_EQ(play.TakeTaps(5000), 1) << "up to the continue, not past it";
    EXPECT_TRUE(play.TakeContinue(701));
    EXPECT_FALSE(play.HasContinueAhead());
    EXPECT_EQ(play.TakeTaps(701), 1);
    EXPECT_EQ(play.TakeTaps(90000), 1);
    play.Stop();
    EXPECT_FALSE(play.active());
}

}  // namespace
}  // namespace bv
