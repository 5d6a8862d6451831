/*
 * Builds the whole menu layer as a tree of game objects in code and hands back a MenuLayer that
 * points into it. Each builder creates its objects, attaches a view component, stores the child
 * widgets the view needs in its fields and hooks button presses to the view's or the menu's
 * methods. Create runs the builders on an inactive root, menu first and loading layer second, and
 * activates the root at the end, so components wake with their fields filled in. Sibling order
 * matters throughout, since later children lie over earlier ones. ScreenCenter works on the
 * finished layer, mapping an element to screen coordinates.
 */
#include "ui/menu/MenuLayer.h"

#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Layout.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/ScrollRect.h"
#include "ui/I18N.h"
#include "ui/LayerWidgets.h"
#include "ui/ModalMessage.h"
#include "ui/UiWidgets.h"
#include "ui/menu/LoadingUI.h"
#include "ui/menu/MenuUI.h"

namespace Quillora::Player::UI {

using namespace LayerWidgets;
using Host::GameObject;
using Host::UI::RectTransform;
using Host::Vec2;

namespace {

constexpr Host::Color ScreenColor{0.1f, 0.11f, 0.16f, 1};
constexpr Host::Color RowColor{0.18f, 0.2f, 0.27f, 1};
constexpr Host::Color AccentColor{0.85f, 0.66f, 0.3f, 1};
constexpr Host::Color BadgeColor{0.86f, 0.2f, 0.2f, 1};
// RubyColor and TicketColor tint the shop rows, the hot deals and the header icons, so a change
// here shows in those three places together.
constexpr Host::Color RubyColor{0.8f, 0.15f, 0.3f, 1};
constexpr Host::Color TicketColor{0.25f, 0.55f, 0.85f, 1};

// The views keep UiText pointers, not host texts, so each text they are to change goes through
// here first.
UiText* TextOn(Host::UI::Text* text) { return Element<WidgetText>(text); }

// The one anchor serves as both minimum and maximum, so the label hangs from a point and size is
// absolute. The pivot is the centre: with anchor {0.5, 1}, y -110 and height 80, the label covers
// 70 to 150 units below the parent's top edge.
UiText* Label(GameObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, int fontSize,
              std::string_view text, Host::TextAnchor align = Host::TextAnchor::MiddleCenter) {
    return TextOn(AddText(Rect(name, parent, anchor, anchor, {0.5f, 0.5f}, position, size), Settings(fontSize, align, false),
                          TextColor, text));
}

// GetOrAdd makes this repeatable: asking twice for the same object gives the same WidgetBox
// instead of stacking a second one.
UiElement* Box(Host::Component* c) { return c->GetGameObject()->GetOrAddComponent<WidgetBox>(); }
UiElement* Box(GameObject* o) { return o->GetOrAddComponent<WidgetBox>(); }

// Position is that of the button's centre, as in Label. ButtonText and the shop's earn-points row
// later look up a child called "Label" in the result, so that child has to exist under this name.
Host::UI::Button* Btn(GameObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, const char* label,
                      std::function<void()> onClick, Host::Color color = ButtonOffColor) {
    return AddButton(Rect(name, parent, anchor, anchor, {0.5f, 0.5f}, position, size), color, label, 34, std::move(onClick));
}

// A full-screen panel of the menu root with a title at the top.
GameObject* Screen(GameObject* root, const char* name, UiText** title, const char* titleKey) {
    auto* rt = Filling(name, root);
    // The last argument makes the image take taps, so a press on an empty part of the screen does
    // not fall through to what lies under it.
    AddImage(rt, ScreenColor, true);
    GameObject* screen = rt->GetGameObject();
    // With a null title pointer no label is made and titleKey goes unused; the main menu relies on
    // this to add a title of its own.
    if (title) *title = Label(screen, "Title", {0.5f, 1}, {0, -110}, {900, 80}, 52, titleKey);
    return screen;
}

// A vertical list area of the screen.
GameObject* List(GameObject* parent, const char* name, float top, float bottom, float spacing) {
    // Filling takes its insets as left, bottom, right, top, so List's top argument goes last. The
    // 90 at each side matches the -180 width used for the shop's tabs and hot deals.
    auto* rt = Filling(name, parent, 90, bottom, 90, top);
    auto* group = rt->GetGameObject()->AddComponent<Host::UI::VerticalLayoutGroup>();
    group->spacing = spacing;
    // Rows keep the height that Row gave them, and spare space is not shared out among them; with
    // either flag on, a short list would have its rows resized or spread apart instead of packed
    // at the top.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    group->childAlignment = Host::TextAnchor::UpperCenter;
    return rt->GetGameObject();
}

// A row of a list: fixed height, full width.
GameObject* Row(GameObject* list, const std::string& name, float height, Host::Color color = RowColor) {
    // The anchors span the parent's width and the width offset is 0, so the row is as wide as the
    // list. The zero position is a placeholder, because the list's layout group places the row.
    auto* rt = Rect(name.c_str(), list, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height});
    AddImage(rt, color, true);
    return rt->GetGameObject();
}

// ---- main menu ----

MainMenuUI* BuildMainMenu(GameObject* root) {
    // No title pointer is passed, as MainMenuUI is given no title field here; the label below is
    // bound to its key directly.
    GameObject* screen = Screen(root, "MainMenu", nullptr, "");
    auto* menu = screen->AddComponent<MainMenuUI>();
    I18N::Bind(Label(screen, "Title", {0.5f, 1}, {0, -140}, {900, 100}, 64, "MENU_TITLE"));
    GameObject* content = List(screen, "Content", 260, 160, 22);
    menu->_content = content;
    // Counts on the ButtonID values running from 0 without gaps and on VKGroup being the last. An
    // id added after VKGroup would get no row.
    for (int i = 0; i <= static_cast<int>(MainMenuUI::ButtonID::VKGroup); ++i) {
        const auto id = static_cast<MainMenuUI::ButtonID>(i);
        // The same enum name forms both the object name and the label key: an id named X gives the
        // object "BtnX" and the key "MENU_X". Renaming an id therefore changes both.
        std::string name = std::string("Btn") + MainMenuUI::Name(id);
        GameObject* row = Row(content, name, 104, ButtonOffColor);
        auto* rt = RectTransform::Of(row);
        auto* button = row->AddComponent<Host::UI::Button>();
        // Row has already put an Image on this object, which is why it can be fetched here; the
        // button would have no graphic to tint if the row were built without one.
        button->SetTargetGraphic(row->GetComponent<Host::UI::Image>());
        AddText(Filling("Label", row), Settings(36, Host::TextAnchor::MiddleCenter, false), TextColor,
                std::string("MENU_") + MainMenuUI::Name(id));
        // The badge's centre is 24 units in from the top right corner and it is 36 wide, so it
        // stays inside the row, 6 to 42 units from both edges. It starts hidden, independently of
        // the row.
        auto* badge = Rect("Badge", rt->GetGameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-24, -24}, {36, 36});
        AddImage(badge, BadgeColor);
        badge->GetGameObject()->SetActive(false);
        row->SetActive(false); // shown when the controller sets its action
    }
    return menu;
}

