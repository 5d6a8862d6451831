#pragma once

#include <span>

#include "host/core/Math.h"
#include "host/render/Material.h"

namespace Quillora::Player::Scene2DNodes {

inline constexpr const char* SaturationKeyword = "SATURATION";
inline constexpr const char* SaturationProperty = "_Saturation";

// The skeletal nodes' SetColor on their materials: each takes the colour's r, g, b with its own
// alpha kept and "_Saturation" = saturation; a saturation more than 0.001 from 1 switches
// "SATURATION" on in all of them once (saturationOn), and it is never switched off.
void TintMaterials(std::span<const Host::MaterialPtr> materials, Host::Color color, float saturation,
                   bool& saturationOn);

} // namespace Quillora::Player::Scene2DNodes
