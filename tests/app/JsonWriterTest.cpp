#include <gtest/gtest.h>

#include <cmath>

#include "app/Json.h"

TEST(JsonWriter, NestsAndSeparates) {
    bv::JsonWriter w;
    w.BeginObject().Key("a").Int(1).Key("b").BeginArray().Bool(true).Null().Number(0.5).EndArray();
    w.Key("c").BeginObject().Key("d").String("x").EndObject().EndObject();
    EXPECT_EQ(w.str(), R"({"a":1,"b":[true,null,0.5],"c":{"d":"x"}})");
}

TEST(JsonWriter, EscapesAndNonFinite) {
    bv::JsonWriter w;
    w.BeginArray().String("q\"b\\n\n\t\x01\xc3\xa9").Number(std::nan("")).Number(6.34f).EndArray();
    EXPECT_EQ(w.str(), "[\"q\\\"b\\\\n\\n\\t\\u0001\xc3\xa9\",null,6.34]");
}