// ---- season selection ----

SeasonItemUI* BuildSeasonItem(GameObject* parent) {
    // Builds one complete season row. It serves for the template and, through copyItem, for
    // further rows, so a change to the layout here reaches both.
    GameObject* row = Row(parent, "Season", 300);
    auto* item = row->AddComponent<SeasonItemUI>();
    auto* button = row->AddComponent<Host::UI::Button>();
    button->SetTargetGraphic(row->GetComponent<Host::UI::Image>());
    // The item and the button sit on the same object, so the captured pointer does not outlive the
    // thing it points to while the button can still be pressed.
    button->onClick.AddListener([item] { item->OnClick(); });
    // The pivot is the left middle, so the picture covers 16 to 416 across, and the title area
    // begins at 440. Its 268 height leaves 16 above and below in the 300 row.
    auto* thumb = Rect("Thumbnail", row, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {400, 268});
    item->_image = thumb->GetGameObject()->AddComponent<Host::UI::Image>();
    // Leaves taps to the row's own image, which is the button's target graphic.
    item->_image->SetRaycastTarget(false);
    auto* titleRect = Filling("TitleRect", row, 440, 16, 16, 16);
    item->_titleRect = Box(titleRect->GetGameObject());
    item->_title = TextOn(AddText(Filling("Title", titleRect->GetGameObject()), Settings(38, Host::TextAnchor::MiddleLeft),
                                  TextColor));
    // Added after the picture and the title, so it lies over them; the 0.35 alpha lets them show
    // through. Moving it earlier would put the tint behind the picture.
    auto* frame = Filling("Selection", row, 4, 4, 4, 4);
    AddImage(frame, {AccentColor.r, AccentColor.g, AccentColor.b, 0.35f});
    item->_selectionRect = Box(frame->GetGameObject());
    frame->GetGameObject()->SetActive(false);
    return item;
}

