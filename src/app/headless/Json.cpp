/*
 * Builds JSON text by appending to one string, with two flags in place of a nesting stack to
 * decide where commas go. Keys, values and opening brackets pass through Separate first, and each
 * call returns the writer so that calls chain. Nesting is not checked: the caller pairs every
 * Begin with its End and writes a key before each value in an object.
 */
#include "app/headless/Json.h"

#include <charconv>
#include <cmath>

#include "platform/StdCompat.h"
#include "platform/text/Utf8.h"

namespace bv {

void JsonWriter::Separate() {
    // This test comes first because Key leaves _needComma set as well; otherwise a comma would
    // land between the colon and the value. Key a, Int 1, Key b gives "a":1,"b": with a single
    // comma.
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (_needComma) {
        _out += ',';
    }
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    _out += '{';
    _needComma = false;
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    _out += '}';
    // Set even if the object was empty, so a following sibling gets its comma whatever the flag
    // was inside.
    _needComma = true;
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    Separate();
    _out += '[';
    _needComma = false;
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    _out += ']';
    _needComma = true;
    return *this;
}
JsonWriter& JsonWriter::Key(std::string_view key) {
    Separate();
    _out += '"';
    AppendEscaped(_out, key);
    _out += "\":";
    _afterKey = true;
    _needComma = true;
    return *this;
}
JsonWriter& JsonWriter::String(std::string_view value) {
    Separate();
    _out += '"';
    AppendEscaped(_out, value);
    _out += '"';
    _needComma = true;
    return *this;
}
JsonWriter& JsonWriter::Int(std::int64_t value) {
    Separate();
    // The longest int64, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    _out.append(buf, end);
    _needComma = true;
    return *this;
}
namespace {
// to_chars of the value's own type gives its shortest exact form.
template <typename T>
void AppendNumber(std::string& out, T value) {
    // JSON has no NaN or infinity; null keeps the output parseable.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[32];
    auto [end, ec] = ToChars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}
}  // namespace

JsonWriter& JsonWriter::Number(double value) {
    Separate();
    AppendNumber(_out, value);
    _needComma = true;
    return *this;
}
// Kept apart from the double overload so that 0.1f prints as 0.1, not as the widened
// 0.10000000149011612.
JsonWriter& JsonWriter::Number(float value) {
    Separate();
    AppendNumber(_out, value);
    _needComma = true;
    return *this;
}
JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    _out += value ? "true" : "false";
    _needComma = true;
    return *this;
}
JsonWriter& JsonWriter::Null() {
    Separate();
    _out += "null";
    _needComma = true;
    return *this;
}

void JsonWriter::AppendEscaped(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    auto unicodeEscape = [&out](unsigned code) {
        out += "\\u00";
        out += hex[code >> 4];
        out += hex[code & 15];
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8::ValidLength(text, i);
        if (length == 0) {
            // Not UTF-8 (a stored value written by something else): the
            // reader's decoder would stop here, so the byte becomes U+FFFD.
            out += "\xEF\xBF\xBD";
            // Skips just the one bad byte, so valid text right after it survives.
            ++i;
            continue;
        }
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080..U+009F: control characters a terminal may act on.
            unicodeEscape(static_cast<unsigned char>(text[i + 1]));
            i += 2;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        // Only single-byte characters get this far, so the cases need to cover ASCII alone.
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    unicodeEscape(c);
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
}

}  // namespace bv
