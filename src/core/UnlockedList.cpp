/*
 * Reads the comma-separated unlock list into numbers and appends new entries to it. DecodeUnlocked
 * replaces the output, walks the text item by item, and counts unreadable and surplus items so
 * that one warning at the end covers both. The output always has at least one element, even for
 * empty text.
 */
#include "core/UnlockedList.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/device/Log.h"

namespace bv {
namespace {

// The start of an item as named in the warning: an item may be megabytes long.
constexpr std::size_t kNamedItemBytes = 32;

bool DecodeItem(std::string_view item, int& value) {
    value = 0;
    if (item.empty()) {
        return true;
    }
    const char* end = item.data() + item.size();
    auto [ptr, ec] = std::from_chars(item.data(), end, value);
    // from_chars stops at the first character that does not fit, so "12x" yields 12 with ptr short
    // of the end; the value is reset to 0 for that case.
    if (ec != std::errc() || ptr != end) {
        value = 0;
        return false;
    }
    return true;
}

void Warn(std::size_t notNumbers, std::string_view firstBad, std::size_t dropped) {
    std::string message = "Unlocked vehicle list: ";
    if (notNumbers > 0) {
        message += std::to_string(notNumbers) + (notNumbers == 1 ? " item is" : " items are") +
                   " not a whole number and read as 0 (the first: '";
        message.append(firstBad.substr(0, kNamedItemBytes));
        message += firstBad.size() > kNamedItemBytes ? "...')" : "')";
    }
    if (dropped > 0) {
        message += notNumbers > 0 ? "; " : "";
        message += std::to_string(dropped) + (dropped == 1 ? " item" : " items") +
                   " past the first " + std::to_string(kMaxUnlockedItems) + " dropped";
    }
    Log::Warning(message);
}

}  // namespace

void DecodeUnlocked(std::string_view stored, std::vector<int>& out) {
    out.clear();
    std::size_t notNumbers = 0;
    std::string_view firstBad;
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = stored.find(',', begin);
        const std::string_view item = stored.substr(
            begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
        int value = 0;
        // The counter moves only when decoding fails, so firstBad is set once, to the first bad
        // item.
        if (!DecodeItem(item, value) && notNumbers++ == 0) {
            firstBad = item;
        }
        out.push_back(value);
        if (comma == std::string_view::npos) {
            break;  // the last item, empty when the text ends in a comma
        }
        begin = comma + 1;
        // Tested after the break above, so a list of exactly the maximum length gives no dropped
        // count. With "7,8" left, the count is 1 + 1 = 2.
        if (out.size() == kMaxUnlockedItems) {
            // Counted, not read: every comma after here starts one more item.
            const std::size_t dropped =
                1 + static_cast<std::size_t>(std::count(stored.begin() + begin, stored.end(), ','));
            Warn(notNumbers, firstBad, dropped);
            return;
        }
    }
    if (notNumbers > 0) {
        Warn(notNumbers, firstBad, 0);
    }
}

void AppendUnlocked(std::string& stored, int vehicle) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, vehicle);
    (void)ec;  // 16 characters hold every int
    stored += ',';
    // to_chars writes no terminating zero, so the end pointer sets the length.
    stored.append(digits, end);
}

}  // namespace bv
