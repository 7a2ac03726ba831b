#pragma once
#include <string>
#include <string_view>

namespace bv {

// Text from outside the program (a path, a script line, an address, a stored
// value) as it may be shown on a terminal or in a log line: readable UTF-8 is
// kept, and every byte that could move the cursor, change colours, end the
// line or confuse the reader's decoder is shown as an escape instead. Line
// breaks and tabs read "\n", "\r", "\t"; other control characters (C0, DEL
// and the C1 range U+0080..U+009F) and bytes that are not valid UTF-8 read
// "\xNN", one escape a byte.
std::string Printable(std::string_view text);
void AppendPrintable(std::string& out, std::string_view text);

}  // namespace bv
