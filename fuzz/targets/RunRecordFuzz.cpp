// The run record's decoder on any bytes, in its binary and its text form: it
// never reads past its input or sizes a buffer from a count it has not
// checked; a refusal says why in printable text; and a record it accepts is
// written back to exactly the input (one spelling per record), so nothing
// in an accepted record goes unchecked.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "core/RunRecord.h"
#include "support/Utf8Check.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

void CheckRefusal(const RunRecordResult& r) {
    Expect(!r.error.empty(), "a refused record says why");
    Expect(test::IsValidUtf8(r.error) && test::HasNoControls(r.error),
           "the reason is printable text");
}

void CheckRecord(const RunRecord& r) {
    Expect(r.level >= 1, "the level is a level");
    Expect(r.vehicle >= 0 && r.vehicle < RunRecord::VehicleCount, "the vehicle exists");
    Expect(r.Continues() <= 1, "at most one continue");
    std::int64_t at = 0;
    for (const RunEvent& e : r.events) {
        Expect(e.frame >= at, "events in order");
        at = e.frame;
    }
    Expect(r.endFrame >= at && r.endFrame <= RunRecord::MaxFrame, "the end after every event");
}

class RunRecordFuzz final : public FuzzSession {
  public:
    void Run(std::span<const std::uint8_t> data) override {
        const RunRecordResult binary = DecodeRunRecord(data);
        if (binary.record) {
            CheckRecord(*binary.record);
            const std::vector<std::uint8_t> again = binary.record->Encode();
            Expect(again == std::vector<std::uint8_t>(data.begin(), data.end()),
                   "an accepted record is written back byte for byte");
            const RunRecordResult text = DecodeRunRecordText(binary.record->ToText());
            Expect(text.record && *text.record == *binary.record,
                   "the text form reads back the same record");
        } else {
            CheckRefusal(binary);
        }

        const std::string_view asText = AsText(data);
        const RunRecordResult text = DecodeRunRecordFile(asText);
        if (text.record) {
            CheckRecord(*text.record);
            const RunRecordResult round = DecodeRunRecord(text.record->Encode());
            Expect(round.record && *round.record == *text.record,
                   "an accepted record reads back from its own bytes");
        } else {
            CheckRefusal(text);
        }
    }
};

}  // namespace

std::unique_ptr<FuzzSession> MakeRunRecordFuzz() {
    return std::make_unique<RunRecordFuzz>();
}

}  // namespace bv::fuzz
