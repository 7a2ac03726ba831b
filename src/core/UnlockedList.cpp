#include "core/UnlockedList.h"

#include <charconv>

#include "platform/device/Log.h"

namespace bv {
namespace {

int DecodeItem(std::string_view item) {
    if (item.empty()) {
        return 0;
    }
    int value = 0;
    const char* end = item.data() + item.size();
    auto [ptr, ec] = std::from_chars(item.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        std::string message = "Unlocked vehicle item '";
        message.append(item);
        message += "' is not a whole number; read as 0";
        Log::Warning(message);
        return 0;
    }
    return value;
}

}  // namespace

void DecodeUnlocked(std::string_view stored, std::vector<int>& out) {
    out.clear();
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = stored.find(',', begin);
        if (comma == std::string_view::npos) {
            // The last item, empty when the text ends in a comma.
            out.push_back(DecodeItem(stored.substr(begin)));
            return;
        }
        out.push_back(DecodeItem(stored.substr(begin, comma - begin)));
        begin = comma + 1;
    }
}

void AppendUnlocked(std::string& stored, int vehicle) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, vehicle);
    (void)ec;  // 16 characters hold every int
    stored += ',';
    stored.append(digits, end);
}

}  // namespace bv
