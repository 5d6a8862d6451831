#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/render/Texture.h"
#include "host/ui/Image.h"
#include "host/ui/ScrollRect.h"
#include "ui/UiElements.h"

namespace Quillora::Player::UI {

// One season of the story as the caller offers it.
struct SeasonInfo {
    std::string id;
    std::string title;
    Host::TexturePtr thumbnail; // may be null
    std::function<void()> onSelect;
};

// One entry of the list: a title part, a selection frame and a thumbnail; a tap starts the season
// unless it is the selected one.
class SeasonItemUI : public Host::Component {
public:
    UiElement* _titleRect = nullptr;
    UiElement* _selectionRect = nullptr;
    UiText* _title = nullptr;
    Host::UI::Image* _image = nullptr;
    std::function<void()> onTap;

    void SetTitle(const std::string& title);
    // A missing thumbnail shows the plain black texture filling the frame.
    void SetThumbnail(const Host::TexturePtr& texture);
    void SetSelected(bool on);
    bool IsSelected() const { return selected; }
    void OnClick();

private:
    bool selected = false;
};

// The list of seasons: a fixed container for up to three, a scroll view started at the top for
// more.
class SeasonSelectionUI : public Host::Component {
public:
    struct Entry {
        std::string id;
        SeasonItemUI* item = nullptr;
    };

    UiText* _title = nullptr;
    Host::GameObject* _content = nullptr;
    Host::UI::ScrollRect* _scroll = nullptr;
    SeasonItemUI* _item = nullptr;
    // Makes a copy of the entry template under the parent (the screen's builder sets it).
    std::function<SeasonItemUI*(Host::GameObject* parent)> copyItem;
    UiElement* _backBtn = nullptr;
    UiElement* _closeBtn = nullptr;

    void SetSeasons(const std::vector<SeasonInfo>* seasons);
    void SetSeasons(const std::vector<SeasonInfo>& seasons) { SetSeasons(&seasons); }
    void SelectSeason(std::optional<std::string> id);
    void SetVisible(bool on);
    void ShowBackButton(bool on);
    void SetCloseable(bool on);
    bool IsVisible() const { return visible; }
    bool IsCloseable() const { return closeable; }
    const std::vector<Entry>& Entries() const { return entries; }

protected:
    void Start() override;
    void OnEnable() override;

private:
    void MakeTemplateRoot();
    void ScrollTo();
    Host::Routine ScrollToTop();

    Host::GameObject* templateRoot = nullptr;
    std::vector<Entry> entries;
    std::optional<std::string> selectedId;
    bool visible = false;
    bool closeable = false;
};

} // namespace Quillora::Player::UI
