#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bv::fuzz {

// Reads typed values off the front of a fuzz input. Past the end every read
// gives zeros or empty text, so any input is a valid one and a short input
// is simply a small case.
class FuzzInput {
  public:
    explicit FuzzInput(std::span<const std::uint8_t> data) : _data(data) {}

    bool empty() const { return _data.empty(); }

    std::uint8_t TakeByte() {
        if (_data.empty()) {
            return 0;
        }
        const std::uint8_t b = _data.front();
        _data = _data.subspan(1);
        return b;
    }

    // Four bytes, little-endian, missing ones as zero.
    std::int32_t TakeInt32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= std::uint32_t{TakeByte()} << (8 * i);
        }
        return static_cast<std::int32_t>(v);
    }

    // A length byte, then that many bytes (fewer when the input ends first).
    std::string TakeString() {
        const std::size_t wanted = TakeByte();  // before the size below is read
        const std::size_t n = std::min(wanted, _data.size());
        std::string s(reinterpret_cast<const char*>(_data.data()), n);
        _data = _data.subspan(n);
        return s;
    }

    // Everything left, as text.
    std::string_view Rest() const {
        return {reinterpret_cast<const char*>(_data.data()), _data.size()};
    }

  private:
    std::span<const std::uint8_t> _data;
};

inline std::string_view AsText(std::span<const std::uint8_t> data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace bv::fuzz