// Prepares two holders for the season rows over the same area: a plain list in _content and a
// scrolling one in _scroll, which starts hidden. The insets of both must be changed together to
// keep them aligned.
SeasonSelectionUI* BuildSeasonSelection(GameObject* root, MenuUI* menu) {
    UiText* title = nullptr;
    GameObject* screen = Screen(root, "SeasonSelection", &title, "SEASON_SELECT_TITLE");
    auto* seasons = screen->AddComponent<SeasonSelectionUI>();
    seasons->_title = title;
    seasons->_content = List(screen, "Content", 240, 160, 24);
    auto* viewport = Filling("Scroll", screen, 90, 160, 90, 240);
    auto* scroll = viewport->GetGameObject()->AddComponent<Host::UI::ScrollRect>();
    // An almost invisible image that still takes touches, so a drag that begins in a gap between
    // rows reaches the scroll view too.
    AddImage(viewport, {0, 0, 0, 0.01f}, true);
    // Starts with no height and is pinned by its top edge, so it grows downwards as the fitter
    // below sizes it to its rows. Three season rows need 3 * 300 + 2 * 24 = 948 units.
    auto* content = Rect("Content", viewport->GetGameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* group = content->GetGameObject()->AddComponent<Host::UI::VerticalLayoutGroup>();
    group->spacing = 24;
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    // Width is left unconstrained because the anchors already tie it to the viewport; only the
    // height follows the content.
    content->GetGameObject()->AddComponent<Host::UI::ContentSizeFitter>()->SetFit(
        Host::UI::ContentSizeFitter::FitMode::Unconstrained, Host::UI::ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    seasons->_scroll = scroll;
    viewport->GetGameObject()->SetActive(false);
    seasons->_item = BuildSeasonItem(screen);
    // A copy is built from scratch and not cloned, so its press handler captures the new item. A
    // cloned listener would still hold the template's pointer.
    seasons->copyItem = [](GameObject* parent) { return BuildSeasonItem(parent); };
    // Back and Close both report to the menu, not to the season view, but through different
    // methods: Back goes home, Close closes.
    seasons->_backBtn = Box(Btn(screen, "Back", {0, 1}, {90, -110}, {120, 80}, "<", [menu] { menu->OnHomeBtn(); }));
    seasons->_closeBtn = Box(Btn(screen, "Close", {1, 1}, {-90, -110}, {120, 80}, "\u00D7", [menu] { menu->OnCloseBtn(); }));
    return seasons;
}

// ---- shop ----

ShopItemUI* BuildShopRow(const ShopItemUI* like, const char* name, const std::string& currencyKey, Host::Color color,
                         GameObject* parent) {
    // Works in two modes. With like null, name, currencyKey and color describe a new template.
    // With like set, these three are ignored, and the name, currency key and icon colour come from
    // the template instead. Nothing else is carried over: texts start blank, and a hidden template
    // does not make its copy hidden.
    GameObject* row = Row(parent, like ? like->GetGameObject()->GetName() : name, 150);
    auto* item = row->AddComponent<ShopItemUI>();
    item->_currency = like ? like->_currency : currencyKey;
    auto* button = row->AddComponent<Host::UI::Button>();
    button->SetTargetGraphic(row->GetComponent<Host::UI::Image>());
    button->onClick.AddListener([item] { item->OnClick(); });
    auto* icon = Rect("Icon", row, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {110, 110});
    item->_icon = icon->GetGameObject()->AddComponent<Host::UI::Image>();
    // Reads the template's colour at the moment of copying, so a later tint of the template's icon
    // affects new copies but not those already built.
    item->_icon->SetColor(like ? like->_icon->GetColor() : color);
    item->_icon->SetRaycastTarget(false);
    item->_info = Label(row, "Info", {0.5f, 0.5f}, {-60, 0}, {420, 80}, 36, "", Host::TextAnchor::MiddleLeft);
    // Anchored and pivoted at the right middle, so the price stays 24 units from the row's right
    // edge whatever the row's width is.
    auto* price = Rect("Price", row, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {240, 96});
    AddImage(price, AccentColor);
    item->_price = TextOn(AddText(Filling("Text", price->GetGameObject()), Settings(32, Host::TextAnchor::MiddleCenter, false),
                                  MessageTextColor));
    return item;
}

ShopHotDealUI* BuildHotDeal(GameObject* screen, const char* name, const char* currencyKey, Host::Color color) {
    // Both hot deals are built at this same place, so showing the two together would stack them.
    // The box covers 320 to 540 below the top, between the tabs, which end at 290, and the shop
    // list, which begins at 560.
    auto* rt = Rect(name, screen, {0, 1}, {1, 1}, {0.5f, 1}, {0, -320}, {-180, 220});
    AddImage(rt, color, true);
    auto* deal = rt->GetGameObject()->AddComponent<ShopHotDealUI>();
    deal->_currency = currencyKey;
    auto* button = rt->GetGameObject()->AddComponent<Host::UI::Button>();
    button->SetTargetGraphic(rt->GetGameObject()->GetComponent<Host::UI::Image>());
    button->onClick.AddListener([deal] { deal->OnClick(); });
    Label(rt->GetGameObject(), "Badge", {0, 1}, {140, -36}, {240, 50}, 30, "SHOP_HOT_DEAL");
    deal->_title = Label(rt->GetGameObject(), "Title", {0.5f, 0.5f}, {-120, -10}, {560, 90}, 44, "");
    auto* price = Rect("Price", rt->GetGameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, -10}, {240, 100});
    AddImage(price, AccentColor);
    deal->_price = TextOn(AddText(Filling("Text", price->GetGameObject()), Settings(34, Host::TextAnchor::MiddleCenter, false),
                                  MessageTextColor));
    // Hidden until needed; the list below keeps its place either way, because its top inset is
    // fixed.
    rt->GetGameObject()->SetActive(false);
    return deal;
}

ShopUI* BuildShop(GameObject* root, MenuUI* menu, ShopHeaderUI* header) {
    UiText* title = nullptr;
    GameObject* screen = Screen(root, "Shop", &title, "SHOP_TITLE");
    auto* shop = screen->AddComponent<ShopUI>();
    shop->_title = title;
    shop->_shopHeader = header;
    // Tabs on a toggle group.
    auto* tabs = Rect("Tabs", screen, {0, 1}, {1, 1}, {0.5f, 1}, {0, -180}, {-180, 110});
    // The toggles join this group in the loop below, which ties them together so that switching
    // one on switches the previous one off.
    auto* group = tabs->GetGameObject()->AddComponent<Host::UI::ToggleGroup>();
    const char* names[] = {"TabRubies", "TabTickets", "TabExchange"};
    const char* keys[] = {"SHOP_TAB_RUBIES", "SHOP_TAB_TICKETS", "SHOP_TAB_EXCHANGE"};
    Host::UI::Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        // Each tab takes a third of the strip, less 12 units. For i = 1 the anchors run from 1/3
        // to 2/3 and 6 units are cut from each side, which leaves a 12 unit gap between
        // neighbours.
        auto* rt = Rect(names[i], tabs->GetGameObject(), {i / 3.0f, 0}, {(i + 1) / 3.0f, 1}, {0.5f, 0.5f}, {0, 0}, {-12, 0});
        AddImage(rt, ButtonOffColor, true);
        auto* on = Filling("On", rt->GetGameObject(), 0, 0, 0, 0);
        auto* onImage = AddImage(on, AccentColor);
        auto* toggle = rt->GetGameObject()->AddComponent<Host::UI::Toggle>();
        toggle->SetTargetGraphic(rt->GetGameObject()->GetComponent<Host::UI::Image>());
        // The accent image is the part the toggle shows when on. The label is added after it and
        // so stays readable on top of the accent colour.
        toggle->SetGraphic(onImage);
        toggle->SetGroup(group);
        AddText(Filling("Label", rt->GetGameObject()), Settings(32, Host::TextAnchor::MiddleCenter, false), TextColor, keys[i]);
        toggles[i] = toggle;
    }
    // From here on the index order of names and keys is fixed to these fields and to the listeners
    // below; reordering the arrays alone would put the wrong caption on a tab.
    shop->_rubiesTab = toggles[0];
    shop->_ticketsTab = toggles[1];
    shop->_exchangeTab = toggles[2];
    // A switch of tabs reports twice, false from the old tab and true from the new, so the check
    // lets just the newly chosen one act. The listeners are added after the loop, so nothing done
    // while joining the group reaches the shop.
    toggles[0]->onValueChanged.AddListener([shop](bool on) { if (on) shop->OnTabRubies(); });
    toggles[1]->onValueChanged.AddListener([shop](bool on) { if (on) shop->OnTabTickets(); });
    toggles[2]->onValueChanged.AddListener([shop](bool on) { if (on) shop->OnTabExchange(); });
    shop->_rubyHotDeal = BuildHotDeal(screen, "RubyHotDeal", "SHOP_RUBIES_AMOUNT", RubyColor);
    shop->_ticketHotDeal = BuildHotDeal(screen, "TicketHotDeal", "SHOP_TICKETS_AMOUNT", TicketColor);
    // The top inset of 560 clears the hot deal, and the bottom inset of 300 clears the earn-points
    // row, which spans 140 to 280 above the bottom edge. Change one of these boxes and the insets
    // need to follow.
    shop->_content = List(screen, "Content", 560, 300, 16);
    // The earn-points row, on the Exchange tab only.
    auto* earn = Rect("EarnPoints", screen, {0, 0}, {1, 0}, {0.5f, 0}, {0, 140}, {-180, 140});
    AddImage(earn, RowColor, true);
    auto* points = earn->GetGameObject()->AddComponent<ShopEarnPointsUI>();
    shop->_earnPoints = points;
    points->_points = Label(earn->GetGameObject(), "Points", {0, 0.5f}, {200, 0}, {320, 80}, 40, "0");
    auto* earnButton = Btn(earn->GetGameObject(), "Button", {1, 0.5f}, {-200, 0}, {340, 100}, "SHOP_EARN_POINTS",
                           [points] { points->OnClick(); }, AccentColor);
    // The same lookup as ButtonText, which is declared further down. The result is used without a
    // null check, so a child "Label" with a Text on it is a precondition.
    points->_buttonText = TextOn(earnButton->GetGameObject()->FindChild("Label")->GetComponent<Host::UI::Text>());
    earn->GetGameObject()->SetActive(false);
    // Row templates.
    shop->_rubyItem = BuildShopRow(nullptr, "RubyItem", "SHOP_RUBIES_AMOUNT", RubyColor, screen);
    // The exchange templates further down repeat the currency keys and colours of the first two
    // but are separate objects, so one kind of row can be changed without touching the other.
    shop->_ticketItem = BuildShopRow(nullptr, "TicketItem", "SHOP_TICKETS_AMOUNT", TicketColor, screen);
    shop->_rubyExchangeItem = BuildShopRow(nullptr, "RubyExchangeItem", "SHOP_RUBIES_AMOUNT", RubyColor, screen);
    shop->_ticketExchangeItem = BuildShopRow(nullptr, "TicketExchangeItem", "SHOP_TICKETS_AMOUNT", TicketColor, screen);
    // The templates sit directly on the screen, outside the list, so they are hidden here to keep
    // them from covering it.
    for (ShopItemUI* t : {shop->_rubyItem, shop->_ticketItem, shop->_rubyExchangeItem, shop->_ticketExchangeItem})
        t->GetGameObject()->SetActive(false);
    // Captures nothing and takes its data from the row passed in; the blank name, key and colour
    // are never read, since like is not null.
    shop->copyRow = [](const ShopItemUI& like, GameObject* parent) {
        return BuildShopRow(&like, "", "", {}, parent);
    };
    Btn(screen, "Close", {1, 1}, {-90, -110}, {120, 80}, "\u00D7", [menu] { menu->OnCloseBtn(); });
    return shop;
}

