/*
 * Runs a chapter's play through callbacks around a shared State. Init builds the State and gives
 * the engine and the in-game UI one callback object; control then enters through those callbacks,
 * the back handler and the menu buttons. Story events checkpoint the save, and a chapter end asks
 * the server for the bonus before AfterBonus picks the menu. Requests that move the reader meet in
 * Succeeded, which stores the new save and then plays from it. The visibility flags in State
 * together decide whether the home button shows.
 */
#include "app/PlayController.h"

#include "host/core/Log.h"
#include "host/storage/Prefs.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"

namespace Quillora::Player::Tellcore {

// One Init's context and everything its handlers share; handlers hold it weakly, so those of an
// earlier Init stop working once a later one replaced it.
struct PlayController::State : std::enable_shared_from_this<State> {
    Context c;
    std::shared_ptr<SessionAnalytics> analytics;
    PlayUI ui;
    // Null until the server's list arrives. A purchase replaces the whole vector, so pointers into
    // it must not be kept across a request.
    std::optional<std::vector<LocalProduct>> localProducts;
    bool textboxVisible = false, choicesVisible = false, chapterEndVisible = false, backlogVisible = false;
    // The callbacks refer back to this State only weakly, so owning them here makes no reference
    // cycle.
    std::shared_ptr<PlayerHostCallbacks> callbacks;

    std::shared_ptr<SaveData> Current() const { return c.save ? c.save->GetSaveData() : nullptr; }
    void Spinner(bool on) const {
        if (ui.loading) ui.loading->ShowSpinner(on);
    }
    void Metric(const char* key, const std::string& value) const {
        if (analytics) analytics->TrackMetric(key, {value});
    }
    void NetworkError(std::string message, Action retry) const {
        if (c.showNetworkError) c.showNetworkError(std::move(message), std::move(retry));
    }
    void SaveBacklog() const {
        if (c.backlog) c.backlog->Save();
    }
    void Checkpoint(const std::string& commandId, bool deferred) {
        if (!c.save) return;
        // The completion captures the recorder weakly, so waiting for the save does not keep an
        // old backlog alive; if the recorder is gone by then, no backlog is saved.
        std::weak_ptr<BacklogRecorder> backlog = c.backlog;
        c.save->SetCommandId(commandId, deferred, [backlog] {
            if (auto b = backlog.lock()) b->Save();
        });
    }
    template <class F>
    auto Weak(F f) {
        // Needs a State already owned by a shared_ptr, so it cannot be used from State's
        // constructor. The locked pointer also keeps the State alive until the handler returns,
        // even if that handler leads to a new Init.
        return [weak = weak_from_this(), f = std::move(f)](auto&&... args) {
            if (auto self = weak.lock()) return f(*self, std::forward<decltype(args)>(args)...);
            using R = decltype(f(std::declval<State&>(), std::forward<decltype(args)>(args)...));
            // With the State gone, the caller gets a value-initialized result: a choice answers
            // false, a price 0 and the backlog an empty string.
            if constexpr (!std::is_void_v<R>) return R{};
        };
    }

    // The pointer leads into localProducts and is valid until that list is replaced. Null means
    // either that no list has arrived or that the id is not in it.
    const LocalProduct* FindProduct(const std::string& purchaseId) const {
        if (!localProducts) return nullptr;
        for (const LocalProduct& p : *localProducts)
            if (p.id == purchaseId) return &p;
        return nullptr;
    }

    // Adds a constant for each owned product and removes none: a product with purchased 0 leaves
    // the constants as they are, while one with purchased 1 sets its id to "1".
    void UpdateVariables() const {
        if (!localProducts) return;
        auto& constants = Engine::Constants();
        // Assigned from a string object: GCC 12 at -O3 warns falsely on a literal here.
        const std::string owned = OwnedConstant;
        for (const LocalProduct& p : *localProducts)
            if (p.purchased >= 1) constants[p.id] = owned;
    }

    void UpdateHomeButtonVisible() const {
        // The backlog overrides the other flags: with the text box showing, opening the backlog
        // hides the button and closing it brings the button back. Call this after changing any of
        // the four flags.
        if (c.ui) c.ui->SetButtonsVisible((textboxVisible || choicesVisible || chapterEndVisible) && !backlogVisible);
    }

