#pragma once

#include <memory>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "player/engine/EngineModule.h"

namespace Quillora::Player {

// Commands still being tried out: TextBoxLeftMargin moves the text box sideways.
class Experimental : public Host::Component, public EngineModule {
public:
    // The text box's layout node as the user interface provides it: a local position in its
    // parent's space.
    class TextBoxRect {
    public:
        virtual ~TextBoxRect() = default;
        virtual Host::Vec3 GetLocalPosition() const = 0;
        virtual void SetLocalPosition(Host::Vec3 position) = 0;
    };

    void SetActive(bool active) override;
    void CollectResources(const CommandList& commands, ResourceCollector& collector) override;
    bool Apply(Timeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void OnTimelineStart(Timeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(Timeline& timeline, float dt) override;

    // Set up with the user interface's scene; held weakly, so a text box that is gone is skipped.
    void SetTextBoxRect(std::weak_ptr<TextBoxRect> rect) { _textBoxRect = std::move(rect); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::weak_ptr<TextBoxRect> _textBoxRect;
};

} // namespace Quillora::Player
