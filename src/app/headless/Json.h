#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace bv {

// Appends JSON to a string, one value at a time. Commas between members and
// elements are placed automatically. Numbers are written without locale;
// non-finite floats become null (JSON has no NaN). Strings come out as valid
// UTF-8 whatever they held: a byte that is no part of a valid sequence becomes
// U+FFFD, and control characters (C0, DEL, C1) are escaped, so the output
// parses everywhere and shows nothing a terminal would act on.
class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Number(double value);  // shortest form that reads back the same
    JsonWriter& Number(float value);   // shortest form of the float itself (6.34, not 6.340000152)
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    const std::string& str() const { return _out; }
    std::string Take() { return std::move(_out); }

    static void AppendEscaped(std::string& out, std::string_view text);

  private:
    void Separate();
    std::string _out;
    bool _needComma = false;
    bool _afterKey = false;
};

}  // namespace bv
