/*
 * Applies a tint and a saturation to a set of materials, with the caller keeping the keyword flag
 * between calls.
 */
#include "player/stage/MaterialTint.h"

#include <cmath>

#include "host/render/Shader.h"

namespace Quillora::Player::Scene2DNodes {

void TintMaterials(std::span<const Host::MaterialPtr> materials, Host::Color color, float saturation,
                   bool& saturationOn) {
    if (std::fabs(saturation - 1) > 0.001f && !saturationOn) {
        for (const auto& m : materials) m->EnableKeyword(SaturationKeyword);
        saturationOn = true;
    }
    static const int saturationId = Host::Shader::PropertyToID(SaturationProperty);
    for (const auto& m : materials) {
        // The alpha comes from the material itself, so color.a has no effect here.
        m->SetColor(Host::Color{color.r, color.g, color.b, m->GetColor().a});
        m->SetFloat(saturationId, saturation);
    }
}

} // namespace Quillora::Player::Scene2DNodes
