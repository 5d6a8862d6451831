#pragma once

#include "host/render/Sprite.h"
#include "host/ui/Graphic.h"

namespace Host::UI {

// A sprite stretched over its rectangle (a plain colour without one), tinted by its colour. With
// preserve aspect the sprite keeps its proportions inside the rectangle, placed by the pivot. Its
// preferred size is the sprite's size in pixels.
class Image : public Graphic {
public:
    const SpritePtr& GetSprite() const { return sprite; }
    void SetSprite(SpritePtr value);
    bool GetPreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value);

    float PreferredWidth() const override { return sprite ? sprite->GetRect().width : 0; }
    float PreferredHeight() const override { return sprite ? sprite->GetRect().height : 0; }

protected:
    void OnPopulateMesh() override;
    TextureRef MainTexture() const override;
    void OnColorChanged() override;

private:
    SpritePtr sprite;
    bool preserveAspect = false;
};

} // namespace Host::UI
