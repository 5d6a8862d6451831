/*
 * Answers the app controller's screen calls in the terminal: notices go to standard output or the
 * log, while questions go to a console view whose callbacks carry the reply back. Calls with
 * nothing to show here do nothing, or run their completion callback at once so that the caller's
 * flow moves on. The getters at the end create each object on first use and return the same one
 * afterwards, which keeps its state between calls. The view has to be set before the first getter
 * that takes it, because the new object keeps its own pointer to it.
 */
#include "TerminalShell.h"

#include <cstdio>

#include "host/core/Log.h"
#include "ui/GameUILayer.h"
#include "ui/I18N.h"

namespace Quillora::PlayerApp {

namespace T = Player::Tellcore;

namespace {

void Say(const std::string& line) {
    std::printf("    [ %s ]\n", line.c_str());
    // Standard output is block-buffered when it goes to a pipe or file; without the flush the line
    // would appear late.
    std::fflush(stdout);
}

class Loading : public T::ShellLoading {
public:
    explicit Loading(std::shared_ptr<ConsoleTextBoxView> v) : view(std::move(v)) {}
    void ShowSpinner(bool) override {}
    void ShowLoadingScreen(bool visible) override {
        // Logs changes only: a repeated true adds no second line, and a first call with false logs
        // nothing because screen starts false.
        if (visible != screen) Host::Log::Info(visible ? "Loading..." : "Loaded");
        screen = visible;
    }
    void ShowMessage(const std::optional<std::string>& caption, const std::string& text, Action onOk) override {
        // The wrapper gives the view a callable handler even when onOk is empty.
        view->ShowModal(caption.value_or(""), text, [onOk] {
            if (onOk) onOk();
        });
    }
    // The choice comes back as the item's text. No entry stands for cancelling, so onChosen never
    // receives nullopt from here.
    void ShowList(const std::string& caption, const std::vector<std::string>& items,
                  std::function<void(std::optional<std::string>)> onChosen) override {
        Say(caption);
        view->ClearQuestions();
        for (const auto& item : items)
            view->AddQuestion(item, "", [this, item, onChosen] {
                // Cleared before the callback runs, since onChosen may put up a new list that a
                // later clear would wipe.
                view->ClearQuestions();
                onChosen(item);
            });
    }
    void SetDataSize(int done, int total) override {
        // A total of 0 means nothing to download and stays silent, even though done equals it; 300
        // of 300 logs once per such call.
        if (total > 0 && done == total) Host::Log::Info("Downloaded " + std::to_string(total) + " KB");
    }
    void SetProgress(float) override {}

private:
    std::shared_ptr<ConsoleTextBoxView> view;
    bool screen = false;
};

class Texts : public T::ShellTexts {
public:
    // A missing key comes back as its own text, so callers that must tell the two apart ask HasKey
    // first.
    std::string GetText(const std::string& key) override {
        auto it = table.find(key);
        return it == table.end() ? key : it->second;
    }
    bool HasKey(const std::string& key) override { return table.contains(key); }
    void SetI18N(const std::map<std::string, std::string>& t) override {
        table.clear();
        // Each pair is copied, so the replacement below leaves the caller's table unchanged.
        for (auto [key, text] : t) {
            // Turns a backslash followed by n into a real line break. In a\nb, four characters,
            // the match at 1 shrinks the text to three and the search resumes at 2, just past the
            // break.
            for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
                text.replace(at, 2, "\n");
            table[key] = text;
        }
        // The same table for the on-screen layer (its buttons and panels); OK stays readable.
        Player::UI::I18N::Table ui{{Player::UI::GameUILayer::OkKey, "OK"}};
        // Written over the default, so a table with its own text for the OK key wins.
        for (const auto& [key, text] : t) ui[key] = text;
        Player::UI::I18N::SetI18N(ui);
    }

private:
    std::map<std::string, std::string> table;
};

class Menu : public T::ShellMenu {
public:
    Menu(std::shared_ptr<ConsoleTextBoxView> v, std::shared_ptr<T::ShellTexts> t) : view(std::move(v)), texts(std::move(t)) {}
    // ---- MenuController ----
    void SetRubyHeaderVisible(bool) override {}
    void SetTicketHeaderVisible(bool) override {}
    void SetOnRestartGame(Action) override {}
    void SetButtonsVisible(bool) override {}
    void SetMenuVisible(bool) override {}
    void SetBackHandler(std::function<bool()>) override {}
    void ShowEpisodeBonus(int, int rubies, Action onDone) override { Prize(rubies, std::move(onDone)); }
    void ShowReview(Action onDone) override {
        if (onDone) onDone();
    }
    // All three balances must reach their price. With 5 rubies and 2 tickets, a price of 5 rubies
    // and 3 tickets returns false and shows the message. Nothing is deducted here.
    bool CheckRequiredAssets(int rubies, int tickets, int points, const std::optional<std::string>& messageKey) override {
        if (status.rubies >= rubies && status.tickets >= tickets && status.points >= points) return true;
        view->ShowModal("", messageKey ? texts->GetText(*messageKey) : std::string("Not enough rubies or tickets"), [] {});
        return false;
    }
    void ShowConfirm(const std::optional<std::string>& caption, const std::string& text,
                     std::function<void(bool)> onAnswer) override {
        view->ShowYesNoModal(caption.value_or(""), text, [onAnswer] { onAnswer(true); }, [onAnswer] { onAnswer(false); });
    }
    void OpenDramaList() override {}
    // Offers the seasons last given to SetSeasons; with none set or an empty list, the questions
    // already in the view stay.
    void ShowSeasonSelection(bool) override {
        if (!seasons || seasons->empty()) return;
        Say("Choose a season");
        view->ClearQuestions();
        for (const auto& s : *seasons)
            view->AddQuestion(s.title, "", [this, chosen = s.onChosen] {
                view->ClearQuestions();
                if (chosen) chosen();
            });
        view->SetListKind(ConsoleTextBoxView::SeasonList);
    }
    // ---- ShellMenu ----
    void SetLanguages(std::vector<std::string>) override {}
    void SetSettings(std::shared_ptr<T::LocalUserSettings>) override {}
    void SetAdBanners(std::optional<std::vector<T::AdBanner>>) override {}
    void SetPlayerName(std::string name) override { playerName = std::move(name); }
    void SetAppLinkDelay(float) override {}
    void SetIsAppPaused(bool) override {}
    void SetOnSettingsChanged(std::function<void(T::LocalUserSettings&)>) override {}
    void SetOnLanguageChanged(std::function<void(std::optional<std::string>)>) override {}
    void SetOnNameEntered(std::function<void(std::optional<std::string>)> handler) override { onName = std::move(handler); }
    void SetOnEarnPoints(Action) override {}
    void SetOnMenuClosed(std::function<void(bool)>) override {}
    void SetOnMenuOpened(Action) override {}
    void SetOnExit(Action) override {}
    void SetUserStatus(const T::PlayerStatus& s, Action onDone) override {
        bool grew = s.points > status.points;
        // Stored before onDone runs, so a CheckRequiredAssets call made from it sees the new
        // balances.
        status = s;
        Host::Log::Info("Rubies " + std::to_string(s.rubies) + ", tickets " + std::to_string(s.tickets) + ", points " +
                        std::to_string(s.points));
        if (onDone) onDone();
        (void)grew;
    }
    void SetSocialLinks(const T::SocialLinks&) override {}
    void ShowLoginBonus(int, int rubies, Action onDone) override { Prize(rubies, std::move(onDone)); }
    void ShowVideoAdButton(Action) override {}
    void SetMinigames(int, Action) override {}
    void HideMenu() override {}
    void CloseAll() override {}
    // Reports at once that no ad was watched; onDone must be callable, as it is not checked.
    void ShowAd(T::AdPlacement, std::function<void(bool)> onDone) override { onDone(false); }
    void ShowMessage(const std::optional<std::string>& caption, const std::string& text, Action onOk) override {
        view->ShowModal(caption.value_or(""), text, [onOk] {
            if (onOk) onOk();
        });
    }
    void SetShopItems(std::optional<std::vector<T::ShopItem>>, ShopRetry) override {}
    void SetSeasons(std::optional<std::vector<T::SeasonInfo>> s) override { seasons = std::move(s); }
    void SelectSeason(const std::optional<std::string>&) override {}
    void ShowNameInput(bool) override {
        // The terminal keeps the story's default name.
        Say("Your name: " + playerName);
        // Answers inside the call itself, so the name and the handler must be set beforehand.
        if (onName) onName(playerName);
    }

private:
    // Only announces the bonus; the balance changes through SetUserStatus alone. With 0 rubies
    // nothing is printed, but onDone still runs.
    void Prize(int rubies, Action onDone) {
        if (rubies > 0) Say("Bonus: " + std::to_string(rubies) + " rubies");
        if (onDone) onDone();
    }
    std::shared_ptr<ConsoleTextBoxView> view;
    std::shared_ptr<T::ShellTexts> texts;
    T::PlayerStatus status;
    std::string playerName;
    std::function<void(std::optional<std::string>)> onName;
    std::optional<std::vector<T::SeasonInfo>> seasons;
};

class Bridge : public T::GameUIBridge {
public:
    Bridge(std::shared_ptr<ConsoleTextBoxView> v, std::function<void()> end) : view(std::move(v)), onEnd(std::move(end)) {}
    void SetJapaneseText(bool j) override { japanese = j; }
    bool IsJapaneseText() override { return japanese; }
    // Continuing is the only way on offered; the other two actions are dropped.
    void ShowChapterEnd(bool, Action, Action onContinue, Action) override {
        Say("End of the chapter");
        view->ShowModal("", "Continue", [onContinue] {
            if (onContinue) onContinue();
        });
    }
    // None of the four actions runs: the end of the episode goes to onEnd instead.
    void ShowGameEnd(Action, Action, Action, Action) override {
        Say("End of the episode");
        if (onEnd) onEnd();
    }
    void CloseModals() override { view->CloseModals(); }
    bool CancelTopModal() override { return false; }
    void CloseBacklog() override {}
    void SetPremiumChoiceHost(std::shared_ptr<T::IPremiumChoiceHost>) override {}

private:
    std::shared_ptr<ConsoleTextBoxView> view;
    std::function<void()> onEnd;
    bool japanese = false;
};

class NoMinigames : public T::ShellMinigames {
public:
    bool IsPlaying() override { return false; }
    void Exit() override {}
    std::vector<std::string> GetNames() override { return {}; }
    void SetPoints(int) override {}
    void SetAvailable(bool) override {}
    // None of the callbacks is ever called, and GetNames offers no game to start.
    void StartGame(const std::string&, std::function<void(ResultSink)>, std::function<void()>,
                   std::function<void()>) override {}
};

} // namespace

std::shared_ptr<T::ShellLoading> TerminalShell::Loading() {
    // The class needs its namespace here, because inside the member function the plain name means
    // the getter.
    if (!loading) loading = std::make_shared<PlayerApp::Loading>(view);
    return loading;
}
std::shared_ptr<T::ShellTexts> TerminalShell::Texts() {
    if (!texts) texts = std::make_shared<PlayerApp::Texts>();
    return texts;
}
std::shared_ptr<T::ShellMenu> TerminalShell::Menu() {
    // Shares the object Texts() hands out, so a table installed there later also reaches the
    // menu's messages.
    if (!menu) menu = std::make_shared<PlayerApp::Menu>(view, Texts());
    return menu;
}
std::shared_ptr<T::GameUIBridge> TerminalShell::Bridge() {
    // onEpisodeEnd is read when the episode ends, so it may be set after this call. The shell must
    // stay alive and in place while the bridge is in use.
    if (!bridge) bridge = std::make_shared<PlayerApp::Bridge>(view, [this] {
        if (onEpisodeEnd) onEpisodeEnd();
    });
    return bridge;
}
std::shared_ptr<T::ShellMinigames> TerminalShell::Minigames() {
    if (!minigames) minigames = std::make_shared<NoMinigames>();
    return minigames;
}

} // namespace Quillora::PlayerApp
