/*
 * Builds the shop's rows for one tab at a time and keeps the currency header in step with that
 * tab. Turning on a tab's toggle leads to UpdateProducts, which clears the rows, copies new ones
 * from templates, and then sets the earn-points row and the hot deal panel. New items rebuild the
 * current tab the same way. Before Start, choosing a tab only records it. Label keys are collected
 * once, so the texts can be translated again when the shop is shown.
 */
#include "ui/menu/ShopUI.h"

#include "ui/NoBreakText.h"
#include "ui/menu/MenuModalUI.h"
#include "ui/menu/MenuParts.h"

namespace Quillora::Player::UI {

using namespace MenuParts;

namespace {

void SetText(UiText* text, std::string_view value) {
    if (text) text->SetText(value);
}

// Plain decimal.
void SetNumber(UiText* text, int n) {
    // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
    // enough and the length is never cut.
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof buffer, "%d", n);
    SetText(text, std::string_view(buffer, static_cast<std::size_t>(length)));
}

} // namespace

void ShopItemUI::SetPrice(const std::string& text) { SetText(_price, NoBreakText::Apply(text)); }
void ShopItemUI::SetAmount(int n) { SetText(_info, FormatCount(TextOf(_currency), n)); }

void ShopItemUI::SetIcon(const Host::SpritePtr& sprite) {
    if (!_icon) return;
    _icon->SetSprite(sprite);
    Show(_icon, sprite != nullptr);
}

void ShopItemUI::Press() { Run(onPress); }

void ShopHotDealUI::SetAmount(int n) { SetText(_title, FormatCount(TextOf(_currency), n)); }
void ShopHotDealUI::OnClick() { Run(onPress); }

void ShopEarnPointsUI::SetPoints(int n) { SetNumber(_points, n); }
void ShopEarnPointsUI::OnClick() { Run(onPress); }

// The label's initial text is itself the translation key, and the translated text overwrites it
// here.
void ShopEarnPointsUI::Start() {
    if (_buttonText) _buttonText->SetText(NoBreakText::Apply(I18N::GetText(I18N(_buttonText->GetText()))));
}

void ShopHeaderUI::SetRubies(int n) { SetNumber(_ruby, n); }
void ShopHeaderUI::SetTickets(int n) { SetNumber(_ticket, n); }

void ShopHeaderUI::SetTicketRefillTimer(std::int64_t seconds) {
    if (_counter) _counter->Timer(seconds);
}

void ShopHeaderUI::ShowRubies(bool on) { Show(_rubyRect, on); }
void ShopHeaderUI::ShowTickets(bool on) { Show(_ticketRect, on); }
void ShopHeaderUI::SetVisible(bool on) { Show(this, on); }

// ---- ShopUI ----

Host::UI::Toggle* ShopUI::TabToggle(ShopTab tab) const {
    switch (tab) {
    case ShopTab::Exchange: return _exchangeTab;
    case ShopTab::Tickets: return _ticketsTab;
    case ShopTab::Rubies: break;
    }
    return _rubiesTab;
}

void ShopUI::MakeTemplateRoot() {
    if (!templateRoot)
        templateRoot = MenuParts::MakeTemplateRoot(this, {_rubyItem, _ticketItem, _rubyExchangeItem, _ticketExchangeItem});
}

// Walks the subtree and pairs a text with its current content when that content is a known key.
// This has to happen before the label is translated, since the key can't be recovered from the
// label afterwards.
void ShopUI::CollectTexts(Host::GameObject* node) {
    if (auto* text = node->GetComponent<UiText>(); text && I18N::HasKey(std::string_view(text->GetText())))
        localized.emplace_back(text, text->GetText());
    for (const auto& child : node->GetChildren()) CollectTexts(child.get());
}

void ShopUI::OnEnable() {
    // Collected once only: on a later enable the labels may already hold translated text.
    if (!collected) {
        collected = true;
        CollectTexts(GetGameObject());
    }
}

void ShopUI::Start() {
    MakeTemplateRoot();
    // Switching the toggles on runs their bindings, which overwrite currentTab, so the requested
    // tab is saved first. With Tickets requested, the loop ends on Rubies and SelectTab then
    // brings Tickets back. `started` must be true by then, or SelectTab would only store the
    // value.
    const ShopTab remembered = currentTab;
    for (Host::UI::Toggle* toggle : {_exchangeTab, _ticketsTab, _rubiesTab})
        if (toggle) toggle->SetIsOn(true);
    started = true;
    if (currentTab != remembered) SelectTab(remembered);
    I18N::Bind(_title);
}

