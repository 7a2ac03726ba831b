#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bv {

// A PNG encoder that works a few rows at a time, for a build with no thread
// to encode on: each Step does a bounded amount of work, so a full screen is
// encoded over a number of frames without one of them stalling. The output
// is a standard 24-bit RGB PNG (each row filtered by the usual smallest-sum
// choice of the five filters, then deflated with LZ77 and the fixed Huffman
// codes, one zlib stream in one IDAT chunk).
class PngStream {
  public:
    // Starts a picture; `rgb` (width * height * 3 bytes, rows from the top)
    // must stay alive and unchanged until Step returns true. False, and
    // nothing to step, for an empty or absurdly large picture.
    bool Begin(int width, int height, const std::uint8_t* rgb);
    // Filters and compresses up to `rows` more rows; true once the picture
    // is complete and png() holds the whole file.
    bool Step(int rows);
    bool done() const { return _done; }
    const std::vector<std::uint8_t>& png() const { return _png; }

    // The whole picture in one call.
    static bool Encode(int width, int height, const std::uint8_t* rgb,
                       std::vector<std::uint8_t>& png);

  private:
    void FilterRow(int y);
    // Compresses the filtered bytes up to `end`, keeping the lookahead a
    // match needs unless `final`.
    void Compress(std::size_t end, bool final);
    void PutBits(std::uint32_t bits, int count);
    void PutCode(std::uint32_t code, int length);  // a Huffman code, first bit first
    void PutLiteral(int value);
    void PutMatch(int length, int distance);
    void Finish();

    int _width = 0;
    int _height = 0;
    const std::uint8_t* _rgb = nullptr;
    int _row = 0;
    bool _done = true;

    std::vector<std::uint8_t> _filtered;  // the zlib stream's input
    std::vector<std::uint8_t> _trial;     // one row under each filter
    std::size_t _pos = 0;                 // next byte of _filtered to compress
    std::uint32_t _adlerA = 1;
    std::uint32_t _adlerB = 0;
    std::vector<std::int32_t> _head;  // by hash of 3 bytes: the last position seen
    std::vector<std::int32_t> _prev;  // by position in the window: the one before
    std::vector<std::uint8_t> _z;     // the zlib stream so far
    std::uint32_t _bitBuffer = 0;
    int _bitCount = 0;
    std::vector<std::uint8_t> _png;
};

}  // namespace bv
