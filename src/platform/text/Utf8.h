#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace bv::utf8 {

// Length in bytes of the UTF-8 sequence starting with `lead` (1 for a stray
// continuation byte, so broken text still advances).
inline std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead >> 5) == 0x6) {
        return 2;
    }
    if ((lead >> 4) == 0xE) {
        return 3;
    }
    if ((lead >> 3) == 0x1E) {
        return 4;
    }
    return 1;
}

// The code point that starts at byte `i`, moving `i` past it. A sequence cut
// short by the end of the text yields its lead byte, so broken text still
// advances.
inline char32_t DecodeNext(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t len = SequenceLength(lead);
    char32_t cp = lead;
    if (len > 1 && i + len <= s.size()) {
        cp = lead & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
    }
    i += len;
    return cp;
}

// What starts at byte `at` of text that may not be UTF-8: a valid sequence
// (1 to 4 bytes: no stray continuation byte, overlong form, surrogate, code
// point past U+10FFFF or sequence cut short), or the invalid bytes a decoder
// replaces with one U+FFFD: the longest start of a valid sequence there, at
// least one byte. Only the first continuation byte has a narrowed range; a
// byte out of range ends the invalid part and is looked at again as a lead.
struct Sequence {
    std::size_t length = 1;
    bool valid = false;
};
inline Sequence CheckSequence(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead <= 0x7F) {
        return {1, true};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        lower = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        upper = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        lower = lead == 0xF0 ? 0x90 : 0x80;
        upper = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    } else {
        return {1, false};
    }
    std::size_t j = at + 1;
    for (std::size_t seen = 0; seen < needed; ++seen, ++j) {
        if (j >= s.size()) {
            return {j - at, false};
        }
        const auto c = static_cast<unsigned char>(s[j]);
        if (c < lower || c > upper) {
            return {j - at, false};
        }
        lower = 0x80;
        upper = 0xBF;
    }
    return {j - at, true};
}

// The length of the valid sequence that starts at `s[at]` (1 to 4), or 0 when
// the bytes there are not one.
inline std::size_t ValidLength(std::string_view s, std::size_t at) {
    const Sequence sequence = CheckSequence(s, at);
    return sequence.valid ? sequence.length : 0;
}

// U+FFFD, which stands in for bytes that are not UTF-8.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Appends `s` to `out` with every invalid sequence replaced by U+FFFD (the
// WHATWG decoder's rule: one replacement per maximal invalid subpart).
inline void AppendValid(std::string_view s, std::string& out) {
    for (std::size_t i = 0; i < s.size();) {
        const Sequence sequence = CheckSequence(s, i);
        if (sequence.valid) {
            out.append(s.substr(i, sequence.length));
        } else {
            out.append(kReplacement);
        }
        i += sequence.length;
    }
}

// Number of code points.
inline std::size_t Count(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) {
        ++n;
    }
    return n;
}

// The longest prefix of at most `codePoints` code points; never splits one.
inline std::string_view Prefix(std::string_view s, std::size_t codePoints) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < codePoints && i < s.size(); ++n) {
        i += SequenceLength(static_cast<unsigned char>(s[i]));
    }
    return s.substr(0, std::min(i, s.size()));
}

// Byte offset of the start of the last code point (0 for an empty string).
inline std::size_t LastStart(std::string_view s) {
    std::size_t i = s.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return i;
        }
    }
    return 0;
}

}  // namespace bv::utf8
