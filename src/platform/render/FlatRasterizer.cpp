/*
 * Paints sprites, particles and UI as flat coloured quads into a buffer of three bytes per pixel,
 * with no textures; each visible character of a text becomes a block. The Fill methods work out
 * corners in pixels of the whole screen and pass them to FillQuad, which clips them to this
 * object's window and hands rows to FillSpan, the one place that writes pixels. The window's
 * origin is subtracted only there. Nothing is sorted, so later calls paint over earlier ones.
 */
#include "platform/render/FlatRasterizer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/text/TextMetrics.h"
#include "platform/text/Utf8.h"

namespace bv {
namespace {

// Blocks fill this share of a character's advance and of the font size, so
// neighbouring characters stay apart and a label reads as a row of glyphs.
constexpr float kBlockWidth = 0.8f;
constexpr float kBlockHeight = 0.7f;

// Clamps first, so colours outside 0..1 cannot wrap around; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(channel) * 255.0f));
}

// Joins the bytes of one UTF-8 sequence: C3 A9 with length 2 keeps 3 from the lead byte, and (3 <<
// 6) | 0x29 gives 0xE9. A sequence cut off by the end of the text yields its lead byte alone, so
// nothing is read past the end.
char32_t DecodeAt(std::string_view s, std::size_t i, std::size_t length) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (length == 1 || i + length > s.size()) {
        return lead;
    }
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return cp;
}

}  // namespace

FlatRasterizer::FlatRasterizer(int x, int y, int width, int height, std::span<std::uint8_t> rgb)
    : _x(x), _y(y), _width(width), _height(height), _rgb(rgb) {}

// Alpha is forced to 1 so that the old pixels are overwritten, not blended with.
void FlatRasterizer::Clear(Color color) {
    for (int py = _y; py < _y + _height; ++py) {
        FillSpan(py, _x, _x + _width, color.WithAlpha(1));
    }
}

// Does no clipping: the row and [x0, x1) must already lie inside the window, in screen pixels, and
// the buffer must hold width * height * 3 bytes.
void FlatRasterizer::FillSpan(int screenY, int x0, int x1, Color color) {
    std::uint8_t* out =
        _rgb.data() + (static_cast<std::size_t>(screenY - _y) * static_cast<std::size_t>(_width) +
                       static_cast<std::size_t>(x0 - _x)) *
                          3;
    const unsigned src[3] = {ToByte(color.r), ToByte(color.g), ToByte(color.b)};
    const unsigned alpha = ToByte(color.a);
    const int count = x1 - x0;
    if (alpha == 255) {
        for (int i = 0; i < count; ++i, out += 3) {
            out[0] = static_cast<std::uint8_t>(src[0]);
            out[1] = static_cast<std::uint8_t>(src[1]);
            out[2] = static_cast<std::uint8_t>(src[2]);
        }
        return;
    }
    // Source over, in whole numbers: the same bytes on every machine.
    const unsigned keep = 255 - alpha;
    for (int i = 0; i < count; ++i, out += 3) {
        for (int k = 0; k < 3; ++k) {
            // Adding 127 rounds to nearest instead of down: 255 at alpha 128 over 0 gives 32767 /
            // 255 = 128.
            out[k] = static_cast<std::uint8_t>((src[k] * alpha + out[k] * keep + 127) / 255);
        }
    }
}

// Takes a convex quad with its corners in order around the outline, in either direction.
void FlatRasterizer::FillQuad(const Vec2 (&corners)[4], Color color) {
    if (color.a <= 0) {
        return;
    }
    const Rect bounds = BoundsOf(corners);
    // Converting a non-finite float to int is undefined, so such a quad is dropped before the
    // casts below.
    if (!std::isfinite(bounds.xMin) || !std::isfinite(bounds.yMin) || !std::isfinite(bounds.xMax) ||
        !std::isfinite(bounds.yMax)) {
        return;
    }
    // Row by row: a row of pixel centres crosses a convex quad's outline
    // twice, and the pixels whose centres lie between the crossings are
    // covered. Edges are half-open in y, so a corner on the row counts once.
    const int y0 = std::max(_y, static_cast<int>(std::floor(bounds.yMin)));
    const int y1 = std::min(_y + _height, static_cast<int>(std::ceil(bounds.yMax)));
    for (int py = y0; py < y1; ++py) {
        const float cy = static_cast<float>(py) + 0.5f;
        float left = INFINITY;
        float right = -INFINITY;
        for (int i = 0; i < 4; ++i) {
            const Vec2 a = corners[i];
            const Vec2 b = corners[(i + 1) % 4];
            if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy)) {
                // The test above puts the two ends on different sides of the row, so b.y - a.y
                // cannot be zero and level edges are skipped.
                const float x = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // Also true when no edge crossed the row, as left and right then still hold their
        // infinities.
        if (!(left < right)) {
            continue;
        }
        // Centres px + 0.5 in [left, right).
        const int x0 = std::max(_x, static_cast<int>(std::ceil(left - 0.5f)));
        // For left 2.3 and right 5.5 this gives pixels 2 to 4; the centre 5.5 is left to a
        // neighbour starting there, so a shared edge is not blended twice.
        const int x1 = std::min(_x + _width, static_cast<int>(std::ceil(right - 0.5f)));
        if (x0 < x1) {
            FillSpan(py, x0, x1, color);
        }
    }
}

