// The "unlocked_data" decoder on any stored text: one number per item up to
// the bound, the right number for every item that is a whole decimal int and
// 0 for every other non-empty item, one short warning that counts those and
// the items dropped; the decoded list written out again decodes to itself.
#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "core/UnlockedList.h"
#include "targets/LogCapture.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

// The item's value when it is "-"? followed by decimal digits within the int
// range; nothing otherwise. Written apart from the decoder on purpose.
std::optional<int> WholeNumber(std::string_view item) {
    std::size_t i = 0;
    const bool negative = !item.empty() && item[0] == '-';
    if (negative) {
        i = 1;
    }
    if (i == item.size()) {
        return std::nullopt;
    }
    long long v = 0;
    for (; i < item.size(); ++i) {
        if (item[i] < '0' || item[i] > '9') {
            return std::nullopt;
        }
        v = v * 10 + (item[i] - '0');
        if (v > 1LL + INT_MAX) {
            return std::nullopt;
        }
    }
    v = negative ? -v : v;
    if (v < INT_MIN || v > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

class UnlockedDataFuzz final : public FuzzSession {
  public:
    void Run(std::span<const std::uint8_t> data) override {
        const std::string_view stored = AsText(data);
        _log.lines.clear();
        DecodeUnlocked(stored, _decoded);

        // Every comma splits, empty items included.
        std::vector<std::string_view> items;
        for (std::size_t begin = 0;;) {
            const std::size_t comma = stored.find(',', begin);
            items.push_back(stored.substr(begin, comma - begin));
            if (comma == std::string_view::npos) {
                break;
            }
            begin = comma + 1;
        }
        const std::size_t read = std::min(items.size(), kMaxUnlockedItems);
        if (!Expect(_decoded.size() == read,
                    "one number per comma-separated item, up to the bound")) {
            return;
        }
        std::size_t bad = 0;
        std::string_view firstBad;
        for (std::size_t i = 0; i < read; ++i) {
            const std::optional<int> whole = items[i].empty() ? 0 : WholeNumber(items[i]);
            if (_decoded[i] != whole.value_or(0)) {
                Fail(Concat("item ", std::to_string(i), " decoded as ",
                            std::to_string(_decoded[i])));
            }
            if (!whole && bad++ == 0) {
                firstBad = items[i];
            }
        }
        const bool dropped = items.size() > read;
        if (bad == 0 && !dropped) {
            Expect(_log.lines.empty(), "no warning for a list of whole numbers");
        } else if (Expect(_log.lines.size() == 1, "one warning for the whole list")) {
            const std::string& warning = _log.lines[0];
            Expect(warning.size() < 256, "the warning is short whatever the list");
            if (bad > 0) {
                Expect(
                    warning.find(Concat(std::to_string(bad), bad == 1 ? " item is" : " items are",
                                        " not a whole number")) != std::string::npos,
                    "the warning counts the items read as 0");
                Expect(warning.find(Concat("'", firstBad.substr(0, 32))) != std::string::npos,
                       "the warning names the first of them");
            }
            if (dropped) {
                Expect(warning.find(Concat(std::to_string(items.size() - read), " item")) !=
                           std::string::npos,
                       "the warning counts the items dropped");
            }
        }

        // Written out the way the game writes it, the list reads back as itself.
        char digits[16];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, _decoded[0]);
        std::string canonical(digits, end);
        for (std::size_t i = 1; i < _decoded.size(); ++i) {
            AppendUnlocked(canonical, _decoded[i]);
        }
        _log.lines.clear();
        DecodeUnlocked(canonical, _again);
        Expect(_again == _decoded, "the decoded list written out decodes to itself");
        Expect(_log.lines.empty(), "the written-out list decodes without a warning");
    }

  private:
    LogCapture _log;
    std::vector<int> _decoded;
    std::vector<int> _again;
};

}  // namespace

std::unique_ptr<FuzzSession> MakeUnlockedDataFuzz() {
    return std::make_unique<UnlockedDataFuzz>();
}

}  // namespace bv::fuzz