    // ---- Listener ----
    bool OnChoice(const std::string& commandId, const std::string& nextCommandId, const std::string& purchaseId) {
        // A choice still to be paid for is refused before anything is recorded. With rubyPrice 30
        // and purchased 0 the answer is false; after PurchaseChoice refreshes the list to
        // purchased 1, the same choice passes.
        if (!purchaseId.empty())
            if (const LocalProduct* p = FindProduct(purchaseId); p && p->rubyPrice >= 1 && p->purchased < 1) return false;
        if (c.ui) c.ui->SetRubyHeaderVisible(false);
        // The checkpoint comes before the upload request, so the save already points at the
        // command after the choice when the upload is asked for.
        Checkpoint(nextCommandId, false);
        if (c.uploadSave) c.uploadSave();
        Metric(ChoiceMetric, commandId);
        return true;
    }

    void OnJumpToChapter(const std::string& chapterId) {
        if (!c.client) return;
        Spinner(true);
        c.client->JumpToChapter(chapterId, Current(), Weak([](State& s, std::shared_ptr<SaveData> save, std::optional<PlayerStatus> status) {
                                    s.Succeeded(std::move(save), status);
                                }),
                                Weak([](State& s, std::string message) {
                                    s.Spinner(false);
                                    s.NetworkError(std::move(message), nullptr);
                                }));
    }

    // ---- Premium-choice host ----
    int GetChoicePrice(const std::string& purchaseId) const {
        // Asking for a price also changes the headers: an unbought product hides the ticket
        // header, and shows the ruby header if it costs rubies. An empty id, an unknown product or
        // an owned one answers 0 and leaves both headers alone.
        const LocalProduct* p = purchaseId.empty() ? nullptr : FindProduct(purchaseId);
        if (!p || p->purchased >= 1) return 0;
        if (c.ui) {
            if (p->rubyPrice > 0) c.ui->SetRubyHeaderVisible(true);
            c.ui->SetTicketHeaderVisible(false);
        }
        return p->rubyPrice;
    }

    void PurchaseChoice(const std::string& purchaseId, std::function<void()> onSuccess, std::function<void()> onFailure) {
        // Whenever no purchase goes out or it fails, the interface is told, so the choice can be
        // pressed again.
        auto notBought = [&onFailure] {
            // Capturing by reference works because this lambda runs only before PurchaseChoice
            // returns. The request's handlers run on their own schedule and hold copies of the
            // callbacks instead.
            if (onFailure) onFailure();
        };
        const LocalProduct* p = purchaseId.empty() ? nullptr : FindProduct(purchaseId);
        if (!p || p->purchased >= 1 || !c.client) return notBought();
        // Both prices are checked before the spinner appears, so a reader who lacks the assets
        // causes no request. Without a menu controller this check is skipped.
        if (c.ui && !c.ui->CheckRequiredAssets(p->rubyPrice, p->ticketPrice, 0, std::string(NotEnoughRubyKey)))
            return notBought();
        Spinner(true);
        c.client->RequestLocalPurchase(
            purchaseId, 1,
            Weak([onSuccess](State& s, std::vector<LocalProduct> products, PlayerStatus status) {
                // The new list and the constants are in place before onSuccess runs, so a choice
                // retried from there finds its product owned. The pointer p from the check above
                // is no longer valid at this point.
                s.localProducts = std::move(products);
                s.UpdateVariables();
                if (s.c.updateUserStatus) s.c.updateUserStatus(status);
                s.Spinner(false);
                if (onSuccess) onSuccess();
            }),
            Weak([onFailure](State& s, std::string message) {
                s.Spinner(false);
                s.NetworkError(std::move(message), nullptr);
                if (onFailure) onFailure();
            }));
    }

    void OnBacklogVisible(bool visible) {
        backlogVisible = visible;
        UpdateHomeButtonVisible();
        // The engine's pause follows the backlog directly, so closing the backlog also resumes the
        // story.
        Engine::SetPaused(visible);
    }

    // ---- Reset and back key ----
    void Reset() {
        if (!c.client) return;
        Spinner(true);
        c.client->ResetGameProgress(Current(),
                                    Weak([](State& s, std::shared_ptr<SaveData> save) { s.Succeeded(std::move(save), std::nullopt); }),
                                    Weak([](State& s, std::string message) {
                                        s.Spinner(false);
                                        s.NetworkError(std::move(message), nullptr);
                                    }));
    }