ShopHeaderUI* BuildHeader(GameObject* parent) {
    auto* rt = Rect("ShopHeader", parent, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 70});
    AddImage(rt, PanelColor);
    auto* header = rt->GetGameObject()->AddComponent<ShopHeaderUI>();
    // Builds one currency counter centred at the fraction x of the strip's width: 0.25 and 0.75
    // are the middles of the two halves. The count label is returned through the pointer argument
    // and the object as the result, so each call fills two header fields.
    auto part = [&](const char* name, float x, Host::Color color, UiText** count) {
        auto* part = Rect(name, rt->GetGameObject(), {x, 0.5f}, {x, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360, 60});
        AddImage(Rect("Icon", part->GetGameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {50, 50}), color);
        *count = Label(part->GetGameObject(), "Count", {0.5f, 0.5f}, {-60, 0}, {180, 56}, 34, "0");
        return part->GetGameObject();
    };
    header->_rubyRect = part("Ruby", 0.25f, RubyColor, &header->_ruby);
    header->_ticketRect = part("Ticket", 0.75f, TicketColor, &header->_ticket);
    // Belongs to the ticket counter alone. It takes the last 150 of the 360 units, from 210 on,
    // which is exactly where the count label, 180 wide and centred at 120, ends.
    auto* counter = Rect("Counter", header->_ticketRect, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {150, 56});
    header->_counter = counter->GetGameObject()->AddComponent<CountdownLabelUI>();
    header->_counter->_text = TextOn(AddText(Filling("Text", counter->GetGameObject()),
                                             Settings(26, Host::TextAnchor::MiddleRight, false), TextColor));
    // The strip and its two counters are switched off separately, so activating the header alone
    // would show an empty bar.
    header->_rubyRect->SetActive(false);
    header->_ticketRect->SetActive(false);
    rt->GetGameObject()->SetActive(false);
    return header;
}

// ---- settings and profile ----

GameSettingsUI* BuildGameSettingsPanel(GameObject* panel, float top) {
    // Adds the view itself and returns it, so the caller can set a title afterwards or leave it
    // out. It is used both for a screen of its own and for the lower part of the general settings.
    auto* settings = panel->AddComponent<GameSettingsUI>();
    GameObject* content = List(panel, "Rows", top, 100, 20);
    settings->_content = content;
    // Listed in the order of the SliderID values 0, 1 and 2. The row and slider names come from
    // the id but the captions from the index, so a reordered enum would mislabel the sliders.
    const char* labels[] = {"SETTINGS_MAIN_VOLUME", "SETTINGS_TEXT_BACKGROUND", "SETTINGS_AUTO_SPEED"};
    for (int i = 0; i < 3; ++i) {
        const auto id = static_cast<GameSettingsUI::SliderID>(i);
        GameObject* row = Row(content, std::string("Row") + GameSettingsUI::Name(id), 150);
        Label(row, "Label", {0, 1}, {260, -36}, {480, 56}, 32, labels[i], Host::TextAnchor::MiddleLeft);
        // The temporary string lives until the end of this statement, so its pointer holds for the
        // call to Rect and no longer.
        auto* track = Rect((std::string("Slider") + GameSettingsUI::Name(id)).c_str(), row, {0, 0}, {1, 0}, {0.5f, 0},
                           {0, 28}, {-80, 26});
        AddImage(track, PanelColor, true);
        auto* fillArea = Filling("Fill Area", track->GetGameObject());
        auto* fill = Filling("Fill", fillArea->GetGameObject());
        AddImage(fill, AccentColor);
        auto* slider = track->GetGameObject()->AddComponent<Host::UI::Slider>();
        slider->SetFillRect(fill);
    }
    GameObject* row = Row(content, "RowTextAnimation", 110);
    Label(row, "Label", {0, 0.5f}, {260, 0}, {480, 56}, 32, "SETTINGS_TEXT_ANIMATION", Host::TextAnchor::MiddleLeft);
    auto* box = Rect("Toggle", row, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {80, 80});
    AddImage(box, PanelColor, true);
    auto* check = AddImage(Filling("Check", box->GetGameObject(), 12, 12, 12, 12), AccentColor);
    auto* toggle = box->GetGameObject()->AddComponent<Host::UI::Toggle>();
    toggle->SetGraphic(check);
    // Unlike the sliders above, which get neither a listener nor a field here, the toggle is both
    // hooked up and stored.
    toggle->onValueChanged.AddListener([settings](bool on) { settings->OnAnimationToggle(on); });
    settings->_textAnimation = toggle;
    return settings;
}

