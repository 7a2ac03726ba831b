# Writes a C++ source holding a file's bytes, so the program carries the file
# instead of reading it from a path at run time.
#   cmake -DINPUT=file -DOUTPUT=out.cpp -DFUNCTION=Name -DHEADER=path/Name.h -P EmbedFile.cmake
# The source defines `std::span<const std::uint8_t> bv::FUNCTION()`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
# Sixteen bytes a line keeps the generated file readable in an editor.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${name} at build time; do not edit.
#include \"${HEADER}\"

namespace bv {
namespace {
alignas(4) const std::uint8_t kBytes[${byte_count}] = {
${bytes}
};
}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() {
    return kBytes;
}

}  // namespace bv
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
