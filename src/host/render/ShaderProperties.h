#pragma once

#include <vector>

#include "host/render/Shader.h"

namespace Host {

// A declared property of a shader written in code; a texture defaults to white unless black.
inline ShaderProperty ShaderProp(const char* name, PropertyType type, Vec4 value = {}, bool defaultBlack = false) {
    ShaderProperty p;
    p.name = name;
    p.type = type;
    p.defaultValue = value;
    p.defaultBlack = defaultBlack;
    return p;
}

// The properties plus the blend state "_SrcBlend", "_DstBlend" and "_BlendOp" (add) with these
// default factors.
inline std::vector<ShaderProperty> WithBlendProperties(std::vector<ShaderProperty> properties, float src, float dst) {
    properties.push_back(ShaderProp("_SrcBlend", PropertyType::Int, {src, 0, 0, 0}));
    properties.push_back(ShaderProp("_DstBlend", PropertyType::Int, {dst, 0, 0, 0}));
    properties.push_back(ShaderProp("_BlendOp", PropertyType::Int, {0, 0, 0, 0}));
    return properties;
}

} // namespace Host