void ShopUI::SetItems(std::optional<std::vector<ShopItem>> value) {
    items = std::move(value);
    UpdateProducts(currentTab);
}

void ShopUI::SelectTab(ShopTab tab) {
    if (!started) {
        currentTab = tab;
        return;
    }
    // The toggle's binding rebuilds the rows when it turns on; a tab already on rebuilds nothing.
    if (Host::UI::Toggle* toggle = TabToggle(tab)) toggle->SetIsOn(true);
    // Set here as well, because a missing toggle, or one that was already on, does not update
    // currentTab through its binding.
    currentTab = tab;
    UpdateHeader();
}

void ShopUI::SetVisible(bool on) {
    Show(this, on);
    if (on)
        for (auto& [text, key] : localized) text->SetText(I18N::GetText(I18N(key)));
}

bool ShopUI::IsVisible() const { return IsShown(this); }

void ShopUI::SetPoints(int n) {
    if (_earnPoints) _earnPoints->SetPoints(n);
}

void ShopUI::SetEarnPointsAction(std::function<void()> action) {
    if (_earnPoints) _earnPoints->onPress = std::move(action);
}

// Rubies shows only the ruby counter, Tickets only the ticket counter, and Exchange both, as it
// sells in either currency.
void ShopUI::UpdateHeader() {
    if (!_shopHeader) return;
    _shopHeader->ShowRubies(currentTab != ShopTab::Tickets);
    _shopHeader->ShowTickets(currentTab != ShopTab::Rubies);
}

void ShopUI::UpdateProducts(ShopTab tab) {
    MakeTemplateRoot();
    currentTab = tab;
    UpdateHeader();
    ClearChildren(_content);
    // With no list at all the work ends after clearing the rows; an empty list goes on and hides
    // the hot deal panels.
    if (!items) return;
    const ShopItem* candidate = nullptr;
    std::size_t rubyRows = 0, ticketRows = 0;
    for (const ShopItem& item : *items) {
        if (item.tab != tab) continue;
        // The first item of the tab is the fallback, and a later hot deal replaces it, so the last
        // one flagged wins: of A, B (hot), C, D (hot), D is shown. It still gets its ordinary row
        // too.
        if (!candidate || item.hotDeal) candidate = &item;
        const bool ruby = item.currency == ShopCurrency::Ruby;
        ShopItemUI* templ = tab == ShopTab::Exchange ? (ruby ? _rubyExchangeItem : _ticketExchangeItem)
                                                     : (ruby ? _rubyItem : _ticketItem);
        if (!templ || !copyRow || !_content) continue;
        ShopItemUI* row = copyRow(*templ, _content);
        row->SetPrice(item.priceText);
        row->SetAmount(item.amount);
        row->onPress = item.onClick;
        // Icons in turn; rows past the end keep the last one, and an empty set gives no icon.
        const auto& icons = ruby ? _rubyIcons : _ticketIcons;
        // Counted per currency, so ruby and ticket rows on the Exchange tab each begin with their
        // own first icon. Five rows with three icons use indices 0, 1, 2, 2, 2. The check for an
        // empty set also keeps size() - 1 from wrapping around.
        std::size_t& k = ruby ? rubyRows : ticketRows;
        row->SetIcon(icons.empty() ? nullptr : icons[std::min(k, icons.size() - 1)]);
        ++k;
    }
    Show(_earnPoints, tab == ShopTab::Exchange);
    Show(_rubyHotDeal, false);
    Show(_ticketHotDeal, false);
    // Both panels are hidden by now, so Exchange, or a tab without items, ends up with no hot
    // deal.
    if (tab == ShopTab::Exchange || !candidate) return;
    ShopHotDealUI* panel = candidate->currency == ShopCurrency::Ruby ? _rubyHotDeal : _ticketHotDeal;
    if (!panel) return;
    Show(panel, true);
    if (panel->_price) panel->_price->SetText(candidate->priceText);
    panel->SetAmount(candidate->amount);
    panel->onPress = candidate->onClick;
}

} // namespace Quillora::Player::UI
