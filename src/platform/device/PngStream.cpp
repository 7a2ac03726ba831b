/*
 * Turns RGB rows into a PNG file held in memory, in resumable steps. Begin resets the state and
 * writes the zlib and block headers; each Step filters some rows into _filtered, and Compress
 * turns those bytes into matches and literals. These go through PutCode and PutBits into _z, with
 * any bits short of a byte waiting in _bitBuffer for the next call. After the last row, Finish
 * closes the stream, wraps it in PNG chunks and frees the working buffers, so another picture
 * needs a new Begin.
 */
#include "platform/device/PngStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bv {
namespace {

// Bounds the filtered data at 16384 * (16384 * 3 + 1) = 805,322,752 bytes, so that each position
// fits the 32-bit entries of _head and _prev.
constexpr int kMaxSide = 16384;
constexpr std::size_t kWindow = 32768;
constexpr int kHashBits = 15;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
// How many earlier positions of the same hash are tried: enough for the long
// flat runs and repeats of a screenshot, few enough to stay fast.
constexpr int kChainDepth = 16;

// The table for the reflected CRC-32 that PNG uses, one entry for each byte value, built on first
// use.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length field counts only the data, while the CRC covers the type and the data. That is why
// start is taken after the length is written.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) {
        out.insert(out.end(), data, data + size);
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = start; i < out.size(); ++i) {
        crc = CrcTable()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    }
    PutU32(out, crc ^ 0xFFFFFFFFu);
}

// PNG's Paeth predictor: whichever of left, up and upper left is nearest to a + b - c. With a =
// 10, b = 20, c = 12 the estimate is 18, the gaps are 8, 2 and 6, and b wins. Ties must go to a,
// then b, or a decoder would rebuild other pixels.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Reads three bytes, the shortest match, so callers must have that many left. The shift keeps the
// top 15 bits, an index into _head. Different bytes can share a hash, so Compress still compares
// the data itself.
std::uint32_t Hash(const std::uint8_t* p) {
    const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Deflate's length and distance tables: the first value of each code and
// its count of extra bits.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

}  // namespace

bool PngStream::Begin(int width, int height, const std::uint8_t* rgb) {
    // Set before the checks, so that after a refused picture Step returns at once without touching
    // any pixels.
    _done = true;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgb) {
        return false;
    }
    _width = width;
    _height = height;
    _rgb = rgb;
    _row = 0;
    _done = false;
    // A filtered row is one filter byte followed by the pixels: 10 pixels take 31 bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * 3 + 1;
    _filtered.clear();
    _filtered.reserve(stride * static_cast<std::size_t>(height));
    _trial.assign(stride * 5, 0);
    _pos = 0;
    _adlerA = 1;
    _adlerB = 0;
    // -1 marks a hash with no earlier position and ends a chain in Compress.
    _head.assign(std::size_t{1} << kHashBits, -1);
    _prev.assign(kWindow, -1);
    _z.clear();
    _bitBuffer = 0;
    _bitCount = 0;
    _png.clear();
    // zlib header: deflate with a 32 KB window, no dictionary.
    _z.push_back(0x78);
    // Read together, the two bytes are 0x7801 = 30721 = 31 * 991; zlib requires a multiple of 31.
    _z.push_back(0x01);
    // One block with the fixed codes, the final one.
    PutBits(1, 1);
    PutBits(1, 2);
    return true;
}

bool PngStream::Step(int rows) {
    if (_done) {
        return true;
    }
    // A count below 1 is taken as 1, so each call makes progress. The last call is cut to the rows
    // left: at row 8 of 10, asking for 8 does 2.
    const int end = std::min(_height, _row + std::max(rows, 1));
    for (; _row < end; ++_row) {
        FilterRow(_row);
    }
    const bool final = _row == _height;
    Compress(_filtered.size(), final);
    if (final) {
        Finish();
    }
    return _done;
}

bool PngStream::Encode(int width, int height, const std::uint8_t* rgb,
                       std::vector<std::uint8_t>& png) {
    PngStream stream;
    if (!stream.Begin(width, height, rgb)) {
        png.clear();
        return false;
    }
    stream.Step(height);
    png = std::move(stream._png);
    return true;
}

// Tries the five PNG filters on one row and appends the one whose bytes, read as signed
// differences, have the smallest sum of magnitudes. Neighbours outside the picture count as 0.
// Prediction uses the original pixels, not filtered ones, because a decoder has those back by
// then.
void PngStream::FilterRow(int y) {
    const std::size_t bytes = static_cast<std::size_t>(_width) * 3;
    const std::uint8_t* row = _rgb + bytes * static_cast<std::size_t>(y);
    const std::uint8_t* up = y > 0 ? row - bytes : nullptr;
    int best = 0;
    long bestSum = -1;
    for (int f = 0; f < 5; ++f) {
        std::uint8_t* out = _trial.data() + (bytes + 1) * static_cast<std::size_t>(f);
        out[0] = static_cast<std::uint8_t>(f);
        long sum = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= 3) ? up[i - 3] : 0;
            int predicted = 0;
            switch (f) {
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = Paeth(a, b, c);
                    break;
                default:
                    break;
            }
            // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, and the sum
            // counts it as 256 - 251 = 5.
            const auto v = static_cast<std::uint8_t>(row[i] - predicted);
            out[i + 1] = v;
            sum += v < 128 ? v : 256 - v;
        }
        // The strict comparison keeps the lower filter number on a tie.
        if (bestSum < 0 || sum < bestSum) {
            bestSum = sum;
            best = f;
        }
    }
    const std::uint8_t* chosen = _trial.data() + (bytes + 1) * static_cast<std::size_t>(best);
    _filtered.insert(_filtered.end(), chosen, chosen + bytes + 1);
}

