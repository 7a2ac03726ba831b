/*
 * Walks the input one UTF-8 sequence at a time and appends to the caller's string: the length
 * utf8::ValidLength gives for an index, with 0 taken as invalid, decides whether bytes are copied
 * or escaped.
 */
#include "platform/device/Printable.h"

#include "platform/text/Utf8.h"

namespace bv {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendByteEscape(std::string& out, unsigned char c) {
    out += "\\x";
    // High nibble first: 0x1B becomes "\x1b".
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

}  // namespace

void AppendPrintable(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8::ValidLength(text, i);
        if (length == 0) {
            // Only one byte is consumed, so a valid character straight after a stray byte is still
            // recognised.
            AppendByteEscape(out, c);
            ++i;
        } else if (length == 1) {
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else if (c < 0x20 || c == 0x7F) {
                AppendByteEscape(out, c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
        } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080..U+009F: C1 controls, CSI among them.
            AppendByteEscape(out, c);
            // Both bytes are escaped: U+009B reads "\xc2\x9b".
            AppendByteEscape(out, static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
}

std::string Printable(std::string_view text) {
    std::string out;
    // Only a starting size: escapes are longer than the bytes they replace.
    out.reserve(text.size());
    AppendPrintable(out, text);
    return out;
}

}  // namespace bv
