/*
 * Converts between name/value fields and a form body in both directions. Encoding repairs the text
 * to valid UTF-8 first and then escapes it byte by byte; decoding undoes the escapes first and
 * repairs the resulting bytes afterwards. Separators are written and split outside the component
 * helpers, so an escaped '&' or '=' inside a value is not taken for one.
 */
#include "platform/net/FormEncoding.h"

#include "platform/text/Utf8.h"

namespace bv {
namespace {

bool KeptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

void AppendEncoded(std::string_view text, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string utf8;
    utf8::AppendValid(text, utf8);
    for (const char ch : utf8) {
        // Where char is signed, a byte such as 0xC3 would be negative and shift to an index
        // outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (KeptAsIs(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // High half first: 0xC3 gives 12 and 3, written as "%C3".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
}

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// '+' becomes a space first, then percent-decoding; a '%' that does not start
// a valid escape stays as it is.
std::string DecodeComponent(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '+') {
            // Both digits must lie inside the text, so a trailing "%4" is kept literally.
            bytes.push_back(' ');
        } else if (ch == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a '+'. It is not looked at again, so it does not turn
            // into a space.
            bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(ch);
        }
    }
    // Checked only once all bytes are there, since one character may span several escapes, as in
    // "%C3%A9".
    std::string text8;
    utf8::AppendValid(bytes, text8);
    return text8;
}

}  // namespace

std::string FormEncode(std::span<const FormField> fields) {
    std::string out;
    for (const FormField& field : fields) {
        // Comparing addresses finds the first field, which gets no '&' before it.
        if (&field != fields.data()) {
            out.push_back('&');
        }
        AppendEncoded(field.name, out);
        out.push_back('=');
        AppendEncoded(field.value, out);
    }
    return out;
}

std::string FormEncode(std::initializer_list<FormField> fields) {
    return FormEncode(std::span<const FormField>(fields.begin(), fields.size()));
}

std::vector<FormField> FormDecode(std::string_view body) {
    std::vector<FormField> fields;
    std::size_t start = 0;
    // The last piece ends at size(), so start becomes size() + 1 and ends the loop: for "a=1", end
    // is 3 and start 4.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) {
            end = body.size();
        }
        const std::string_view piece = body.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            if (eq == std::string_view::npos) {
                fields.push_back({DecodeComponent(piece), ""});
            } else {
                // Later '=' signs belong to the value: "a=b=c" gives "a" and "b=c".
                fields.push_back(
                    {DecodeComponent(piece.substr(0, eq)), DecodeComponent(piece.substr(eq + 1))});
            }
        }
        start = end + 1;
    }
    return fields;
}

}  // namespace bv
