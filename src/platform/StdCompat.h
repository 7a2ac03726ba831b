#pragma once
// What the two standard libraries the game is built with do not both have:
// libstdc++ 12 (the desktop) has all of C++20 the game uses; libc++ 13 (the
// web build's emscripten) has coroutines only as <experimental/coroutine>
// and no floating-point std::to_chars. Code that needs either takes it from
// here, and gets the standard one wherever it exists.
#include <charconv>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace bv {

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif

// std::to_chars(first, last, value) for a float or a double: the shortest
// text that reads back as the same value, fixed or scientific, whichever is
// shorter (fixed on a tie), exactly as the standard library writes it, so
// JSON and level output are byte for byte the same on every build.
std::to_chars_result ShortestToChars(char* first, char* last, double value);
std::to_chars_result ShortestToChars(char* first, char* last, float value);

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
#else
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return ShortestToChars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, float value) {
    return ShortestToChars(first, last, value);
}
#endif

}  // namespace bv
