#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Component.h"
#include "host/render/Sprite.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"
#include "ui/I18N.h"
#include "ui/UiElements.h"
#include "ui/menu/CountdownLabelUI.h"

namespace Quillora::Player::UI {

enum class ShopTab { Rubies = 0, Tickets = 1, Exchange = 2 };
enum class ShopCurrency { Ruby = 0, Ticket = 1 };

struct ShopItem {
    ShopTab tab = ShopTab::Rubies;
    ShopCurrency currency = ShopCurrency::Ruby;
    std::string priceText;
    int amount = 0;
    bool hotDeal = false;
    std::function<void()> onClick;
};

// A row of the shop: price, amount (the text of the `_currency` key with the amount as {0}) and icon.
class ShopItemUI : public Host::Component {
public:
    UiText* _price = nullptr;
    UiText* _info = nullptr;
    std::string _currency;
    Host::UI::Image* _icon = nullptr;
    std::function<void()> onPress;

    void SetPrice(const std::string& text);
    void SetAmount(int n);
    // Null hides the icon.
    void SetIcon(const Host::SpritePtr& sprite);
    void OnClick() { Press(); }
    void Press();
};

class ShopHotDealUI : public Host::Component {
public:
    UiText* _price = nullptr;
    UiText* _title = nullptr;
    std::string _currency;
    std::function<void()> onPress;

    void SetAmount(int n);
    void OnClick();
};

class ShopEarnPointsUI : public Host::Component {
public:
    UiText* _points = nullptr;
    UiText* _buttonText = nullptr;
    std::function<void()> onPress;

    void SetPoints(int n);
    void OnClick();

protected:
    void Start() override;
};

// The currency header: rubies, tickets and the countdown to the next free ticket.
class ShopHeaderUI : public Host::Component {
public:
    UiText* _ruby = nullptr;
    UiText* _ticket = nullptr;
    Host::GameObject* _rubyRect = nullptr;
    Host::GameObject* _ticketRect = nullptr;
    CountdownLabelUI* _counter = nullptr;

    void SetRubies(int n);
    void SetTickets(int n);
    void SetTicketRefillTimer(std::int64_t seconds);
    void ShowRubies(bool on);
    void ShowTickets(bool on);
    void SetVisible(bool on);
};

// The shop: three tabs on toggles, rows copied from templates, a hot deal on the Rubies and
// Tickets tabs and the earn-points row on the Exchange tab.
class ShopUI : public Host::Component {
public:
    UiText* _title = nullptr;
    Host::GameObject* _content = nullptr;
    Host::UI::Toggle* _rubiesTab = nullptr;
    Host::UI::Toggle* _ticketsTab = nullptr;
    Host::UI::Toggle* _exchangeTab = nullptr;
    ShopItemUI* _rubyItem = nullptr;
    ShopItemUI* _ticketItem = nullptr;
    ShopItemUI* _rubyExchangeItem = nullptr;
    ShopItemUI* _ticketExchangeItem = nullptr;
    ShopHotDealUI* _rubyHotDeal = nullptr;
    ShopHotDealUI* _ticketHotDeal = nullptr;
    ShopEarnPointsUI* _earnPoints = nullptr;
    ShopHeaderUI* _shopHeader = nullptr;
    std::vector<Host::SpritePtr> _rubyIcons;
    std::vector<Host::SpritePtr> _ticketIcons;
    // Makes a row like the template under the parent (the screen's builder sets it).
    std::function<ShopItemUI*(const ShopItemUI& templ, Host::GameObject* parent)> copyRow;

    void SetItems(std::optional<std::vector<ShopItem>> items);
    void SelectTab(ShopTab tab);
    void SetVisible(bool on);
    bool IsVisible() const;
    void SetPoints(int n);
    void SetEarnPointsAction(std::function<void()> action);
    void OnTabRubies() { UpdateProducts(ShopTab::Rubies); }
    void OnTabTickets() { UpdateProducts(ShopTab::Tickets); }
    void OnTabExchange() { UpdateProducts(ShopTab::Exchange); }
    ShopTab CurrentTab() const { return currentTab; }
    const std::vector<std::pair<UiText*, std::string>>& LocalizedTexts() const { return localized; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void MakeTemplateRoot();
    void UpdateHeader();
    void UpdateProducts(ShopTab tab);
    void CollectTexts(Host::GameObject* node);
    Host::UI::Toggle* TabToggle(ShopTab tab) const;

    Host::GameObject* templateRoot = nullptr;
    std::optional<std::vector<ShopItem>> items;
    ShopTab currentTab = ShopTab::Rubies;
    bool started = false;
    bool collected = false;
    std::vector<std::pair<UiText*, std::string>> localized;
};

} // namespace Quillora::Player::UI
