#pragma once
#include <string_view>

namespace bv::shaders {

// Shaders the GPU backend provides to materials, by name. Every pass reads the
// pass's source image as "_MainTex" and may read "_MainTex_TexelSize"
// (1 / width, 1 / height, width, height), which the backend sets.
//
// "FastBloom", the camera's glow:
//   pass 0  brightness threshold and a 4x4 reduction; reads "_Spread" (float)
//           and "_ThresholdParams" (x scales the colour, y is added: (1, -t)
//           keeps what is brighter than t)
//   pass 1  blur while halving, "_Spread" source texels wide
//   pass 2  blur while doubling, "_Spread" source texels wide
//   pass 3  the source plus "_BloomTex" times "_BloomIntensity"
// and, for a glow made from a redraw of the world (ImageEffect::OnAddToImage):
//   pass 4  blur while halving, as pass 1, with pass 0's threshold and mask
//           applied to each tap ("_Spread", "_ThresholdParams")
//   pass 5  the source times "_BloomIntensity", to be added onto the frame
inline constexpr std::string_view FastBloom = "FastBloom";

}  // namespace bv::shaders