// Fills a view that the caller has already added, which lets it serve both UserSettingsUI and
// GeneralSettingsUI. It sets _content, _userID and _popup and leaves _title to the caller.
void BuildProfileParts(UserSettingsUI* user, GameObject* screen, float top) {
    GameObject* content = List(screen, "Content", top, 1200, 20);
    user->_content = content;
    GameObject* idRow = Row(content, "UserID", 110);
    auto* idButton = idRow->AddComponent<Host::UI::Button>();
    idButton->SetTargetGraphic(idRow->GetComponent<Host::UI::Image>());
    idButton->onClick.AddListener([user] { user->OnProfile(); });
    user->_userID = TextOn(AddText(Filling("Text", idRow), Settings(32, Host::TextAnchor::MiddleCenter, false), TextColor));
    // Relies on ButtonID 0 being the name change and 1 the language, since the caption is picked
    // by index and the object name by id. The rows start hidden and get no press handler here.
    for (int i = 0; i < 2; ++i) {
        const auto id = static_cast<UserSettingsUI::ButtonID>(i);
        GameObject* row = Row(content, std::string("Btn") + UserSettingsUI::Name(id), 110, ButtonOffColor);
        auto* button = row->AddComponent<Host::UI::Button>();
        button->SetTargetGraphic(row->GetComponent<Host::UI::Image>());
        AddText(Filling("Label", row), Settings(34, Host::TextAnchor::MiddleCenter, false), TextColor,
                i == 0 ? "PROFILE_CHANGE_NAME" : "PROFILE_LANGUAGE");
        row->SetActive(false);
    }
    // Hung from the bottom centre of the screen and not from the list, so the layout group does
    // not move it.
    auto* popup = Rect("Copied", screen, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 300}, {520, 100});
    AddImage(popup, MessageColor);
    AddText(Filling("Text", popup->GetGameObject()), Settings(30, Host::TextAnchor::MiddleCenter, false), MessageTextColor,
            "PROFILE_COPIED");
    user->_popup = popup->GetGameObject();
    popup->GetGameObject()->SetActive(false);
}

// ---- modals ----

GameObject* Dialog(GameObject* area, const char* name, Vec2 size) {
    // The box takes taps itself, so a press beside a button stays in the dialog and does not reach
    // the backdrop.
    auto* rt = Rect(name, area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    AddImage(rt, MessageColor, true);
    return rt->GetGameObject();
}

UiText* DialogText(GameObject* dialog, const char* name, float y, float height, int size, std::string_view text = {}) {
    // Here y is where the text's top edge lies, counted from the dialog's top, so it is negative
    // going down. The width of -80 leaves a margin of 40 on either side.
    return TextOn(AddText(Rect(name, dialog, {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-80, height}),
                          Settings(size, Host::TextAnchor::MiddleCenter), MessageTextColor, text));
}

UiText* ButtonText(Host::UI::Button* button) {
    return TextOn(button->GetGameObject()->FindChild("Label")->GetComponent<Host::UI::Text>());
}

// Works for a view of any type that has OnClose. The buttons are handed back through the two
// pointers because the view types share no common base here for the fields; both buttons run the
// same OnClose.
template <class View>
View* Closeable(GameObject* dialog, View* view, UiElement** close, UiElement** back) {
    *close = Box(Btn(dialog, "Close", {1, 1}, {-44, -44}, {72, 72}, "\u00D7", [view] { view->OnClose(); }));
    *back = Box(Btn(dialog, "Back", {0, 1}, {44, -44}, {72, 72}, "<", [view] { view->OnClose(); }));
    return view;
}

// Stores its result in the stack it is given instead of returning it, so the menu's and the
// loading layer's modals each get a message dialog of their own.
void BuildMessage(ModalUI* stack, GameObject* area) {
    GameObject* box = Dialog(area, "Message", {860, 420});
    auto* message = box->AddComponent<ModalMessage>();
    message->_caption = DialogText(box, "Caption", -30, 60, 36);
    // In the 420 high box the caption covers 30 to 90 from the top, this text 100 to 300 and the
    // button 310 to 390, so a taller text area would run into the button.
    message->_message = DialogText(box, "Text", -100, 200, 30);
    auto* ok = Btn(box, "Ok", {0.5f, 0}, {0, 70}, {260, 80}, MenuLayer::OkKey, [message] { message->OnOK(); }, AccentColor);
    message->_buttonText = ButtonText(ok);
    box->SetActive(false);
    stack->messageView = message;
}

// Called once for each of the two modal stacks, which therefore never share a dropdown or its
// options.
ModalList* BuildList(GameObject* area) {
    GameObject* box = Dialog(area, "List", {860, 560});
    auto* list = box->AddComponent<ModalList>();
    list->_message = DialogText(box, "Text", -110, 80, 34);
    auto* field = Rect("Dropdown", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 90});
    AddImage(field, {1, 1, 1, 1}, true);
    auto* dropdown = field->GetGameObject()->AddComponent<Host::UI::Dropdown>();
    auto* caption = AddText(Filling("Label", field->GetGameObject(), 20, 0, 20, 0),
                            Settings(32, Host::TextAnchor::MiddleLeft, false), MessageTextColor);
    dropdown->SetCaptionText(caption);
    // Six items of 80 units make the open list at most 480 high.
    dropdown->itemHeight = 80;
    dropdown->maxVisibleItems = 6;
    list->_dropDown = dropdown;
    auto* ok = Btn(box, "Ok", {0.5f, 0}, {0, 80}, {260, 80}, MenuLayer::OkKey, [list] { list->OnOK(); }, AccentColor);
    list->_buttonText = ButtonText(ok);
    Closeable(box, list, &list->_closeBtn, &list->_backBtn);
    box->SetActive(false);
    return list;
}

