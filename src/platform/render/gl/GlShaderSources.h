#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// The renderer's shaders, in GlProgram's common dialect.
namespace bv::glsl {

namespace detail {
// Two pieces of source as one, made at compile time (GLSL 1.00 has no
// include): the result ends in the second piece's terminating zero.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> Join(const char (&a)[A], const char (&b)[B]) {
    std::array<char, A + B - 1> out{};
    for (std::size_t i = 0; i + 1 < A; ++i) {
        out[i] = a[i];
    }
    for (std::size_t i = 0; i < B; ++i) {
        out[A - 1 + i] = b[i];
    }
    return out;
}
template <std::size_t N>
constexpr std::string_view View(const std::array<char, N>& source) {
    return {source.data(), N - 1};
}
}  // namespace detail

// Sprites, particles, UI quads and glyphs: one textured, tinted quad each.
// Vertices are screen pixels (origin top-left, y down); uScreenToClip maps
// them to clip space. The texture holds premultiplied colour, so the tint is
// premultiplied too and the blend is (one, one minus source alpha).
inline constexpr std::string_view SpriteVertex = R"(
ATTRIBUTE vec2 aPosition;
ATTRIBUTE vec2 aTexCoord;
ATTRIBUTE vec4 aColor;
uniform vec4 uScreenToClip;
VARYING_OUT vec2 vTexCoord;
VARYING_OUT vec4 vColor;
void main() {
    vTexCoord = aTexCoord;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    gl_Position = vec4(aPosition * uScreenToClip.xy + uScreenToClip.zw, 0.0, 1.0);
}
)";

inline constexpr std::string_view SpriteFragment = R"(
uniform sampler2D uTexture;
VARYING_IN vec2 vTexCoord;
VARYING_IN vec4 vColor;
void main() {
    FRAG_COLOR = TEXTURE(uTexture, vTexCoord) * vColor;
}
)";

// Quads of one colour (a plain quad, or a sprite that is one colour all
// over): the same vertices, no texture read.
inline constexpr std::string_view FlatVertex = R"(
ATTRIBUTE vec2 aPosition;
ATTRIBUTE vec2 aTexCoord;
ATTRIBUTE vec4 aColor;
uniform vec4 uScreenToClip;
VARYING_OUT vec4 vColor;
void main() {
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    gl_Position = vec4(aPosition * uScreenToClip.xy + uScreenToClip.zw, 0.0, 1.0);
}
)";

inline constexpr std::string_view FlatFragment = R"(
VARYING_IN vec4 vColor;
void main() {
    FRAG_COLOR = vColor;
}
)";

// Image passes: a quad over the whole destination, reading the source in 0..1.
inline constexpr std::string_view FullScreenVertex = R"(
ATTRIBUTE vec2 aPosition;
VARYING_OUT vec2 vTexCoord;
void main() {
    vTexCoord = aPosition * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

inline constexpr std::string_view CopyFragment = R"(
uniform sampler2D _MainTex;
VARYING_IN vec2 vTexCoord;
void main() {
    FRAG_COLOR = TEXTURE(_MainTex, vTexCoord);
}
)";

// The glow's four passes. Offsets are in source texels times _Spread; each
// bilinear tap already averages 2 x 2 texels, so four taps at (+-1, +-1) cover
// the 4 x 4 block a quarter-size pixel stands for.
//
// The world's image holds the glow mask in its alpha (what glows: obstacles,
// coins, the vehicle, effects; not the backdrop or the ground), so that
// brightness alone never makes a light background glow: each tap's colour
// above the threshold counts only as far as the mask covers it.
// What both threshold passes read: a tap's colour above the threshold, as far
// as the glow mask covers it.
inline constexpr char kBloomBright[] = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Spread;
uniform vec4 _ThresholdParams;
VARYING_IN vec2 vTexCoord;
vec3 Bright(vec2 at) {
    vec4 t = TEXTURE(_MainTex, at);
    return max(t.rgb * _ThresholdParams.x + _ThresholdParams.y, vec3(0.0)) * t.a;
}
)";

