/*
 * Provides a node that draws nothing: the stage's calls land in public fields for a test to read,
 * while other public fields are set by the test to steer its answers and failures.
 */
#pragma once

#include <string>
#include <vector>

#include "player/stage/TransformNode.h"

namespace Quillora::Testing {

// A leaf that records what the stage tells it and answers with what a test sets.
class ProbeNode : public Player::Node {
public:
    explicit ProbeNode(std::string_view id) : Node(id) {}

    void SetZ(float value) override { z = value; }
    void SetVisible(bool value) override { visible = value; }
    // Layer names pile up in call order, but colour and saturation hold the last call only.
    void SetColor(std::string_view layer, Host::Color c, float s) override {
        colorLayers.emplace_back(layer);
        color = c;
        saturation = s;
    }
    bool GetBounds(Player::Bounds& out) override {
        // Until a test sets bounds, the base class answers.
        if (!bounds) return Node::GetBounds(out);
        out = *bounds;
        return true;
    }
    bool HitTest(Host::Vec2) override { return hit; }
    void Animate(std::string_view name, float t) override {
        animation = name;
        animationTime = t;
    }
    std::vector<std::string> GetLayers() override { return layers; }
    void UpdateNode(float dt) override {
        // Counted before the throw, while the time is added after it: steps of 0.5 and 0.5 with
        // the second throwing leave updates at 2 and updated at 0.5.
        ++updates;
        if (throwOnUpdate) throw std::runtime_error("update failed");
        updated += dt;
    }
    void Destroy() override {
        // A failing destroy still counts, so tests can tell it was attempted.
        ++destroyed;
        if (throwOnDestroy) throw std::runtime_error("destroy failed");
    }

    float z = 0;
    bool visible = true;
    std::vector<std::string> colorLayers;
    Host::Color color;
    float saturation = 1;
    std::optional<Player::Bounds> bounds;
    bool hit = false;
    std::vector<std::string> layers;
    int updates = 0;
    bool throwOnUpdate = false;
    bool throwOnDestroy = false;
    float updated = 0;
    int destroyed = 0;
    std::string animation;
    float animationTime = 0;
};

} // namespace Quillora::Testing