ModalInput* BuildInput(GameObject* area) {
    GameObject* box = Dialog(area, "Input", {860, 520});
    auto* input = box->AddComponent<ModalInput>();
    input->_message = DialogText(box, "Text", -110, 80, 34);
    auto* fieldRect = Rect("InputField", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {600, 90});
    AddImage(fieldRect, {1, 1, 1, 1}, true);
    auto* field = fieldRect->GetGameObject()->AddComponent<Host::UI::InputField>();
    // The field needs the host text itself, because it writes the typed characters there; hence no
    // TextOn, unlike the labels the view changes. The side insets of 20 keep the text off the
    // field's edges.
    field->SetTextComponent(AddText(Filling("Text", fieldRect->GetGameObject(), 20, 0, 20, 0),
                                    Settings(34, Host::TextAnchor::MiddleLeft, false), MessageTextColor));
    input->_inputField = field;
    auto* ok = Btn(box, "Ok", {0.5f, 0}, {0, 80}, {260, 80}, MenuLayer::OkKey, [input] { input->OnOK(); }, AccentColor);
    input->_buttonText = ButtonText(ok);
    Closeable(box, input, &input->_closeBtn, &input->_backBtn);
    box->SetActive(false);
    return input;
}

// Has neither a Close nor a Back button, so OK is the one press in the dialog that leads to the
// view.
ModalPrize* BuildPrize(GameObject* area) {
    GameObject* box = Dialog(area, "PrizeRuby", {860, 480});
    auto* prize = box->AddComponent<ModalPrize>();
    prize->_caption = DialogText(box, "Caption", -30, 70, 40);
    prize->_message = DialogText(box, "Text", -120, 180, 32);
    auto* ok = Btn(box, "Ok", {0.5f, 0}, {0, 80}, {260, 80}, MenuLayer::OkKey, [prize] { prize->OnOK(); }, AccentColor);
    prize->_buttonText = ButtonText(ok);
    box->SetActive(false);
    return prize;
}

// One body for the two currency dialogs. View must offer _message, _buttonText, OnOK and OnClose;
// a mismatch shows up when compiling the calls in BuildMenuModals.
template <class View>
View* BuildNotEnough(GameObject* area, const char* name, const char* buttonKey) {
    GameObject* box = Dialog(area, name, {860, 440});
    auto* view = box->AddComponent<View>();
    view->_message = DialogText(box, "Text", -60, 200, 32);
    auto* ok = Btn(box, "Ok", {0.5f, 0}, {0, 80}, {320, 80}, buttonKey, [view] { view->OnOK(); }, AccentColor);
    view->_buttonText = ButtonText(ok);
    Btn(box, "Close", {1, 1}, {-44, -44}, {72, 72}, "\u00D7", [view] { view->OnClose(); });
    box->SetActive(false);
    return view;
}

ModalAd* BuildAd(GameObject* area) {
    // Made without Dialog, so there is no box behind the picture. The 900 high image is centred in
    // 1200, leaving strips of 150 above and below; the Close button, 8 to 80 units from the top,
    // fits in the upper one.
    auto* rt = Rect("Ad", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1200});
    auto* ad = rt->GetGameObject()->AddComponent<ModalAd>();
    ad->_rect = Box(rt->GetGameObject());
    auto* image = Rect("Image", rt->GetGameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 900});
    ad->_image = image->GetGameObject()->AddComponent<Host::UI::Image>();
    auto* tap = image->GetGameObject()->AddComponent<Host::UI::Button>();
    tap->SetTargetGraphic(ad->_image);
    // The picture itself is the OK button here.
    tap->onClick.AddListener([ad] { ad->OnOK(); });
    Btn(rt->GetGameObject(), "Close", {1, 1}, {-44, -44}, {72, 72}, "\u00D7", [ad] { ad->OnClose(); });
    rt->GetGameObject()->SetActive(false);
    return ad;
}

ModalReview* BuildReview(GameObject* area) {
    GameObject* box = Dialog(area, "Review", {900, 560});
    auto* review = box->AddComponent<ModalReview>();
    review->_caption = DialogText(box, "Caption", -30, 70, 40, "REVIEW_TITLE");
    review->_message = DialogText(box, "Text", -110, 110, 30, "REVIEW_MESSAGE");
    for (int i = 0; i < 5; ++i) {
        // The offset i - 2 centres the five stars: their middles lie at -260, -130, 0, 130 and
        // 260. With a width of 110 that leaves gaps of 20.
        auto* rt = Rect(("Star" + std::to_string(i)).c_str(), box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                        {static_cast<float>(i - 2) * 130, -30}, {110, 110});
        AddImage(rt, PanelColor, true);
        auto* on = AddImage(Filling("On", rt->GetGameObject(), 10, 10, 10, 10), AccentColor);
        auto* star = rt->GetGameObject()->AddComponent<Host::UI::Toggle>();
        star->SetGraphic(on);
        // Pushed from left to right, so index 0 is the leftmost star. The stars share no toggle
        // group, so several can be on together.
        review->_stars.push_back(star);
    }
    auto* submit = Btn(box, "Submit", {0.5f, 0}, {160, 70}, {280, 80}, "REVIEW_SUBMIT", [review] { review->OnOK(); },
                       AccentColor);
    auto* cancel = Btn(box, "Cancel", {0.5f, 0}, {-160, 70}, {280, 80}, "REVIEW_CANCEL", [review] { review->OnClose(); });
    review->_submitText = ButtonText(submit);
    review->_cancelText = ButtonText(cancel);
    box->SetActive(false);
    return review;
}

