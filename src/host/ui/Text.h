#pragma once

#include <string>
#include <string_view>

#include "host/text/TextMesh.h"
#include "host/ui/Graphic.h"

namespace Host::UI {

// A text laid out in its rectangle with the host's fonts: formatting tags, wrapping, alignment and
// best fit as TextSettings has them. Its colour is the colour of untagged characters; a change of
// colour alone (or of a text that differs only in colour tags) keeps the shaped glyphs. Its
// preferred width is the unwrapped width at the font size, its preferred height the height
// wrapped at the current width.
class Text : public Graphic {
public:
    Text();

    const std::string& GetText() const { return mesh.Text(); }
    void SetText(std::string_view value);

    const TextSettings& GetSettings() const { return settings; }
    // Everything but the colour (which stays the graphic's).
    void SetSettings(const TextSettings& value);
    int GetFontSize() const { return settings.style.size; }
    void SetFontSize(int size);
    TextAnchor GetAlignment() const { return settings.alignment; }
    void SetAlignment(TextAnchor value);
    void SetFontStyle(bool bold, bool italic);
    void SetWrap(bool value);
    void SetRichText(bool value);
    void SetBestFit(bool on, int minSize, int maxSize);
    void SetLineSpacing(float value);

    // The size the text was laid out at (the best fit when that is on).
    int FontSizeUsed();
    const TextLayout& Layout();
    TextMesh& Mesh() { return mesh; }

    float PreferredWidth() const override;
    float PreferredHeight() const override;

    void UpdateGeometry() override;
    Bounds GetBounds() const override;
    std::size_t PartCount() const override;
    bool PartGeometry(std::size_t part, DrawGeometry& out, TextureRef& mainTexture) const override;
    bool Geometry(DrawGeometry& out, TextureRef& mainTexture) const override { return PartGeometry(0, out, mainTexture); }
    const void* BatchTexture() const override;

protected:
    void Awake() override;
    void OnPopulateMesh() override {}
    void OnColorChanged() override;

private:
    void SettingsChanged();

    mutable TextMesh mesh;
    TextSettings settings;
    std::uint64_t contentVersion = 0;
    mutable std::uint64_t preferredWidthVersion = ~0ull;
    mutable float preferredWidth = 0;
    mutable std::uint64_t preferredHeightVersion = ~0ull;
    mutable float preferredHeightWidth = 0;
    mutable float preferredHeight = 0;
};

} // namespace Host::UI