inline constexpr auto kBloomThreshold = detail::Join(kBloomBright, R"(
void main() {
    vec2 o = _MainTex_TexelSize.xy * _Spread;
    vec3 c = Bright(vTexCoord + vec2(-o.x, -o.y));
    c += Bright(vTexCoord + vec2(o.x, -o.y));
    c += Bright(vTexCoord + vec2(-o.x, o.y));
    c += Bright(vTexCoord + vec2(o.x, o.y));
    FRAG_COLOR = vec4(c * 0.25, 1.0);
}
)");
inline constexpr std::string_view BloomThresholdFragment = detail::View(kBloomThreshold);

// Blur while halving: the centre weighted four, the four diagonals one each.
inline constexpr std::string_view BloomDownFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Spread;
VARYING_IN vec2 vTexCoord;
void main() {
    vec2 o = _MainTex_TexelSize.xy * _Spread;
    vec3 c = TEXTURE(_MainTex, vTexCoord).rgb * 4.0;
    c += TEXTURE(_MainTex, vTexCoord + vec2(-o.x, -o.y)).rgb;
    c += TEXTURE(_MainTex, vTexCoord + vec2(o.x, -o.y)).rgb;
    c += TEXTURE(_MainTex, vTexCoord + vec2(-o.x, o.y)).rgb;
    c += TEXTURE(_MainTex, vTexCoord + vec2(o.x, o.y)).rgb;
    FRAG_COLOR = vec4(c * 0.125, 1.0);
}
)";

// Blur while doubling: a tent of eight taps, the diagonals weighted two.
inline constexpr std::string_view BloomUpFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Spread;
VARYING_IN vec2 vTexCoord;
void main() {
    vec2 o = _MainTex_TexelSize.xy * _Spread;
    vec3 c = TEXTURE(_MainTex, vTexCoord + vec2(-2.0 * o.x, 0.0)).rgb;
    c += TEXTURE(_MainTex, vTexCoord + vec2(2.0 * o.x, 0.0)).rgb;
    c += TEXTURE(_MainTex, vTexCoord + vec2(0.0, -2.0 * o.y)).rgb;
    c += TEXTURE(_MainTex, vTexCoord + vec2(0.0, 2.0 * o.y)).rgb;
    c += TEXTURE(_MainTex, vTexCoord + vec2(-o.x, -o.y)).rgb * 2.0;
    c += TEXTURE(_MainTex, vTexCoord + vec2(o.x, -o.y)).rgb * 2.0;
    c += TEXTURE(_MainTex, vTexCoord + vec2(-o.x, o.y)).rgb * 2.0;
    c += TEXTURE(_MainTex, vTexCoord + vec2(o.x, o.y)).rgb * 2.0;
    FRAG_COLOR = vec4(c / 12.0, 1.0);
}
)";

// The first halving of a glow drawn from a redraw of the world at a quarter
// of the size: pass 1's kernel, each tap through the threshold and the mask
// as in the threshold pass (the redraw stands in for its 4 x 4 reduction).
inline constexpr auto kBloomDownThreshold = detail::Join(kBloomBright, R"(
void main() {
    vec2 o = _MainTex_TexelSize.xy * _Spread;
    vec3 c = Bright(vTexCoord) * 4.0;
    c += Bright(vTexCoord + vec2(-o.x, -o.y));
    c += Bright(vTexCoord + vec2(o.x, -o.y));
    c += Bright(vTexCoord + vec2(-o.x, o.y));
    c += Bright(vTexCoord + vec2(o.x, o.y));
    FRAG_COLOR = vec4(c * 0.125, 1.0);
}
)");
inline constexpr std::string_view BloomDownThresholdFragment = detail::View(kBloomDownThreshold);

// The glow alone, scaled, for an additive blend onto the frame.
inline constexpr std::string_view BloomAddFragment = R"(
uniform sampler2D _MainTex;
uniform float _BloomIntensity;
VARYING_IN vec2 vTexCoord;
void main() {
    FRAG_COLOR = vec4(TEXTURE(_MainTex, vTexCoord).rgb * _BloomIntensity, 0.0);
}
)";

inline constexpr std::string_view BloomCombineFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _BloomTex;
uniform float _BloomIntensity;
VARYING_IN vec2 vTexCoord;
void main() {
    vec3 c = TEXTURE(_MainTex, vTexCoord).rgb + TEXTURE(_BloomTex, vTexCoord).rgb * _BloomIntensity;
    FRAG_COLOR = vec4(c, 1.0);
}
)";

}  // namespace bv::glsl