// Differs from the other dialogs in reporting a refusal through OnCancel, not OnClose. There is no
// Close button, so the user has to pick Yes or No.
ModalConfirm* BuildConfirm(GameObject* area) {
    GameObject* box = Dialog(area, "Confirm", {860, 420});
    auto* confirm = box->AddComponent<ModalConfirm>();
    confirm->_caption = DialogText(box, "Caption", -30, 60, 36);
    confirm->_message = DialogText(box, "Text", -100, 180, 30);
    auto* yes = Btn(box, "Yes", {0.5f, 0}, {160, 70}, {260, 80}, "BUTTON_YES", [confirm] { confirm->OnOK(); }, AccentColor);
    auto* no = Btn(box, "No", {0.5f, 0}, {-160, 70}, {260, 80}, "BUTTON_NO", [confirm] { confirm->OnCancel(); });
    confirm->_confirmText = ButtonText(yes);
    confirm->_cancelText = ButtonText(no);
    box->SetActive(false);
    return confirm;
}

// A modal area: the dimmed backdrop that catches every tap under the dialogs.
GameObject* ModalArea(GameObject* parent, const char* name) {
    // The backdrop has to stay the first child: the dialogs are added to the area afterwards and
    // so come to lie over it.
    auto* area = Filling(name, parent);
    AddImage(Filling("Dim", area->GetGameObject()), DimColor, true);
    return area->GetGameObject();
}

// Dialogs and their area are hidden separately, so showing a dialog takes both: the area, which
// brings the backdrop, and the dialog itself.
MenuModalUI* BuildMenuModals(GameObject* parent) {
    GameObject* area = ModalArea(parent, "MenuModals");
    auto* modals = area->AddComponent<MenuModalUI>();
    auto* rect = RectTransform::Of(area);
    // Captures the area's rect so that the modal view can have the layout recomputed at once,
    // without waiting for the next layout pass.
    modals->rebuildLayout = [rect] { Host::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect); };
    BuildMessage(modals, area);
    modals->_list = BuildList(area);
    modals->_input = BuildInput(area);
    modals->_prizeRuby = BuildPrize(area);
    modals->_notEnoughRuby = BuildNotEnough<ModalNotEnoughRuby>(area, "NotEnoughRuby", "SHOP_GET_RUBIES");
    modals->_notEnoughTicket = BuildNotEnough<ModalNotEnoughTicket>(area, "NotEnoughTicket", "SHOP_GET_TICKETS");
    modals->_review = BuildReview(area);
    modals->_confirm = BuildConfirm(area);
    modals->_ad = BuildAd(area);
    area->SetActive(false);
    return modals;
}

// ---- loading layer ----

LoadingUI* BuildLoading(GameObject* parent) {
    // The order of the children sets what covers what: blocker, loading screen, spinner, then the
    // modals, so an error message or a list can still be answered while loading is shown. The root
    // object stays active, and its parts are switched one by one.
    auto* rt = Filling("Loading", parent);
    auto* loading = rt->GetGameObject()->AddComponent<LoadingUI>();
    // Under the screen and the spinner: catches every press while either is up.
    auto* blocker = Filling("Blocker", rt->GetGameObject());
    AddImage(blocker, {0, 0, 0, 0.2f}, true);
    loading->_blocker = blocker->GetGameObject();
    blocker->GetGameObject()->SetActive(false);

    // Not deactivated in this function, unlike the blocker, the spinner and the modals; just its
    // progress bar and data size start hidden.
    auto* screenRect = Filling("LoadingScreen", rt->GetGameObject());
    AddImage(screenRect, PanelColor, true);
    GameObject* screen = screenRect->GetGameObject();
    auto* loadingScreen = screen->AddComponent<LoadingScreenUI>();
    Label(screen, "Title", {0.5f, 0.5f}, {0, 200}, {900, 120}, 60, "LOADING");
    auto* track = Rect("ProgressBar", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 36});
    AddImage(track, RowColor);
    auto* fill = Filling("Fill", Filling("Fill Area", track->GetGameObject())->GetGameObject());
    AddImage(fill, AccentColor);
    auto* bar = track->GetGameObject()->AddComponent<Host::UI::Slider>();
    bar->SetFillRect(fill);
    // The slider serves as a display, so the user must not be able to drag the progress.
    bar->SetInteractable(false);
    loadingScreen->_progressBar = bar;
    loadingScreen->_dataSize = Label(screen, "DataSize", {0.5f, 0.5f}, {0, -80}, {800, 60}, 34, "");
    loadingScreen->_version = Label(screen, "Version", {1, 0}, {-200, 60}, {360, 50}, 26, "", Host::TextAnchor::MiddleRight);
    track->GetGameObject()->SetActive(false);
    loadingScreen->_dataSize->SetActive(false);
    loading->_loadingScreen = loadingScreen;

    auto* spinner = Rect("Spinner", rt->GetGameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 160});
    AddImage(spinner, AccentColor);
    loading->_loadingHUD = spinner->GetGameObject();
    spinner->GetGameObject()->SetActive(false);

    GameObject* area = ModalArea(rt->GetGameObject(), "LoadingModals");
    auto* modals = area->AddComponent<LoadingModalUI>();
    auto* areaRect = RectTransform::Of(area);
    // The same hook as in BuildMenuModals, bound to this area's own rect.
    modals->rebuildLayout = [areaRect] { Host::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(areaRect); };
    BuildMessage(modals, area);
    modals->_list = BuildList(area);
    area->SetActive(false);
    loading->_modal = modals;
    return loading;
}

} // namespace

