// The form encoder and parser on any fields: encoding then parsing gives back
// every field, byte for byte once made valid UTF-8; the encoded text holds
// only the bytes a form body may; any body parses into valid UTF-8 fields that
// survive another round trip. The UTF-8 repair is checked against a validator
// written apart from it.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/net/FormEncoding.h"
#include "platform/text/Utf8.h"
#include "support/Utf8Check.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

using test::IsValidUtf8;

std::string Repaired(std::string_view text) {
    std::string out;
    utf8::AppendValid(text, out);
    return out;
}

bool FormByte(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("*-._+%&=").find(ch) != std::string_view::npos;
}

class FormFuzz final : public FuzzSession {
  public:
    void Run(std::span<const std::uint8_t> data) override {
        const std::string_view raw = AsText(data);

        // The repair gives valid UTF-8 and leaves valid UTF-8 alone.
        const std::string repaired = Repaired(raw);
        Expect(IsValidUtf8(repaired), "the repaired text is valid UTF-8");
        Expect(!IsValidUtf8(raw) || repaired == raw, "valid UTF-8 is kept as it is");

        // Fields as length-prefixed names and values.
        std::vector<FormField> fields;
        FuzzInput in(data);
        while (!in.empty()) {
            FormField field;
            field.name = in.TakeString();
            field.value = in.TakeString();
            fields.push_back(std::move(field));
        }
        const std::string body = FormEncode(fields);
        Expect(std::all_of(body.begin(), body.end(), FormByte),
               "the body holds only letters, digits and *-._+%&=");
        std::vector<FormField> expected = fields;
        for (FormField& f : expected) {
            f.name = Repaired(f.name);
            f.value = Repaired(f.value);
        }
        Expect(FormDecode(body) == expected, "parsing the encoded form gives back every field");

        // Any body parses into valid text that survives a round trip.
        const std::vector<FormField> parsed = FormDecode(raw);
        for (const FormField& f : parsed) {
            Expect(IsValidUtf8(f.name) && IsValidUtf8(f.value), "parsed fields are valid UTF-8");
        }
        Expect(FormDecode(FormEncode(parsed)) == parsed, "a parsed form survives a round trip");
    }
};

}  // namespace

std::unique_ptr<FuzzSession> MakeFormFuzz() {
    return std::make_unique<FormFuzz>();
}

}  // namespace bv::fuzz
