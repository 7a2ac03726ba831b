#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// One name/value pair of an HTML form. Both are UTF-8 text.
struct FormField {
    std::string name;
    std::string value;
    bool operator==(const FormField&) const = default;
};

// Serialises fields as application/x-www-form-urlencoded, byte for byte as the
// WHATWG URL standard's serializer does, so that any server's form parser reads
// back exactly the text that was typed: each name and value is taken as UTF-8
// and percent-encoded on its own (ASCII letters, digits and "*-._" kept, space
// as '+', every other byte as %XX in upper case), pairs joined with '=' and '&'.
// A byte sequence that is not valid UTF-8 is sent as U+FFFD, the character a
// parser would decode it to anyway.
std::string FormEncode(std::span<const FormField> fields);
std::string FormEncode(std::initializer_list<FormField> fields);

// The WHATWG application/x-www-form-urlencoded parser: splits on '&' (empty
// pieces skipped), name and value at the first '=', '+' as space, %XX decoded
// where XX are two hex digits (any other '%' kept), then UTF-8 decoded with
// U+FFFD for invalid sequences.
std::vector<FormField> FormDecode(std::string_view body);

}  // namespace bv