// The returned MenuLayer holds the tree through object; its other members are plain pointers into
// that tree and are good only while object lives. The handlers capture views and not the layer, so
// returning it by value does not upset them.
MenuLayer MenuLayer::Create(Vec2 referenceResolution) {
    MenuLayer layer;
    layer.object = GameObject::Create("MenuLayer");
    GameObject* top = layer.object.get();
    top->SetLayer(RenderLayer);
    top->SetActive(false); // set up before anything wakes

    LayerBase base = CreateLayerBase(top, {"MenuCamera", RenderLayer, OrthographicSize, CameraDepth,
                                           referenceResolution, 0.5f, true});
    layer.camera = base.camera;
    layer.canvas = base.canvas;
    layer.scaler = base.scaler;
    GameObject* canvasObject = base.canvasObject;

    // ---- menu ----
    auto* menuRect = Filling("Menu", canvasObject);
    GameObject* menuObject = menuRect->GetGameObject();
    auto* menu = menuObject->AddComponent<MenuUI>();
    layer.menu = menu;
    // The first child of the menu, so the buttons, the screens, the header and the modals added
    // later lie above the dimming.
    auto* fade = Filling("Fade", menuObject);
    AddImage(fade, DimColor, true);
    menu->_fade = fade->GetGameObject();
    fade->GetGameObject()->SetActive(false);
    auto* buttons = Filling("Buttons", menuObject);
    menu->_buttons = buttons->GetGameObject();
    Btn(buttons->GetGameObject(), "BtnMenu", {1, 1}, {-80, -130}, {120, 100}, "\u2630", [menu] { menu->ShowMainMenu(); });
    auto* video = Rect("VideoBtn", buttons->GetGameObject(), {0, 1}, {0, 1}, {0.5f, 0.5f}, {110, -130}, {180, 100});
    AddImage(video, RowColor, true);
    auto* videoBtn = video->GetGameObject()->AddComponent<VideoAdsBtnUI>();
    auto* videoButton = video->GetGameObject()->AddComponent<Host::UI::Button>();
    videoButton->onClick.AddListener([videoBtn] { videoBtn->OnPressed(); });
    // On and Off fill the same area and are meant as alternatives: On carries the watch caption,
    // Off the countdown. Off starts hidden, and so does the whole button.
    auto* on = Filling("On", video->GetGameObject(), 8, 8, 8, 8);
    AddImage(on, AccentColor);
    I18N::Bind(TextOn(AddText(Filling("Label", on->GetGameObject()), Settings(28, Host::TextAnchor::MiddleCenter, false),
                              MessageTextColor, "VIDEO_WATCH")));
    auto* off = Filling("Off", video->GetGameObject(), 8, 8, 8, 8);
    videoBtn->_on = on->GetGameObject();
    videoBtn->_off = off->GetGameObject();
    // The countdown gets its text on the next statement. That order works because the root is
    // still inactive and the component has not woken yet.
    videoBtn->_counter = off->GetGameObject()->AddComponent<CountdownLabelUI>();
    videoBtn->_counter->_text = TextOn(AddText(Filling("Text", off->GetGameObject()),
                                               Settings(28, Host::TextAnchor::MiddleCenter, false), TextColor));
    off->GetGameObject()->SetActive(false);
    video->GetGameObject()->SetActive(false);
    menu->_videoBtn = videoBtn;

    auto* root = Filling("MenuRoot", menuObject);
    GameObject* rootObject = root->GetGameObject();
    menu->_menuRoot = rootObject;
    // Must come before BuildShop, which stores this pointer. The header is a child of the menu and
    // not of MenuRoot, so it lies over the screens and is untouched by the loop that hides them.
    menu->_shopHeader = BuildHeader(menuObject);
    menu->_mainMenu = BuildMainMenu(rootObject);
    // The main menu closes everything through OnCloseAllBtn, while the Close buttons of the other
    // screens call OnCloseBtn.
    Btn(menu->_mainMenu->GetGameObject(), "Close", {1, 1}, {-90, -110}, {120, 80}, "\u00D7",
        [menu] { menu->OnCloseAllBtn(); });
    menu->_shop = BuildShop(rootObject, menu, menu->_shopHeader);
    {
        UiText* title = nullptr;
        GameObject* screen = Screen(rootObject, "GameSettings", &title, "SETTINGS_TITLE");
        menu->_gameSettings = BuildGameSettingsPanel(screen, 240);
        menu->_gameSettings->_title = title;
        Btn(screen, "Close", {1, 1}, {-90, -110}, {120, 80}, "\u00D7", [menu] { menu->OnCloseBtn(); });
    }
    {
        UiText* title = nullptr;
        GameObject* screen = Screen(rootObject, "UserSettings", &title, "PROFILE_TITLE");
        menu->_userSettings = screen->AddComponent<UserSettingsUI>();
        menu->_userSettings->_title = title;
        // The view has to exist by now, because BuildProfileParts writes into its fields and
        // captures it in a handler.
        BuildProfileParts(menu->_userSettings, screen, 240);
        Btn(screen, "Close", {1, 1}, {-90, -110}, {120, 80}, "\u00D7", [menu] { menu->OnCloseBtn(); });
    }
    {
        UiText* title = nullptr;
        GameObject* screen = Screen(rootObject, "GeneralSettings", &title, "SETTINGS_TITLE");
        menu->_generalSettings = screen->AddComponent<GeneralSettingsUI>();
        menu->_generalSettings->_title = title;
        BuildProfileParts(menu->_generalSettings, screen, 240);
        // Starts 640 below the top to clear the profile rows: three rows of 110 with two gaps of
        // 20 take 370, so from 240 they reach 610.
        auto* panel = Filling("GameSettings", screen, 0, 0, 0, 640);
        // The inner panel gets no _title, as the screen's title belongs to the general settings
        // view around it.
        menu->_generalSettings->_gameSettings = BuildGameSettingsPanel(panel->GetGameObject(), 0);
        Btn(screen, "Close", {1, 1}, {-90, -110}, {120, 80}, "\u00D7", [menu] { menu->OnCloseBtn(); });
    }
    menu->_seasonSelection = BuildSeasonSelection(rootObject, menu);
    // Hides the screens built so far while MenuRoot itself stays active. A screen added after this
    // loop would be visible from the start.
    for (const auto& child : rootObject->GetChildren()) child->SetActive(false);
    menu->_modal = BuildMenuModals(menuObject);

    // ---- loading layer, over the menu ----
    layer.loading = BuildLoading(canvasObject);
    // Has to be the last step: the components wake here and may use the fields and siblings set up
    // above.
    top->SetActive(true);
    return layer;
}

// Takes the centre of the element's world rect and projects it with the layer's camera. A rect at
// x -50, y 200, 100 wide and 40 high gives the world point (0, 220, 0). Without a rect transform
// or a camera the result is a default Vec2, which the caller can't tell from a real point with
// those coordinates.
Vec2 MenuLayer::ScreenCenter(const GameObject& element) const {
    auto* rt = RectTransform::Of(&element);
    if (!rt || !camera) return {};
    const Host::Rect r = rt->WorldRect();
    const Host::Vec3 p = camera->WorldToScreenPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
    return {p.x, p.y};
}

} // namespace Quillora::Player::UI