    bool OnBack() {
        // The back key closes one thing at a time, in this order: a running minigame, the backlog,
        // then the top modal. True means the key was used up here.
        if (ui.minigames && ui.minigames->IsPlaying()) {
            ui.minigames->Exit();
            return true;
        }
        if (backlogVisible) {
            // The flag is not cleared here; it changes when the interface reports the backlog
            // closed through OnBacklogVisible.
            if (ui.bridge) ui.bridge->CloseBacklog();
            return true;
        }
        if (ui.bridge && ui.bridge->CancelTopModal()) return true;
        Engine::SetContentOptions(false, true, true);
        return false;
    }

    // The steps every request that moves the reader ends with.
    void Succeeded(std::shared_ptr<SaveData> save, std::optional<PlayerStatus> status) {
        // The order matters: the new save must be stored before playFromSave, which plays whatever
        // save is current. The backlog is emptied and saved first too, so lines from the old
        // position do not carry over. A null status leaves the shown user status unchanged.
        Spinner(false);
        if (status && c.updateUserStatus) c.updateUserStatus(*status);
        if (c.save) c.save->SetSaveData(save);
        if (c.backlog) {
            c.backlog->Clear();
            c.backlog->Save();
        }
        if (ui.bridge) ui.bridge->CloseModals();
        if (c.playFromSave) c.playFromSave();
    }

    // ---- Chapter end ----
    void ProcessEndChapter() {
        if (!c.client) return;
        Spinner(true);
        c.client->EndChapter(Current(),
                             Weak([](State& s, ChapterEndBonus bonus, PlayerStatus status) {
                                 s.Spinner(false);
                                 if (s.c.ui) {
                                     s.c.ui->SetRubyHeaderVisible(bonus.ruby > 0);
                                     s.c.ui->SetTicketHeaderVisible(true);
                                 }
                                 if (s.c.updateUserStatus) s.c.updateUserStatus(status);
                                 // The menus wait for the bonus display, which receives this
                                 // continuation. Without a menu controller it runs at once, so the
                                 // chapter end still reaches AfterBonus.
                                 Action after = s.Weak([](State& st) { st.AfterBonus(); });
                                 if (s.c.ui) s.c.ui->ShowEpisodeBonus(bonus.ticket, bonus.ruby, after);
                                 else after();
                             }),
                             Weak([](State& s, std::string message) {
                                 // The spinner stays while the message shows; the retry shows it again.
                                 s.NetworkError(std::move(message), s.Weak([](State& st) { st.ProcessEndChapter(); }));
                             }));
    }

    // Gives zero-based positions, with null entries still counted: the third chapter of the first
    // episode is {0, 2}. A missing drama or id, or no match, gives {-1, -1}, which AfterBonus
    // turns into 0 and 0.
    std::pair<int, int> LegacyEpisodeChapterIdx(const std::optional<std::string>& chapterId) const {
        if (!c.drama || !chapterId) return {-1, -1};
        for (std::size_t e = 0; e < c.drama->episodes.size(); ++e) {
            if (!c.drama->episodes[e]) continue;
            const auto& chapters = c.drama->episodes[e]->chapters;
            for (std::size_t i = 0; i < chapters.size(); ++i)
                if (chapters[i] && chapters[i]->id == *chapterId) return {static_cast<int>(e), static_cast<int>(i)};
        }
        return {-1, -1};
    }

    // Answers true when the drama is missing or the save's episode is not found, which leads
    // AfterBonus to the end menu. An episode that is found but has no chapters answers false.
    bool IsLastChapter(const SaveData* save) const {
        if (!c.drama) return true;
        for (const auto& e : c.drama->episodes)
            if (e && save && e->id == save->episodeId)
                return !e->chapters.empty() && e->chapters.back() && e->chapters.back()->id == save->chapterId;
        return true;
    }

    // Unlike IsLastChapter, missing data answers false here, so in that case the end menu is shown
    // with the season selection.
    bool IsLastEpisode(const SaveData* save) const {
        return c.drama && save && !c.drama->episodes.empty() && c.drama->episodes.back() &&
               c.drama->episodes.back()->id == save->episodeId;
    }

