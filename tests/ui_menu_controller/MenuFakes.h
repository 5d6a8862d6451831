#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/menu/controller/MenuController.h"

namespace Quillora::Testing {

using Player::UI::MenuView;

// A menu view that records what the controller asks of it and keeps every callback it is given.
struct FakeMenuView : MenuView {
    // An empty action means that the button is hidden. The number of bindings lets a test notice a
    // needless rebuild.
    struct ButtonState {
        std::function<void()> action;
        bool badge = false;
        int binds = 0;
    };
    std::map<Button, ButtonState> buttons;
    std::map<UserButton, std::function<void()>> userButtons;
    // The value the slider was given, with the callback to run when the user moves it.
    std::map<Slider, std::pair<float, std::function<void(float)>>> sliders;
    std::function<void(bool)> textAnimation;
    std::vector<std::string> calls;
    // The answer SetSeasons will give, set by the test.
    std::size_t seasonCount = 0;
    bool rubyCounter = false, ticketCounter = false;
    std::function<void()> onMenuClosed;
    std::optional<std::string> userId;
    int points = 0, rubies = 0, tickets = 0;
    std::int64_t ticketTimer = 0, videoTimer = 0;
    // The last modal: its kind, text and answers.
    std::string modal, modalText;
    // Written by the two shortage dialogs alone, so after any other dialog it still holds the
    // older message.
    std::optional<std::string> modalMessage;
    // Message and bonus dialogs share this callback, just as confirm and shortage dialogs share
    // the next one; each holds the answer for the latest of its kind.
    std::function<void()> onOk;
    std::function<void(bool)> onYes;
    std::function<void(int)> onStars;
    std::function<void(bool)> onAd;
    StringResult onString;
    int spinnerOn = 0, spinnerOff = 0;

    void SetMainMenuButton(Button id, std::function<void()> action, bool badge) override {
        auto& b = buttons[id];
        b.action = std::move(action);
        b.badge = badge;
        ++b.binds;
    }
    void SetUserButton(UserButton id, std::function<void()> action) override { userButtons[id] = std::move(action); }
    void SetUserId(const std::string& id) override { userId = id; }
    void SetSlider(Slider id, float value, std::function<void(float)> onChange) override {
        sliders[id] = {value, std::move(onChange)};
    }
    void SetTextAnimation(bool, std::function<void(bool)> onChange) override { textAnimation = std::move(onChange); }
    // The list is neither read nor kept; only seasonCount decides the answer.
    std::size_t SetSeasons(const std::vector<Player::UI::SeasonInfo>*) override { return seasonCount; }
    void SelectSeason(std::optional<std::string>) override {}
    void ShowSeasonSelection(bool) override { calls.push_back("seasons"); }
    // The catalogue and its callback are dropped, as are the callbacks for the video button, menu
    // opening, exit and back. A test cannot trigger those through this view.
    void SetShopItems(const std::vector<Player::UI::ShopItem>*, std::function<void()>) override {}
    // The tab is recorded by its number: Rubies gives "shop 0" and Tickets "shop 1".
    void ShowShop(Tab tab) override { calls.push_back("shop " + std::to_string(static_cast<int>(tab))); }
    void ShowGeneralSettings() override { calls.push_back("general settings"); }
    void ShowGameSettings() override { calls.push_back("game settings"); }
    void ShowUserSettings() override { calls.push_back("user settings"); }
    void SetPoints(int n) override { points = n; }
    void SetRubies(int n) override { rubies = n; }
    void SetTickets(int n) override { tickets = n; }
    void SetTicketRefillTimer(std::int64_t s) override { ticketTimer = s; }
    void SetVideoTimer(std::int64_t s) override { videoTimer = s; }
    void EnableVideoButton(std::function<void()>) override {}
    void ShowRubyCounter(bool on) override { rubyCounter = on; }
    void ShowTicketCounter(bool on) override { ticketCounter = on; }
    bool RubyCounterShown() const override { return rubyCounter; }
    bool TicketCounterShown() const override { return ticketCounter; }
    void HideMenu() override {
        calls.push_back("hide");
        // The close callback runs before HideMenu returns, so the controller is called back while
        // it is still in its own call.
        if (onMenuClosed) onMenuClosed();
    }
    void SetVisible(bool) override {}
    void SetButtonsVisible(bool) override {}
    void SetOnMenuClosed(std::function<void()> action) override { onMenuClosed = std::move(action); }
    void SetOnMenuOpened(std::function<void()>) override {}
    void SetOnExitConfirmed(std::function<void()>) override {}
    void SetBackHandler(std::function<bool()>) override {}