void FlatRasterizer::FillWorldQuad(Vec2 worldCenter, Vec2 worldSize, float degrees, Color color,
                                   const CameraView& camera, Vec2 screenSize) {
    Vec2 corners[4];
    WorldQuadCorners(camera, screenSize, worldCenter, worldSize, degrees, corners);
    FillQuad(corners, color);
}

void FlatRasterizer::FillWorld(const SpriteDraw& draw, std::span<const ParticleQuad> particles,
                               const CameraView& camera, Vec2 screenSize) {
    if (!draw.isParticles) {
        FillWorldQuad(draw.center, draw.size, draw.rotation, draw.color, camera, screenSize);
        return;
    }
    const auto first = static_cast<std::size_t>(std::max(draw.firstParticle, 0));
    // The range is cut to the particles that exist; a start beyond the end draws nothing.
    const auto end = std::min(particles.size(),
                              first + static_cast<std::size_t>(std::max(draw.particleCount, 0)));
    for (std::size_t i = first; i < end; ++i) {
        const ParticleQuad& q = particles[i];
        FillWorldQuad(q.center, {q.size, q.size}, q.rotation, q.color, camera, screenSize);
    }
}

void FlatRasterizer::FillUi(const UiDraw& draw) {
    if (draw.kind == UiDraw::Kind::Text) {
        FillText(draw);
    } else {
        FillQuad(draw.corners, draw.color);
    }
}

// Lays text out in the upright bounds of the corners, so a turned label still gets level lines.
// The text is placed vertically as a whole, then each line horizontally by its own width.
void FlatRasterizer::FillText(const UiDraw& draw) {
    if (draw.text.empty() || draw.fontSize <= 0 || draw.color.a <= 0) {
        return;
    }
    const TextMetrics& metrics = TextMetrics::Current();
    const Rect box = draw.ScreenBounds();
    const float lineHeight = metrics.LineHeight(draw.fontSize);
    const Vec2 size = metrics.Measure(draw.text, draw.fontSize);
    // Relies on the anchors being numbered row by row, three to a row: 5 gives column 2 and row 1,
    // right and middle.
    const int column = static_cast<int>(draw.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(draw.alignment) / 3;     // upper, middle, lower
    float top = row == 0 ? box.yMin : (row == 1 ? box.center().y - size.y / 2 : box.yMax - size.y);
    const float blockHeight = draw.fontSize * kBlockHeight;

    std::string_view rest = draw.text;
    while (true) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        const float width = metrics.Measure(line, draw.fontSize).x;
        float x =
            column == 0 ? box.xMin : (column == 1 ? box.center().x - width / 2 : box.xMax - width);
        // Centres the block in its line: with a font size of 100 and a line height of 120, a block
        // of 70 starts 25 below the line's top.
        const float blockTop = top + (lineHeight - blockHeight) / 2;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t length = utf8::SequenceLength(static_cast<unsigned char>(line[i]));
            const char32_t cp = DecodeAt(line, i, length);
            const float advance = metrics.Advance(cp, draw.fontSize);
            if (cp != U' ' && cp != U'\t') {
                // An advance of 10 leaves 1 free on each side, so neighbouring blocks stand 2
                // apart.
                const float inset = advance * (1 - kBlockWidth) / 2;
                const Vec2 block[4] = {{x + inset, blockTop},
                                       {x + advance - inset, blockTop},
                                       {x + advance - inset, blockTop + blockHeight},
                                       {x + inset, blockTop + blockHeight}};
                FillQuad(block, draw.color);
            }
            x += advance;
            i += length;
        }
        // Tested after drawing, so the last line, which has no newline behind it, is still
        // painted.
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
        top += lineHeight;
    }
}

}  // namespace bv
