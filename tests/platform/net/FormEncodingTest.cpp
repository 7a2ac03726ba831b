/*
 * Checks form encoding and decoding against fixed tables, against each other, and against Python's
 * parser. The tables pin single rules, such as which characters stay as they are and what becomes
 * of invalid UTF-8. Random forms then go through FormEncode and must come back unchanged, first
 * from FormDecode and then from a Python process that reads them from a file. Fields are compared
 * as an ordered list, so order and repeated names count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/net/FormEncoding.h"
#include "support/TempDir.h"

namespace {

using bv::FormDecode;
using bv::FormEncode;
using bv::FormField;
using Fields = std::vector<FormField>;

// The value is a std::string so that it can hold a NUL byte; a C string would end there.
struct EncodeCase {
    const char* what;
    std::string value;
    const char* encoded;
};

TEST(FormEncode, EncodesEachValueAsTheUrlStandardDoes) {
    // How many U+FFFD come out depends on where the bytes stop being valid. E2 82 is a proper
    // start that breaks off, so it gives one. In ED A0 80 the A0 may not follow ED, so each of the
    // three bytes is replaced by itself, and C0 can never begin a sequence. The literal with FF is
    // split because the b after it would be read as another hex digit.
    const std::vector<EncodeCase> cases = {
        {"letters and digits", "Abc019", "Abc019"},
        {"kept punctuation", "*-._", "*-._"},
        {"space", "a b", "a+b"},
        {"ampersand", "a&b", "a%26b"},
        {"equals", "a=b", "a%3Db"},
        {"plus", "1+1", "1%2B1"},
        {"percent", "100%", "100%25"},
        {"newline", "a\nb", "a%0Ab"},
        {"carriage return and newline", "a\r\nb", "a%0D%0Ab"},
        {"double and single quotes", "\"'", "%22%27"},
        {"tilde and bang are encoded", "~!", "%7E%21"},
        {"brackets and slash", "()[]/?#", "%28%29%5B%5D%2F%3F%23"},
        {"NUL byte", std::string("a\0b", 3), "a%00b"},
        {"e acute", "\xC3\xA9", "%C3%A9"},
        {"emoji", "\xF0\x9F\x98\x80", "%F0%9F%98%80"},
        {"empty", "", ""},
        {"invalid UTF-8 becomes U+FFFD",
         "a\xFF"
         "b",
         "a%EF%BF%BDb"},
        {"cut-off sequence becomes U+FFFD", "\xE2\x82", "%EF%BF%BD"},
        {"encoded surrogate becomes U+FFFD each byte", "\xED\xA0\x80",
         "%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
        {"overlong slash", "\xC0\xAF", "%EF%BF%BD%EF%BF%BD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormEncode({{"v", c.value}}), std::string("v=") + c.encoded) << c.what;
    }
}

TEST(FormEncode, EncodesNamesTooAndJoinsPairsInOrder) {
    EXPECT_EQ(FormEncode({{"name", "Ann Lee"}, {"score", ""}, {"idea", "a&b=c"}}),
              "name=Ann+Lee&score=&idea=a%26b%3Dc");
    EXPECT_EQ(FormEncode({{"a b&", "1"}, {"=", "="}}), "a+b%26=1&%3D=%3D");
    // One pair with an empty name and value still produces its equals sign, which keeps it apart
    // from a form with no pairs at all.
    EXPECT_EQ(FormEncode({{"", ""}}), "=");
    EXPECT_EQ(FormEncode(std::vector<FormField>{}), "");
}

struct DecodeCase {
    const char* body;
    Fields fields;
};

TEST(FormDecode, ParsesAsTheUrlStandardDoes) {
    // Empty pieces between ampersands are skipped, and a piece is split at its first equals sign
    // only. A plus must become a space before percent sequences are decoded: "%2B+" gives "+ ",
    // while the other order would give two spaces. Malformed sequences such as "%zz" stay as
    // typed, and repeated names are kept in order.
    const std::vector<DecodeCase> cases = {
        {"", {}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"a", {{"a", ""}}},
        {"=x", {{"", "x"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"a+b=c+d", {{"a b", "c d"}}},
        {"p=%2B+", {{"p", "+ "}}},
        {"p=%zz%4%", {{"p", "%zz%4%"}}},
        {"p=%c3%A9", {{"p", "\xC3\xA9"}}},
        {"p=%FF", {{"p", "\xEF\xBF\xBD"}}},
        {"p=%00", {{"p", std::string(1, '\0')}}},
        {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormDecode(c.body), c.fields) << c.body;
    }
}

// Random text over the whole of Unicode (surrogates excluded), weighted
// towards the characters a form encoder gets wrong.
std::string RandomText(std::mt19937& rng) {
    // Sixteen entries, matching the index range 0 to 15 used below. The last one is the NUL
    // character.
    static const char32_t kTricky[] = {U'&',  U'=', U'+', U'%', U' ', U'\n', U'\r', U'"',
                                       U'\'', U'~', U'*', U'.', U'#', U'?',  U'/',  0};
    std::string out;
    const int length = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int i = 0; i < length; ++i) {
        char32_t cp = 0;
        // A quarter of the characters are tricky ones, a quarter are any ASCII, and the remaining
        // half, cases 2 and 3, lie above ASCII.
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:
                cp = kTricky[std::uniform_int_distribution<int>(0, 15)(rng)];
                break;
            case 1:
                cp = static_cast<char32_t>(std::uniform_int_distribution<int>(0, 0x7F)(rng));
                break;
            default:
                // Surrogates are drawn again because UTF-8 cannot hold them. They would be
                // replaced by U+FFFD and the round trip would not give back the same bytes.
                do {
                    cp = static_cast<char32_t>(
                        std::uniform_int_distribution<int>(0x80, 0x10FFFF)(rng));
                } while (cp >= 0xD800 && cp <= 0xDFFF);
        }
        // Writes the code point as one to four UTF-8 bytes. U+20AC, for example, takes the
        // three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

Fields RandomForm(std::mt19937& rng) {
    Fields fields;
    const int count = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < count; ++i) {
        std::string name = RandomText(rng);
        if (name.empty()) {
            name = "n";  // "=" alone parses back as one pair, but "" as none
        }
        fields.push_back({name, RandomText(rng)});
    }
    return fields;
}

TEST(FormEncoding, DecodingTheEncodedFormGivesBackEveryByte) {
    const Fields typed = {
        {"name", "Zoë \"Z\" O'Neil & co"},
        {"score", "1+1=2 (100%)"},
        {"idea", "line one\nline two\r\nline three\r\n\xF0\x9F\x9A\x80 \xE2\x82\xAC"},
    };
    EXPECT_EQ(FormDecode(FormEncode(typed)), typed);

    // The fixed seed repeats the same forms from run to run. The standard does not fix how the
    // distributions map the generator's output, so another standard library may draw different
    // ones.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 2000; ++i) {
        const Fields fields = RandomForm(rng);
        ASSERT_EQ(FormDecode(FormEncode(fields)), fields) << FormEncode(fields);
    }
}

// A second, independent parser: Python's, as a server written in it would
// read the post. Each field comes back as hex of its UTF-8 bytes.
TEST(FormEncoding, PythonsFormParserReadsBackTheSameText) {
    if (std::system("python3 -c pass > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "skipped: python3 not available";
    }
    std::mt19937 rng(7);
    std::vector<Fields> forms = {
        {{"name", "Zoë & Ünal"},
         {"score", "+100%"},
         {"idea", "a=b\r\nc\n\"d\" 'e' \xF0\x9F\x98\x80"}},
        {{"name", ""}, {"score", ""}, {"idea", ""}},
    };
    for (int i = 0; i < 50; ++i) {
        forms.push_back(RandomForm(rng));
    }
    // Removes its directory when it goes out of scope, so it has to live until Python has read the
    // file.
    const bv::test::TempDir temp;
    const std::filesystem::path dir = temp.path();
    const auto input = dir / "bodies.txt";
    {
        // The inner scope closes the stream, so that everything is written out before Python opens
        // the file.
        std::ofstream out(input, std::ios::binary);
        for (const auto& f : forms) {
            out << FormEncode(f) << '\n';  // the encoding never contains a raw newline
        }
    }
    // Python prints one line per form. Without keep_blank_values it would drop fields with an
    // empty value, and opening the file as ASCII makes any unencoded byte an error. The doubled
    // backslash reaches Python as \n, since the shell leaves a backslash before n alone inside
    // double quotes.
    const std::string command =
        "python3 -c \"import sys, urllib.parse\n"
        "for line in open(sys.argv[1], encoding='ascii'):\n"
        "    pairs = urllib.parse.parse_qsl(line.rstrip('\\n'), keep_blank_values=True)\n"
        "    print(' '.join(n.encode().hex() + ':' + v.encode().hex() for n, v in pairs))\" " +
        input.string();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Reads until the pipe is at its end, before pclose, so that Python is not stopped halfway
    // through its output.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    // The exit status is also checked, so an exception in the script fails here and not as a
    // puzzling difference in the text.
    ASSERT_EQ(::pclose(pipe), 0);

    auto hex = [](const std::string& s) {
        static const char* digits = "0123456789abcdef";
        std::string h;
        // The bytes are taken as unsigned because a negative char would give a negative index into
        // the digits.
        for (const unsigned char c : s) {
            h.push_back(digits[c >> 4]);
            h.push_back(digits[c & 15]);
        }
        return h;
    };
    // Builds the text Python should print. The form with three empty values, for example, becomes
    // "6e616d65: 73636f7265: 69646561:".
    std::string expected;
    for (const auto& f : forms) {
        std::string line;
        for (const auto& field : f) {
            line += (line.empty() ? "" : " ") + hex(field.name) + ":" + hex(field.value);
        }
        expected += line + "\n";
    }
    EXPECT_EQ(output, expected);
}

}  // namespace
