/*
 * Tests the text form of the unlocked list in both directions. AppendUnlocked puts a comma before
 * each number, and DecodeUnlocked splits at the commas, so appended text begins with an empty item
 * that reads as 0. Junk never makes decoding fail: a bad item becomes 0, items past
 * kMaxUnlockedItems are dropped, and one warning covers it all. The tests catch that warning
 * through a log callback.
 */
#include "core/UnlockedList.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "platform/device/Log.h"

namespace {

// Collects warning lines while alive. The callback holds a pointer to this object, so it must not
// be copied or moved, and the destructor unregisters it before the lines are destroyed.
struct Warnings {
    Warnings() {
        id = bv::Log::AddCallback([this](bv::LogKind kind, std::string_view text) {
            if (kind == bv::LogKind::Warning) {
                lines.emplace_back(text);
            }
        });
    }
    ~Warnings() { bv::Log::RemoveCallback(id); }
    std::vector<std::string> lines;
    int id;
};

}  // namespace

// There is one item more than there are commas, so even the empty string gives one. An empty item
// reads as 0 without a warning.
TEST(UnlockedList, DecodesEveryItemIncludingEmptyOnes) {
    struct Case {
        const char* stored;
        std::vector<int> decoded;
    };
    const Case cases[] = {
        {"", {0}},
        {",0", {0, 0}},
        {",0,3,8", {0, 0, 3, 8}},
        {",0,,3", {0, 0, 0, 3}},
        {",0,", {0, 0, 0}},  // the trailing empty item is kept
        {",", {0, 0}},
        {",,", {0, 0, 0}},
        {",0,5,5,5", {0, 0, 5, 5, 5}},  // never de-duplicated
        {",2147483647,-3", {0, 2147483647, -3}},
    };
    for (const Case& c : cases) {
        Warnings w;
        std::vector<int> out = {42};  // a fresh list, not appended to
        bv::DecodeUnlocked(c.stored, out);
        EXPECT_EQ(out, c.decoded) << '"' << c.stored << '"';
        EXPECT_TRUE(w.lines.empty()) << '"' << c.stored << '"';
    }
}

// An item is taken whole or not at all: "12x" gives 0, not 12. A leading space, a plus sign, a
// decimal point and a value too large for int are refused in the same way.
TEST(UnlockedList, ItemThatIsNotAWholeNumberReadsAsZeroWithAWarningNamingIt) {
    struct Case {
        const char* stored;
        std::vector<int> decoded;
        const char* badItem;
    };
    const Case cases[] = {
        {",0,12x,3", {0, 0, 0, 3}, "12x"}, {",0, 5", {0, 0, 0}, " 5"},
        {",0,+5", {0, 0, 0}, "+5"},        {",0,99999999999", {0, 0, 0}, "99999999999"},
        {",0,3.0", {0, 0, 0}, "3.0"},      {"abc", {0}, "abc"},
    };
    for (const Case& c : cases) {
        Warnings w;
        // The list starts empty here, so what it holds afterwards comes from the decoder alone.
        std::vector<int> out;
        bv::DecodeUnlocked(c.stored, out);
        EXPECT_EQ(out, c.decoded) << c.stored;
        ASSERT_EQ(w.lines.size(), 1u) << c.stored;
        EXPECT_NE(w.lines[0].find(std::string("'") + c.badItem + "'"), std::string::npos)
            << w.lines[0];
    }
}

// Junk of any size: the first items are read, the rest only counted, and one
// warning says how many were read as 0 and how many dropped.
TEST(UnlockedList, LongJunkIsReadUpToTheBoundWithOneWarningThatCounts) {
    struct Case {
        const char* what;
        std::string stored;
        std::size_t decoded;
        std::vector<std::string> inWarning;  // empty: no warning
    };
    // 5000 times ",x" makes 5001 items, as the text before the first comma is an empty one. Of the
    // 1024 that are read, that one is fine and 1023 are bad; the other 3977 are dropped.
    std::string manyBad;
    for (int i = 0; i < 5000; ++i) {
        manyBad += ",x";
    }
    std::string manyGood = ",0";
    for (std::size_t i = 2; i < bv::kMaxUnlockedItems; ++i) {  // "" and "0" are two
        manyGood += ",3";
    }
    // The bound itself gives no warning; one item more does, though each item is a good number.
    // The item of over a million digits is quoted by its start only.
    const std::vector<Case> cases = {
        {"5000 bad items",
         manyBad,
         bv::kMaxUnlockedItems,
         {"1023 items are not a whole number", "'x'", "3977 items past the first 1024 dropped"}},
        {"exactly the bound", manyGood, bv::kMaxUnlockedItems, {}},
        {"one past the bound", manyGood + ",3", bv::kMaxUnlockedItems, {"1 item past the first"}},
        {"one long item",
         ",0," + std::string(1 << 20, '7') + "z",
         3,
         {"1 item is not a whole number", "'77777777777777777777777777777777...'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Warnings w;
        std::vector<int> out;
        bv::DecodeUnlocked(c.stored, out);
        EXPECT_EQ(out.size(), c.decoded);
        if (c.inWarning.empty()) {
            EXPECT_TRUE(w.lines.empty());
            continue;
        }
        ASSERT_EQ(w.lines.size(), 1u);
        // The warning has to stay short even when the bad item is a megabyte long.
        EXPECT_LT(w.lines[0].size(), 200u);
        for (const std::string& part : c.inWarning) {
            EXPECT_NE(w.lines[0].find(part), std::string::npos) << w.lines[0];
        }
    }
}

namespace {
// Digits grouped in threes with a dot, as some locales print numbers.
struct GroupingPunct : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit: groups of three.
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

// Under this locale a stream would print 1234567 as 1.234.567, which would not decode as a whole
// number.
TEST(UnlockedList, AppendsPlainDigitsWhateverTheLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
    std::string stored;
    bv::AppendUnlocked(stored, 0);
    bv::AppendUnlocked(stored, 1234567);
    bv::AppendUnlocked(stored, -8);
    // The global locale belongs to the whole process, so it is put back before any check.
    std::locale::global(previous);
    EXPECT_EQ(stored, ",0,1234567,-8");
    std::vector<int> out;
    bv::DecodeUnlocked(stored, out);
    // One item more than was appended: the leading comma gives the first 0.
    EXPECT_EQ(out, (std::vector<int>{0, 0, 1234567, -8}));
}
