#pragma once
// What a function writes to a FILE*, as a string.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bv::test {

template <typename F>
std::string CaptureOutput(F&& write) {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    write(out);
    std::fclose(out);
    std::string captured(text, size);
    std::free(text);
    return captured;
}

}  // namespace bv::test