    void AfterBonus() {
        std::shared_ptr<SaveData> save = Current();
        auto [e, ch] = LegacyEpisodeChapterIdx(save ? save->chapterId : std::nullopt);
        int episodeNumber = e + 1, chapterNumber = ch + 1;
        if (IsLastChapter(save.get())) {
            if (c.ui) c.ui->ShowReview(nullptr);
            if (IsLastEpisode(save.get())) ShowEndMenu(false);
            else ShowEndMenu(true);
            // Only the last reported number is remembered. Ending episode 2 twice in a row reports
            // it once, but ending 2, then 3, then 2 again reports it twice. The number is stored
            // even when there is no analytics object.
            if (episodeNumber != Host::Prefs::GetInt(LastEpisodeKey, -1)) {
                if (analytics) analytics->TrackEpisodeCompleted(std::to_string(episodeNumber));
                Host::Prefs::SetInt(LastEpisodeKey, episodeNumber);
                Host::Prefs::Save();
            }
            // An episode's last chapter leaves here, so it counts as a completed episode and not
            // as a completed chapter.
            return;
        }
        ShowChapterEndMenu();
        if (chapterNumber != Host::Prefs::GetInt(LastChapterKey, -1)) {
            if (analytics) {
                analytics->TrackChapterCompleted(std::to_string(chapterNumber));
                if (episodeNumber == 1 && (chapterNumber == 5 || chapterNumber == 10))
                    analytics->TrackChapterMilestone(chapterNumber);
            }
            // The chapter number alone: chapter 3 of another episode counts as reported already.
            Host::Prefs::SetInt(LastChapterKey, chapterNumber);
            Host::Prefs::Save();
        }
    }

    // ---- Menus ----
    AppSession::MoveRequest RestartChapterRequest() const {
        // The raw session pointer is copied into the request, which runs only when the reader
        // presses the button, so the session must outlive the menu.
        AppSession* client = c.client;
        return [client](std::shared_ptr<SaveData> save, AppSession::MoveFinished done, AppSession::Failure fail) {
            client->RestartChapter(std::move(save), std::move(done), std::move(fail));
        };
    }
    AppSession::MoveRequest NextChapterRequest() const {
        AppSession* client = c.client;
        return [client](std::shared_ptr<SaveData> save, AppSession::MoveFinished done, AppSession::Failure fail) {
            client->NextChapter(std::move(save), std::move(done), std::move(fail));
        };
    }
    AppSession::MoveRequest RestartEpisodeRequest() const {
        AppSession* client = c.client;
        return [client](std::shared_ptr<SaveData> save, AppSession::MoveFinished done, AppSession::Failure fail) {
            // A reset returns a save but no player status, so the result is adapted to the common
            // shape with a null status.
            client->ResetGameProgress(std::move(save), [done](std::shared_ptr<SaveData> s) { done(std::move(s), std::nullopt); },
                                      std::move(fail));
        };
    }

    Action ProcessAction(int tickets, std::optional<std::string> title, std::optional<std::string> text,
                         AppSession::MoveRequest request) {
        return Weak([tickets, title, text, request](State& s) { s.Process(tickets, title, text, request); });
    }

    void Process(int tickets, const std::optional<std::string>& title, const std::optional<std::string>& text,
                 const AppSession::MoveRequest& request) {
        // Tickets are checked before the reader is asked to confirm, so nobody confirms a step
        // they cannot pay for. A null text means no question: continuing to the next chapter takes
        // this path.
        if (c.ui && !c.ui->CheckRequiredAssets(0, tickets, 0, std::nullopt)) return;
        if (!text) {
            ConfirmedProcess(request);
            return;
        }
        auto textOf = [this](const std::string& key) { return ui.texts ? ui.texts->GetText(key) : key; };
        std::optional<std::string> caption = title ? std::optional<std::string>(textOf(*title)) : std::nullopt;
        // With no menu controller there is nobody to ask, so a step that needs confirmation is
        // dropped, while one without a text has already gone ahead above.
        if (!c.ui) return;
        c.ui->ShowConfirm(caption, textOf(*text), Weak([request](State& s, bool yes) {
                              if (yes) s.ConfirmedProcess(request);
                          }));
    }

