#include <gtest/gtest.h>

#include <string>

#include "platform/text/TextMetrics.h"

namespace bv {
namespace {

// With the fixed metric every character is 0.6 em wide: at size 10, 6 units,
// so a width of 60 holds ten characters.
struct WrapCase {
    const char* text;
    float width;
    const char* wrapped;
};

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, BreaksBetweenWordsAndInsideWordsTooLongForALine) {
    const WrapCase& c = GetParam();
    const TextMetrics metrics;
    const std::string wrapped = metrics.Wrap(c.text, 10, c.width);
    EXPECT_EQ(wrapped, c.wrapped);
    EXPECT_LE(metrics.Measure(wrapped, 10).x, c.width + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrap,
    ::testing::Values(WrapCase{"", 60, ""},                    //
                      WrapCase{"fits fine", 60, "fits fine"},  // 9 characters
                      WrapCase{"one two three four", 60, "one two\nthree four"},
                      WrapCase{"a  b   c", 60, "a b c"},                     // runs of spaces
                      WrapCase{"kept\nbreak here", 60, "kept\nbreak here"},  // breaks kept
                      WrapCase{"see https://example.test/play", 60,
                               "see\nhttps://ex\nample.test\n/play"},  // a long address
                      WrapCase{"東京東京東京東京東京東京", 36, "東京東京東京\n東京東京東京"}));

}  // namespace
}  // namespace bv