    // Here the text is kept and the caption dropped.
    void ShowMessage(const std::string&, const std::string& text, std::function<void()> ok) override {
        modal = "message", modalText = text, onOk = std::move(ok);
    }
    // For confirm, list and name dialogs modalText holds the caption instead, and the other text
    // is dropped.
    void ShowConfirm(const std::string& caption, const std::string&, std::function<void(bool)> r) override {
        modal = "confirm", modalText = caption, onYes = std::move(r);
    }
    void ShowList(const std::string& caption, std::vector<std::string>, StringResult r) override {
        modal = "list", modalText = caption, onString = std::move(r);
    }
    void ShowNameInput(const std::string& caption, const std::string&, int, bool, StringResult r) override {
        modal = "name", modalText = caption, onString = std::move(r);
    }
    // The bonus dialogs leave modalText as it was, so it may still show the text of an earlier
    // dialog.
    void ShowLoginBonus(int, std::function<void()> ok) override { modal = "login bonus", onOk = std::move(ok); }
    void ShowEpisodeBonus(int, std::function<void()> ok) override { modal = "episode bonus", onOk = std::move(ok); }
    void ShowNotEnoughRuby(std::optional<std::string> m, std::function<void(bool)> r) override {
        modal = "no rubies", modalMessage = std::move(m), onYes = std::move(r);
    }
    void ShowNotEnoughTicket(std::optional<std::string> m, std::function<void(bool)> r) override {
        modal = "no tickets", modalMessage = std::move(m), onYes = std::move(r);
    }
    void ShowReview(std::function<void(int)> r) override { modal = "review", onStars = std::move(r); }
    void ShowAd(Host::TexturePtr, std::function<void(bool)> r) override { modal = "ad", onAd = std::move(r); }
    void CloseAllModals() override { calls.push_back("close modals"); }
    // Separate counts show whether each "on" was matched by an "off", which a single flag could
    // not.
    void ShowSpinner(bool on) override { ++(on ? spinnerOn : spinnerOff); }

    void Press(Button id) {
        // A failed assertion leaves only this method; the test itself goes on after the press.
        ASSERT_TRUE(buttons[id].action) << static_cast<int>(id);
        // Binding again assigns to the stored action and would destroy the function while it runs,
        // so a copy is called.
        auto action = buttons[id].action; // a press may rebind the button
        action();
    }
    // Looking up an unknown button adds an empty entry, which counts as hidden; this is why the
    // method cannot be const.
    bool Shown(Button id) { return static_cast<bool>(buttons[id].action); }
};

// Records metrics as "key: v1 v2 ..." and reviews as "review n".
struct RecordingTracker : Player::UI::MenuAnalytics {
    std::vector<std::string> events;
    void TrackMetric(const std::string& key, const std::vector<std::optional<std::string>>& values) override {
        std::string line = key + ":";
        // A missing value is written as "(null)" to tell it from an empty text. The key "ad" with
        // "pkg.a", "disp" and "menu" gives "ad: pkg.a disp menu".
        for (const auto& v : values) line += " " + v.value_or("(null)");
        events.push_back(line);
    }
    void TrackReview(int stars) override { events.push_back("review " + std::to_string(stars)); }
};

// The getters return references to these members, so whatever the controller writes can be read
// directly by the test. The last review time starts at 0, far before the clocks used in the tests.
struct FakeSettings : Player::UI::MenuSettings {
    Player::EngineSettings engine;
    std::int32_t lastAsked = 0;
    bool perfect = false;
    Player::EngineSettings& Engine() override { return engine; }
    std::int32_t& LastAskedForReviewTime() override { return lastAsked; }
    bool& UserReviewedAsPerfect() override { return perfect; }
};

} // namespace Quillora::Testing