    void ConfirmedProcess(const AppSession::MoveRequest& request) {
        chapterEndVisible = false;
        UpdateHomeButtonVisible();
        Spinner(true);
        request(Current(),
                Weak([](State& s, std::shared_ptr<SaveData> save, std::optional<PlayerStatus> status) {
                    s.Succeeded(std::move(save), status);
                }),
                Weak([](State& s, std::string message) {
                    s.Spinner(false);
                    s.NetworkError(std::move(message), nullptr);
                }));
    }

    Action DramaList() const {
        // Captures the menu controller and not the State, so the button keeps working after a
        // later Init.
        std::shared_ptr<MenuController> menu = c.ui;
        return [menu] {
            if (menu) menu->OpenDramaList();
        };
    }

    void ShowChapterEndMenu();
    void ShowEndMenu(bool withSeasons);
    void ShowChapterEnd(bool isFree, Action onRestart, Action onContinue, Action onDramaList);
    void ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason, Action onDramaList);
};

void PlayController::State::ShowChapterEnd(bool isFree, Action onRestart, Action onContinue, Action onDramaList) {
    if (!ui.bridge) return;
    // The tracker is captured on its own, so the click is still counted if this State has been
    // replaced by the time the button is pressed.
    auto tracker = analytics;
    ui.bridge->ShowChapterEnd(isFree, std::move(onRestart), std::move(onContinue), [tracker, onDramaList] {
        if (tracker) tracker->TrackMetric(ClickMetric, {ChapterEndUrl});
        if (onDramaList) onDramaList();
    });
}

void PlayController::State::ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason,
                                        Action onDramaList) {
    if (!ui.bridge) return;
    auto tracker = analytics;
    ui.bridge->ShowGameEnd(std::move(onRestartChapter), std::move(onRestartEpisode), std::move(onSelectSeason),
                           [tracker, onDramaList] {
                               if (tracker) tracker->TrackMetric(ClickMetric, {DramaEndUrl});
                               if (onDramaList) onDramaList();
                           });
}

void PlayController::State::ShowChapterEndMenu() {
    std::shared_ptr<SaveData> save = Current();
    // The first chapter of any episode restarts for 0 tickets and any other chapter for 1.
    // Chapters are matched by id alone, without looking at the save's episode.
    bool isFree = false;
    if (c.drama && save)
        for (const auto& e : c.drama->episodes)
            if (e && !e->chapters.empty() && e->chapters.front() && e->chapters.front()->id == save->chapterId) isFree = true;
    ShowChapterEnd(isFree,
                   ProcessAction(isFree ? 0 : 1, std::string(RestartEpisodeKey), std::string(RestartConfirmKey),
                                 RestartChapterRequest()),
                   ProcessAction(1, std::nullopt, std::nullopt, NextChapterRequest()), DramaList());
}

void PlayController::State::ShowEndMenu(bool withSeasons) {
    // Stays an empty callable when no seasons are offered, and is handed to the bridge that way.
    Action seasons;
    if (withSeasons) {
        std::shared_ptr<MenuController> menu = c.ui;
        seasons = [menu] {
            if (menu) menu->ShowSeasonSelection(true);
        };
    }
    ShowGameEnd(ProcessAction(1, std::string(RestartEpisodeKey), std::string(RestartFinalChapterKey), RestartChapterRequest()),
                ProcessAction(1, std::string(RestartChapterKey), std::string(RestartFromFirstKey), RestartEpisodeRequest()),
                std::move(seasons), DramaList());
}

// ---- PlayController ----

PlayController::PlayController(std::shared_ptr<SessionAnalytics> tracker, PlayUI playUi)
    : analytics(std::move(tracker)), ui(std::move(playUi)), state(std::make_shared<State>()) {
    // A State without a context exists from the start, so the public methods can use it before
    // Init; the product list and the callbacks are null until then.
    state->analytics = analytics;
    state->ui = ui;
}

void PlayController::SetLanguage(const std::string& language) {
    if (ui.bridge) ui.bridge->SetJapaneseText(language == JapaneseLanguage);
}

bool PlayController::IsJapaneseText() { return ui.bridge && ui.bridge->IsJapaneseText(); }

