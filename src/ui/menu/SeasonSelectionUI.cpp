/*
 * Fills the season list and keeps the mark on the selected season. Setting a list drops the old
 * rows, picks a container by the number of seasons, copies a row for each season when a container
 * and the copy function are there, and applies the stored selection again. A tap runs from the row
 * to the caller's onSelect. The selected id is kept apart from the rows, so it may be set before
 * the list arrives.
 */
#include "ui/menu/SeasonSelectionUI.h"

#include "host/render/Sprite.h"
#include "ui/I18N.h"
#include "ui/NoBreakText.h"
#include "ui/menu/MenuParts.h"

namespace Quillora::Player::UI {

using namespace MenuParts;

// An empty title hides the title part and leaves the previous text in it.
void SeasonItemUI::SetTitle(const std::string& title) {
    if (title.empty()) {
        Show(_titleRect, false);
        return;
    }
    Show(_titleRect, true);
    if (_title) _title->SetText(NoBreakText::Apply(title));
}

void SeasonItemUI::SetThumbnail(const Host::TexturePtr& texture) {
    if (!_image) return;
    const bool real = texture != nullptr;
    const Host::TexturePtr& shown = real ? texture : Host::Texture::Black();
    const float w = static_cast<float>(shown->Width()), h = static_cast<float>(shown->Height());
    _image->SetSprite(Host::Sprite::Create(shown, {0, 0, w, h}, {0.5f, 0.5f}, 1));
    _image->SetPreserveAspect(real);
}

void SeasonItemUI::SetSelected(bool on) {
    selected = on;
    Show(_selectionRect, on);
}

void SeasonItemUI::OnClick() {
    if (!selected) Run(onTap);
}

void SeasonSelectionUI::MakeTemplateRoot() {
    if (!templateRoot) templateRoot = MenuParts::MakeTemplateRoot(this, {_item});
}

void SeasonSelectionUI::Start() {
    MakeTemplateRoot();
    I18N::Bind(_title);
}

void SeasonSelectionUI::OnEnable() { ScrollTo(); }

void SeasonSelectionUI::SetSeasons(const std::vector<SeasonInfo>* seasons) {
    // The entries hold raw pointers to the rows, so they are dropped before the rows are cleared.
    entries.clear();
    MakeTemplateRoot();
    ClearChildren(_content);
    if (_scroll && _scroll->GetContent()) ClearChildren(_scroll->GetContent()->GetGameObject());
    if (!seasons) return;
    Host::GameObject* container = _content;
    // Three seasons go into the fixed container, four into the scroll view. Both were emptied
    // above because the previous list may have used the other one.
    if (seasons->size() > 3) {
        container = _scroll && _scroll->GetContent() ? _scroll->GetContent()->GetGameObject() : nullptr;
        Show(_scroll, true);
        ScrollTo();
    } else {
        Show(_scroll, false);
    }
    if (container && copyItem) {
        for (const SeasonInfo& season : *seasons) {
            SeasonItemUI* item = copyItem(container);
            item->SetTitle(season.title);
            item->SetThumbnail(season.thumbnail);
            item->onTap = season.onSelect;
            entries.push_back({season.id, item});
        }
    }
    // New rows start unselected, so the remembered id is applied to them here.
    SelectSeason(selectedId);
}

// No id unmarks all rows. An id that matches no row does the same, but stays stored for the next
// list.
void SeasonSelectionUI::SelectSeason(std::optional<std::string> id) {
    selectedId = std::move(id);
    for (Entry& entry : entries) entry.item->SetSelected(selectedId && entry.id == *selectedId);
}

void SeasonSelectionUI::SetVisible(bool on) {
    Show(this, on);
    visible = on;
}

void SeasonSelectionUI::ShowBackButton(bool on) { Show(_backBtn, on); }

void SeasonSelectionUI::SetCloseable(bool on) {
    Show(_closeBtn, on);
    closeable = on;
}

// The routine starts only while the object is active in the hierarchy; a list filled while hidden
// is scrolled from OnEnable instead.
void SeasonSelectionUI::ScrollTo() {
    if (GetGameObject()->ActiveInHierarchy()) StartRoutine(ScrollToTop());
}

Host::Routine SeasonSelectionUI::ScrollToTop() {
    co_await Host::EndOfFrame(); // the layout is built by then
    if (_scroll) _scroll->SetVerticalNormalizedPosition(1);
}

} // namespace Quillora::Player::UI
