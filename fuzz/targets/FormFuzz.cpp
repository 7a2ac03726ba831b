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
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (s.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string Repaired(std::string_view text) {
    std::string out;
    AppendValidUtf8(text, out);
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
