// Plays every script in tests/app/scenarios/ with the real program (a fresh data
// folder, --seed 1) and checks what each script says of its dumps in comment
// lines, which the scripted player itself skips:
//   #> TEXT       the next dump line contains TEXT
//   #! TEXT       the next dump line does not contain TEXT
//   #log TEXT     the message TEXT was logged since the dump before
//   #nolog TEXT   it was not
//   #same KEY     the next dump's value of KEY equals the dump before's
//   #changed KEY  it differs
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunBrevanto.h"

namespace {

namespace fs = std::filesystem;

struct Expectation {
    enum class Kind { Contains, Lacks, Logged, NotLogged, Same, Changed };
    Kind kind;
    std::string text;
    int line;
};

// The expectations of one dump command.
struct DumpCheck {
    int line = 0;
    std::vector<Expectation> expectations;
};

fs::path ScriptsFolder() {
    return fs::path(__FILE__).parent_path() / "scenarios";
}

std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ScriptsFolder())) {
        if (entry.path().extension() == ".txt") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<DumpCheck> ReadChecks(const std::string& script, std::string& text) {
    text = bv::test::ReadAll(ScriptsFolder() / (script + ".txt"));
    std::istringstream lines(text);
    std::vector<DumpCheck> checks;
    std::vector<Expectation> pending;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        using K = Expectation::Kind;
        const struct {
            const char* prefix;
            K kind;
        } directives[] = {{"#> ", K::Contains}, {"#! ", K::Lacks},
                          {"#log ", K::Logged}, {"#nolog ", K::NotLogged},
                          {"#same ", K::Same},  {"#changed ", K::Changed}};
        for (const auto& d : directives) {
            if (line.rfind(d.prefix, 0) == 0) {
                pending.push_back({d.kind, line.substr(std::string(d.prefix).size()), number});
            }
        }
        if (line == "dump") {
            checks.push_back({number, std::move(pending)});
            pending.clear();
        }
    }
    EXPECT_TRUE(pending.empty()) << script << ": expectations after the last dump";
    return checks;
}

// The text of KEY's value in a dump's JSON: an object or array with its
// brackets, or a plain value up to the next comma or closing brace.
std::string ValueOf(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const std::size_t at = json.find(tag);
    if (at == std::string::npos) {
        return "<no " + key + ">";
    }
    const std::size_t from = at + tag.size();
    int depth = 0;
    for (std::size_t i = from; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) {
                return json.substr(from, i - from);
            }
            if (--depth == 0) {
                return json.substr(from, i + 1 - from);
            }
        } else if (c == ',' && depth == 0) {
            return json.substr(from, i - from);
        }
    }
    return json.substr(from);
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, PlaysToItsEndWithEveryDumpAsTheScriptSays) {
    std::string script;
    const std::vector<DumpCheck> checks = ReadChecks(GetParam(), script);
    ASSERT_FALSE(checks.empty()) << GetParam() << " has no dump";
    bv::test::TempDir data;
    const auto r = bv::test::RunScript(script, data.path(), {"--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;

    // The output in segments: the log messages since the dump before, and
    // the dump's JSON.
    std::vector<std::vector<std::string>> logs(1);
    std::vector<std::string> dumps;
    for (const std::string& line : r.Lines()) {
        std::istringstream parts(line);
        std::string time, kind;
        parts >> time >> kind;
        std::string rest;
        std::getline(parts, rest);
        rest = rest.empty() ? rest : rest.substr(1);
        if (kind == "dump") {
            dumps.push_back(rest);
            logs.emplace_back();
        } else {
            logs.back().push_back(rest);
        }
    }
    ASSERT_EQ(dumps.size(), checks.size()) << r.out;

    for (std::size_t i = 0; i < checks.size(); ++i) {
        const std::string& dump = dumps[i];
        const auto& logged = logs[i];
        for (const Expectation& e : checks[i].expectations) {
            const std::string where = GetParam() + ".txt line " + std::to_string(e.line) +
                                      " (dump at line " + std::to_string(checks[i].line) + ")";
            const bool wasLogged = std::find(logged.begin(), logged.end(), e.text) != logged.end();
            using K = Expectation::Kind;
            switch (e.kind) {
                case K::Contains:
                    EXPECT_NE(dump.find(e.text), std::string::npos) << where << "\n" << dump;
                    break;
                case K::Lacks:
                    EXPECT_EQ(dump.find(e.text), std::string::npos) << where << "\n" << dump;
                    break;
                case K::Logged:
                    EXPECT_TRUE(wasLogged) << where << ": no log \"" << e.text << "\"\n" << r.out;
                    break;
                case K::NotLogged:
                    EXPECT_FALSE(wasLogged) << where << ": logged \"" << e.text << "\"";
                    break;
                case K::Same:
                case K::Changed:
                    ASSERT_GT(i, 0u) << where << ": no dump before to compare with";
                    EXPECT_EQ(ValueOf(dump, e.text) == ValueOf(dumps[i - 1], e.text),
                              e.kind == K::Same)
                        << where << ": " << e.text << " was " << ValueOf(dumps[i - 1], e.text)
                        << ", now " << ValueOf(dump, e.text);
                    break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(ScriptNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