// Greedy LZ77 from _pos on, taking the longest match found at each position. Unless final, it
// starts no match in the last 258 bytes: with end = 1000 it stops at 742 or wherever the last
// match ends, and the next call resumes there.
void PngStream::Compress(std::size_t end, bool final) {
    const std::uint8_t* data = _filtered.data();
    // Without the end of the data in sight, stop where a match could still
    // run past what has been filtered.
    const std::size_t limit =
        final ? end : (end > static_cast<std::size_t>(kMaxMatch) ? end - kMaxMatch : 0);
    while (_pos < limit) {
        int bestLength = 0;
        int bestDistance = 0;
        if (_pos + kMinMatch <= end) {
            const std::uint32_t h = Hash(data + _pos);
            const std::size_t most = std::min<std::size_t>(kMaxMatch, end - _pos);
            std::int32_t candidate = _head[h];
            for (int depth = 0; depth < kChainDepth && candidate >= 0; ++depth) {
                const std::size_t from = static_cast<std::size_t>(candidate);
                // A slot in _prev is reused 32768 positions later, so up to a distance of 32767 it
                // still belongs to this candidate. Older candidates end the search, since the rest
                // of the chain is older still.
                if (_pos - from > kWindow - 1) {
                    break;
                }
                std::size_t length = 0;
                // The source may run into the bytes being matched, which deflate allows: a flat
                // run becomes one literal and then matches at distance 1.
                while (length < most && data[from + length] == data[_pos + length]) {
                    ++length;
                }
                if (static_cast<int>(length) > bestLength) {
                    bestLength = static_cast<int>(length);
                    bestDistance = static_cast<int>(_pos - from);
                    if (length == most) {
                        break;
                    }
                }
                candidate = _prev[from % kWindow];
            }
        }
        const std::size_t advance =
            bestLength >= kMinMatch ? static_cast<std::size_t>(bestLength) : 1;
        if (bestLength >= kMinMatch) {
            PutMatch(bestLength, bestDistance);
        } else {
            PutLiteral(data[_pos]);
        }
        // Every byte covered enters the checksum and, with three bytes in sight, the hash chains,
        // so later matches can start inside this one. The Adler-32 sums run over the filtered
        // bytes, not the compressed ones.
        for (std::size_t i = 0; i < advance; ++i, ++_pos) {
            _adlerA = (_adlerA + data[_pos]) % 65521u;
            _adlerB = (_adlerB + _adlerA) % 65521u;
            if (_pos + kMinMatch <= end) {
                const std::uint32_t h = Hash(data + _pos);
                _prev[_pos % kWindow] = _head[h];
                _head[h] = static_cast<std::int32_t>(_pos);
            }
        }
    }
}

// Packs bits from the lowest up, as deflate does. Fewer than 8 bits stay behind after each call,
// so even the longest field here, 13 bits, fits the buffer.
void PngStream::PutBits(std::uint32_t bits, int count) {
    _bitBuffer |= bits << _bitCount;
    _bitCount += count;
    while (_bitCount >= 8) {
        _z.push_back(static_cast<std::uint8_t>(_bitBuffer));
        _bitBuffer >>= 8;
        _bitCount -= 8;
    }
}

// Huffman codes go out highest bit first, while PutBits sends the lowest first, so the code is
// reversed: 0001101 is passed on as 1011000.
void PngStream::PutCode(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) {
        reversed = (reversed << 1) | ((code >> i) & 1);
    }
    PutBits(reversed, length);
}

// Also takes the end mark 256 and the length codes from 257, which share this alphabet with the
// byte values.
void PngStream::PutLiteral(int value) {
    // The fixed literal/length code.
    if (value < 144) {
        PutCode(0x30 + static_cast<std::uint32_t>(value), 8);
    } else if (value < 256) {
        PutCode(0x190 + static_cast<std::uint32_t>(value - 144), 9);
    } else if (value < 280) {
        PutCode(static_cast<std::uint32_t>(value - 256), 7);
    } else {
        PutCode(0xC0 + static_cast<std::uint32_t>(value - 280), 8);
    }
}

// Finds the last base not above each value and sends the remainder as extra bits. Length 20 gives
// base 19, so code 269 and remainder 1 in 2 bits; distance 6 gives base 5, so code 4 and remainder
// 1 in 1 bit.
void PngStream::PutMatch(int length, int distance) {
    int l = 28;
    while (kLengthBase[l] > length) {
        --l;
    }
    PutLiteral(257 + l);
    PutBits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistBase[d] > distance) {
        --d;
    }
    PutCode(static_cast<std::uint32_t>(d), 5);
    PutBits(static_cast<std::uint32_t>(distance - kDistBase[d]), kDistExtra[d]);
}

void PngStream::Finish() {
    PutLiteral(256);  // end of block
    // The checksum must start on a byte boundary, so zero bits fill up the last byte.
    if (_bitCount > 0) {
        PutBits(0, 8 - _bitCount);
    }
    PutU32(_z, (_adlerB << 16) | _adlerA);

    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    _png.assign(kSignature, kSignature + 8);
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(_width));
    PutU32(header, static_cast<std::uint32_t>(_height));
    // 8 bits a channel, RGB, deflate, adaptive filtering, not interlaced.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(_png, "IHDR", header.data(), header.size());
    PutChunk(_png, "IDAT", _z.data(), _z.size());
    PutChunk(_png, "IEND", nullptr, 0);
    // The buffers a full screen needed go now; the file is kept.
    _filtered = {};
    _z = {};
    _head = {};
    _prev = {};
    _rgb = nullptr;
    _done = true;
}

}  // namespace bv