void PlayController::Init(Context context) {
    auto s = std::make_shared<State>();
    s->c = std::move(context);
    s->analytics = analytics;
    s->ui = ui;
    state = s;
    if (s->c.ui) {
        s->c.ui->SetRubyHeaderVisible(false);
        s->c.ui->SetTicketHeaderVisible(false);
        // Weak handlers can be made from here on because s is already held by a shared_ptr.
        s->c.ui->SetOnRestartGame(s->Weak([](State& st) { st.Reset(); }));
    }
    if (s->c.client)
        s->c.client->GetLocalProducts(s->Weak([](State& st, std::vector<LocalProduct> products) {
                                          st.localProducts = std::move(products);
                                      }),
                                      [](std::string message) { Host::Log::Error(message); });
    s->UpdateVariables();
    s->textboxVisible = s->choicesVisible = s->chapterEndVisible = s->backlogVisible = false;
    // The flags were just cleared, so this hides the home button until a text box, choices or the
    // chapter end appears.
    s->UpdateHomeButtonVisible();
    if (s->c.ui) s->c.ui->SetBackHandler(s->Weak([](State& st) { return st.OnBack(); }));

    auto cb = std::make_shared<PlayerHostCallbacks>();
    cb->onInput = s->Weak([](State& st, const std::string& next) { st.Checkpoint(next, true); });
    cb->onChoice = s->Weak([](State& st, const std::string& id, const std::string& next, const std::string& purchase) {
        return st.OnChoice(id, next, purchase);
    });
    cb->onChapterEnd = s->Weak([](State& st, const std::string& commandId) {
        st.chapterEndVisible = true;
        st.UpdateHomeButtonVisible();
        // The checkpoint is made before the server request, because ProcessEndChapter sends the
        // save as it stands at that moment.
        st.Checkpoint(commandId, false);
        st.ProcessEndChapter();
    });
    cb->onJumpToChapter = s->Weak([](State& st, const std::string&, const std::string& chapterId) { st.OnJumpToChapter(chapterId); });
    // Nothing happens on this event; a finished episode is reported from AfterBonus instead.
    cb->onEpisodeEnd = [](const std::string&) {};
    cb->onPaused = s->Weak([](State& st, bool paused) {
        // The flag comes from OnTextBoxHidden, so the menu hides together with the text box and
        // returns with it.
        if (st.c.ui) st.c.ui->SetMenuVisible(!paused);
    });
    cb->getChoicePrice = s->Weak([](State& st, const std::string& id) { return st.GetChoicePrice(id); });
    cb->purchaseChoice = s->Weak([](State& st, const std::string& id, std::function<void()> onSuccess,
                                    std::function<void()> onFailure) {
        st.PurchaseChoice(id, std::move(onSuccess), std::move(onFailure));
    });
    cb->getBacklogText = s->Weak([](State& st) { return st.c.backlog ? st.c.backlog->GetText() : std::string(); });
    cb->onTextBoxVisible = s->Weak([](State& st, bool v) {
        st.textboxVisible = v;
        st.UpdateHomeButtonVisible();
    });
    cb->onChoicesVisible = s->Weak([](State& st, bool v) {
        st.choicesVisible = v;
        st.UpdateHomeButtonVisible();
    });
    cb->onBacklogVisible = s->Weak([](State& st, bool v) { st.OnBacklogVisible(v); });
    s->callbacks = cb;
    // The engine and the bridge get the same object, so story events and premium-choice questions
    // act on the same State.
    Content::SetListener(cb);
    if (ui.bridge) ui.bridge->SetPremiumChoiceHost(cb);
}

void PlayController::ShowChapterEnd(bool isFree, Action onRestart, Action onContinue, Action onDramaList) {
    state->ShowChapterEnd(isFree, std::move(onRestart), std::move(onContinue), std::move(onDramaList));
}

void PlayController::ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason,
                                 Action onDramaList) {
    state->ShowGameEnd(std::move(onRestartChapter), std::move(onRestartEpisode), std::move(onSelectSeason),
                       std::move(onDramaList));
}

// The reference points into the current State, so it must not be kept across a later Init, which
// replaces that State.
const std::optional<std::vector<LocalProduct>>& PlayController::LocalProducts() const { return state->localProducts; }
std::shared_ptr<PlayerHostCallbacks> PlayController::Callbacks() const { return state->callbacks; }

} // namespace Quillora::Player::Tellcore
