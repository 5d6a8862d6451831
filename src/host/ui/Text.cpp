/*
 * Connects a text mesh to the UI's layout and drawing. Setters update the settings, pass them to
 * the mesh and, where sizes can change, raise contentVersion and mark the layout dirty. The
 * preferred sizes are measured on demand and cached against that version. UpdateGeometry gives the
 * mesh the current rectangle, and the part methods then expose its batches for drawing.
 */
#include "host/ui/Text.h"

#include "host/render/Shader.h"

namespace Host::UI {
namespace {

const MaterialPtr& TextMaterial() {
    // Built on the first call and shared by all texts; the shader has to be registered before Find
    // looks it up.
    static MaterialPtr material = [] {
        TextMesh::RegisterShader();
        return Material::Create(Shader::Find(TextMesh::ShaderName));
    }();
    return material;
}

} // namespace

Text::Text() {
    settings.style.size = 14;
    settings.style.color = GetColor();
    mesh.SetSettings(settings);
}

void Text::Awake() {
    Graphic::Awake();
    SetMaterial(TextMaterial());
}

void Text::SetText(std::string_view value) {
    if (value == mesh.Text()) return;
    mesh.SetText(value);
    ++contentVersion;
    SetLayoutDirty();
}

void Text::SetSettings(const TextSettings& value) {
    TextSettings next = value;
    // The graphic owns the colour, so the one in the passed settings is overwritten.
    next.style.color = GetColor();
    settings = next;
    SettingsChanged();
}

void Text::SettingsChanged() {
    mesh.SetSettings(settings);
    // A new version makes both cached preferred sizes stale.
    ++contentVersion;
    SetLayoutDirty();
}

void Text::SetFontSize(int size) {
    if (size == settings.style.size) return;
    settings.style.size = size;
    SettingsChanged();
}

void Text::SetAlignment(TextAnchor value) {
    if (value == settings.alignment) return;
    settings.alignment = value;
    mesh.SetSettings(settings); // placement only: the preferred sizes stay
}

void Text::SetFontStyle(bool bold, bool italic) {
    if (bold == settings.style.bold && italic == settings.style.italic) return;
    settings.style.bold = bold;
    settings.style.italic = italic;
    SettingsChanged();
}

void Text::SetWrap(bool value) {
    if (value == settings.wrap) return;
    settings.wrap = value;
    SettingsChanged();
}

void Text::SetRichText(bool value) {
    if (value == settings.richText) return;
    settings.richText = value;
    SettingsChanged();
}

void Text::SetBestFit(bool on, int minSize, int maxSize) {
    if (on == settings.bestFit && minSize == settings.minSize && maxSize == settings.maxSize) return;
    settings.bestFit = on;
    settings.minSize = minSize;
    settings.maxSize = maxSize;
    SettingsChanged();
}

void Text::SetLineSpacing(float value) {
    if (value == settings.lineSpacing) return;
    settings.lineSpacing = value;
    SettingsChanged();
}

// Colour does not affect sizes, so neither the version nor the layout is touched.
void Text::OnColorChanged() {
    settings.style.color = GetColor();
    mesh.SetSettings(settings);
}

int Text::FontSizeUsed() { return Layout().FontSize(); }

const TextLayout& Text::Layout() {
    // Brings the mesh up to date first, so that the layout matches the current text and rectangle.
    UpdateGeometry();
    return mesh.Layout();
}

float Text::PreferredWidth() const {
    // The cached version starts at the largest 64-bit value and contentVersion at 0, so the first
    // call measures.
    if (preferredWidthVersion != contentVersion) {
        TextSettings unwrapped = settings;
        // Best fit would pick a size from the rectangle; the preferred size is measured at the set
        // font size.
        unwrapped.bestFit = false;
        preferredWidth = TextLayout::PreferredWidth(mesh.Text(), unwrapped);
        preferredWidthVersion = contentVersion;
    }
    return preferredWidth;
}

float Text::PreferredHeight() const {
    const RectTransform* rt = GetRectTransform();
    float width = rt ? rt->Width() : 0;
    // Wrapped height depends on the width as well, so a resized rectangle also forces a new
    // measurement.
    if (preferredHeightVersion != contentVersion || preferredHeightWidth != width) {
        TextSettings fixedSize = settings;
        fixedSize.bestFit = false;
        // A width of 0 is passed when wrapping is off.
        preferredHeight = TextLayout::PreferredHeight(mesh.Text(), fixedSize, settings.wrap ? width : 0);
        preferredHeightVersion = contentVersion;
        preferredHeightWidth = width;
    }
    return preferredHeight;
}

void Text::UpdateGeometry() {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return;
    mesh.SetRect(rt->GetRect());
    mesh.Update();
    GlyphAtlas::Shared().Apply();
}

Bounds Text::GetBounds() const {
    EnsureUpToDate();
    Bounds local = mesh.GetBounds();
    // Empty bounds are returned as the default instead of being transformed to world space.
    return local.IsEmpty() ? Bounds{} : WorldBounds(local);
}

const void* Text::BatchTexture() const {
    const auto& batches = mesh.Batches();
    // A text on two atlas pages keeps its own place.
    if (batches.size() != 1) return nullptr;
    return batches[0].material->GetTexture(Material::MainTexId()).texture.get();
}

std::size_t Text::PartCount() const {
    EnsureUpToDate();
    return mesh.Batches().size();
}

// Unlike PartCount, this does not refresh the mesh, so the index refers to the batches of the last
// update. The texture is set only on success.
bool Text::PartGeometry(std::size_t part, DrawGeometry& out, TextureRef& mainTexture) const {
    const auto& batches = mesh.Batches();
    if (part >= batches.size()) return false;
    const auto& batch = batches[part];
    if (!MeshRenderer::CpuGeometry(*batch.mesh, batch.mesh->GetSubMesh(), out)) return false;
    mainTexture = batch.material->GetTexture(Material::MainTexId());
    return true;
}

} // namespace Host::UI
