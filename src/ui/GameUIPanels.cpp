/*
 * Builds the choice list, the backlog panel and the modal boxes as trees of widgets, and wires
 * them to the components that run them. Build works through them in turn, its helpers adding to
 * one GameUIPanels struct, and ends by handing the view its question and backlog components.
 * Buttons call their component through a lambda holding its raw pointer, so a button must not
 * outlive that component. The choice area, the backlog and the modal boxes start inactive. The
 * struct's pointers own nothing; the widgets live under the parents passed in.
 */
#include "ui/GameUIPanels.h"

#include "host/core/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Layout.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Scrollbar.h"
#include "host/ui/Text.h"
#include "ui/BacklogUI.h"
#include "ui/GameModalUI.h"
#include "ui/GameUIView.h"
#include "ui/I18N.h"
#include "ui/LayerWidgets.h"
#include "ui/QuestionUI.h"
#include "ui/UiWidgets.h"

namespace Quillora::Player::UI {

namespace {

using Host::UI::RectTransform;
using namespace LayerWidgets;

constexpr Host::Color ChoiceColor{0.13f, 0.15f, 0.22f, 0.94f};
constexpr Host::Color PremiumColor{0.36f, 0.12f, 0.24f, 0.96f};
constexpr Host::Color RubyColor{0.98f, 0.33f, 0.45f, 1};
constexpr Host::Color BacklogColor{0.03f, 0.04f, 0.07f, 0.94f};
constexpr Host::Color TrackColor{0.2f, 0.21f, 0.26f, 1};
constexpr Host::Vec2 ChoiceSize{760, 72};
constexpr float BacklogLineHeight = 44;
// Panel buttons carry their caption in a child of this name.
constexpr const char* ButtonText = "Text";

// Null when the button has no child of that name or the child has no UiText, so callers must
// accept a null label.
UiText* LabelOf(Host::UI::Button* button, const char* name = ButtonText) {
    Host::GameObject* child = button->GetGameObject()->FindChild(name);
    return child ? child->GetComponent<UiText>() : nullptr;
}

// Adds a new WidgetBox on each call, so call it once per button.
WidgetBox* BoxOf(Host::UI::Button* button) { return button->GetGameObject()->AddComponent<WidgetBox>(); }

// Makes one inactive choice under content. The button shares the game object with the
// QuestionChoiceUI its click calls, so the captured pointer lives as long as the button does.
QuestionChoiceUI* MakeChoice(Host::GameObject* content, bool premium) {
    auto* rt = Rect(premium ? "PremiumChoice" : "Choice", content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                    ChoiceSize);
    auto* choice = rt->GetGameObject()->AddComponent<QuestionChoiceUI>();
    auto* button = AddButton(rt, premium ? PremiumColor : ChoiceColor, "", 28, [choice] { choice->OnClick(); },
                             ButtonText);
    choice->_choiceText = LabelOf(button);
    if (premium) {
        // The price sits at the right end with its currency mark; the text makes room for it.
        RectTransform::Of(button->GetGameObject()->FindChild(ButtonText))->Stretch(24, 0, 150, 0);
        // Measured from the right edge, the mark covers 18 to 50, the price 54 to 134, and the
        // caption stops at 150. Widening one of them means moving the others, or they overlap.
        auto* price = Rect("Price", rt->GetGameObject(), {1, 0}, {1, 1}, {1, 0.5f}, {-54, 0}, {80, 0});
        choice->_priceText = Element<WidgetText>(
            AddText(price, Settings(28, Host::TextAnchor::MiddleRight, false), TextColor));
        AddText(Rect("Mark", rt->GetGameObject(), {1, 0}, {1, 1}, {1, 0.5f}, {-18, 0}, {32, 0}),
                Settings(26, Host::TextAnchor::MiddleCenter, false), RubyColor, GameUIPanels::CurrencyMark);
    }
    rt->GetGameObject()->SetActive(false); // shown by SetText
    return choice;
}

// A modal box of the given size in the middle of the modal area.
Host::GameObject* Box(const char* name, Host::GameObject* modalArea, Host::Vec2 size) {
    auto* rt = Rect(name, modalArea, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    AddImage(rt, MessageColor);
    return rt->GetGameObject();
}

// Fills the box except for 40 at the sides and the given bottom and top margins; bottom must clear
// the buttons. In the confirm box, 320 high with margins 96 and 76, the message gets 148.
UiText* BoxText(Host::GameObject* box, const char* text, float bottom, float top = 40) {
    return Element<WidgetText>(AddText(Filling("Message", box, 40, bottom, 40, top),
                                       Settings(30, Host::TextAnchor::MiddleCenter), MessageTextColor, text));
}

constexpr int PanelButtonTextSize = 24;
constexpr int PanelButtonMinTextSize = 12;
constexpr float PanelButtonMargin = 12;

// A caption longer than its button shrinks to fit between the margins.
Host::UI::Button* PanelButton(const char* name, Host::GameObject* box, Host::Vec2 position, const char* key,
                              std::function<void()> onClick) {
    // The position is the button's centre, measured from the middle of the box's bottom edge. At
    // 220 wide with a margin of 12 on each side, the caption has 196 to fit in, shrinking from
    // size 24 down to 12 at the least.
    auto* button = AddButton(Rect(name, box, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, position, {220, 60}), SpeakerColor,
                             key, PanelButtonTextSize, std::move(onClick), ButtonText);
    if (Host::GameObject* label = button->GetGameObject()->FindChild(ButtonText)) {
        RectTransform::Of(label)->Stretch(PanelButtonMargin, 0, PanelButtonMargin, 0);
        if (auto* text = label->GetComponent<Host::UI::Text>())
            text->SetBestFit(true, PanelButtonMinTextSize, PanelButtonTextSize);
    }
    return button;
}

// Builds the panel from the back forwards: background, title, close button, the masked viewport
// with its scrolling content, the scrollbar, then the list that fills the content. The BacklogUI
// is added early because the close button's lambda needs it; its scrollbar and list are set once
// they exist.
void BuildBacklog(GameUIPanels& panels, Host::GameObject* canvas) {
    auto* area = Filling("Backlog", canvas);
    Host::GameObject* object = area->GetGameObject();
    AddImage(area, BacklogColor, true); // takes the taps meant for the story below
    BacklogUI* backlog = object->AddComponent<BacklogUI>();
    panels.backlog = backlog;
    Host::TextSettings title = Settings(30, Host::TextAnchor::MiddleLeft, false);
    // Bind takes the text the widget holds as its key, so the title has to be created with
    // BacklogTitleKey and bound before anything else changes its text.
    title.style.bold = true;
    I18N::Bind(Element<WidgetText>(AddText(Rect("Title", object, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-240, 50}),
                                           title, TextColor, GameUIPanels::BacklogTitleKey)));
    panels.backlogClose = AddButton(Rect("Close", object, {1, 1}, {1, 1}, {1, 1}, {-40, -20}, {56, 50}), ButtonOffColor,
                                    "\u00D7", 30, [backlog] { backlog->OnClose(); });

    // Leaves 120 at the left, 40 at the bottom, 150 at the right and 90 at the top. The title ends
    // 70 below the top edge, so the lines start 20 under it.
    auto* viewport = Filling("Viewport", object, 120, 40, 150, 90);
    Host::GameObject* viewObject = viewport->GetGameObject();
    AddImage(viewport, {0, 0, 0, 0.01f}, true); // drags and the wheel anywhere over the lines
    viewObject->AddComponent<Host::UI::RectMask>();
    auto* scroll = viewObject->AddComponent<Host::UI::ScrollRect>();
    panels.backlogScroll = scroll;
    auto* content = RectTransform::Create("Content", viewObject);
    // Anchored across the viewport's top edge with the pivot on that edge, so when its height
    // grows from 0 it extends downwards and the first line stays at the top.
    content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->SetContent(content);
    scroll->SetViewport(viewport);

    // Lines up with the viewport: in a panel of height H the track is H - 130 high and centred 25
    // below the middle, so it runs from 40 above the bottom to 90 below the top. It covers 120 to
    // 134 from the right edge, leaving 16 between it and the lines.
    auto* track = Rect("Scrollbar", object, {1, 0}, {1, 1}, {1, 0.5f}, {-120, -25}, {14, -130});
    AddImage(track, TrackColor);
    auto* handle = Filling("Handle", track->GetGameObject());
    auto* handleImage = AddImage(handle, ButtonOnColor, true);
    auto* bar = track->GetGameObject()->AddComponent<Host::UI::Scrollbar>();
    bar->SetHandleRect(handle);
    bar->SetDirection(Host::UI::SlideDirection::BottomToTop);
    // The handle's image is the raycast target that receives the drag; the track's own image is
    // not made one.
    bar->SetTargetGraphic(handleImage);
    scroll->SetVerticalScrollbar(bar);
    backlog->_scrollbar = panels.backlogScrollbar = bar;

    // The line template: one unwrapped text line; its height is the list's item size.
    auto* lineTemplate = Rect("LineTemplate", object, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, BacklogLineHeight});
    Host::TextSettings line = Settings(28, Host::TextAnchor::MiddleLeft, false);
    // Without rich text, markup characters in a backlog line appear as they are written instead of
    // changing its style.
    line.richText = false;
    // With wrapping off, a long line shrinks from 28 down to 16 instead of breaking, which keeps
    // each item at the one height the list works with.
    line.bestFit = true;
    line.minSize = 16;
    line.maxSize = 28;
    AddText(lineTemplate, line, TextColor);
    // The template itself is never meant to be seen; the lines come from the factory given to
    // SetItemTemplate.
    lineTemplate->GetGameObject()->SetActive(false);
    auto* list = viewObject->AddComponent<DynamicVScrollText>();
    list->SetViewport(viewport);
    list->SetContent(content);
    // The factory runs after this function has returned, so it holds its own copy of the text
    // settings. It gives each line the template's settings and colour but sets no anchors or size.
    list->SetItemTemplate(lineTemplate, [line](RectTransform* parent) {
        auto* rt = RectTransform::Create("Line", parent->GetGameObject());
        auto* item = rt->GetGameObject()->AddComponent<DynamicScrollTextItem>();
        item->_text = Element<WidgetText>(AddText(rt, line, TextColor));
        return rt;
    });
    backlog->_scrollView = panels.backlogList = list;
    object->SetActive(false);
}

// The caption covers 20 to 68 below the top of the box and the message starts at 76. The buttons
// reach 82 above the bottom, under the message's margin of 96. Caption and message start out
// empty.
void BuildConfirm(GameUIPanels& panels, Host::GameObject* modalArea, GameModalUI* modals) {
    Host::GameObject* box = Box("Confirm", modalArea, {760, 320});
    auto* confirm = box->AddComponent<ModalConfirm>();
    Host::TextSettings caption = Settings(32, Host::TextAnchor::MiddleCenter, false);
    caption.style.bold = true;
    confirm->_caption = Element<WidgetText>(
        AddText(Rect("Caption", box, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -44}, {700, 48}), caption, MessageTextColor));
    confirm->_message = BoxText(box, "", 96, 76);
    panels.yesButton = PanelButton("Yes", box, {-130, 52}, GameUIPanels::YesKey, [confirm] { confirm->OnOK(); });
    panels.noButton = PanelButton("No", box, {130, 52}, GameUIPanels::NoKey, [confirm] { confirm->OnCancel(); });
    // The view gets both button labels as well as the message, so the captions can be changed for
    // each question.
    confirm->_confirmText = LabelOf(panels.yesButton);
    confirm->_cancelText = LabelOf(panels.noButton);
    box->SetActive(false);
    panels.confirm = confirm;
    // Without a GameModalUI the box is still built, but it can be reached only through the panels
    // struct.
    if (modals) modals->_confirm = confirm;
}

void BuildChapterEnd(GameUIPanels& panels, Host::GameObject* modalArea, GameModalUI* modals) {
    Host::GameObject* box = Box("ChapterEnd", modalArea, {820, 340});
    auto* view = box->AddComponent<ModalChapterEnd>();
    view->_message = BoxText(box, GameUIPanels::ChapterEndKey, 110);
    // The free and ticket restart buttons share one position and one handler, so they cover each
    // other if both are active. The three positions, 250 apart with buttons 220 wide, leave gaps
    // of 30.
    view->_restartFree = BoxOf(PanelButton("RestartFree", box, {-250, 60}, GameUIPanels::RestartFreeKey,
                                           [view] { view->OnRestart(); }));
    view->_restartTicket = BoxOf(PanelButton("RestartTicket", box, {-250, 60}, GameUIPanels::RestartTicketKey,
                                             [view] { view->OnRestart(); }));
    view->_continue = BoxOf(PanelButton("Continue", box, {0, 60}, GameUIPanels::ContinueKey,
                                        [view] { view->OnContinue(); }));
    view->_dramaList = BoxOf(PanelButton("DramaList", box, {250, 60}, GameUIPanels::DramaListKey,
                                         [view] { view->OnDramaList(); }));
    box->SetActive(false);
    panels.chapterEnd = view;
    if (modals) modals->_chapterEnd = view;
}

// Two rows of two buttons: the upper covers 100 to 160 above the bottom and the lower 25 to 85, so
// the message's margin of 180 clears both.
void BuildGameEnd(GameUIPanels& panels, Host::GameObject* modalArea, GameModalUI* modals) {
    Host::GameObject* box = Box("GameEnd", modalArea, {820, 400});
    auto* view = box->AddComponent<ModalGameEnd>();
    view->_message = BoxText(box, GameUIPanels::GameEndKey, 180);
    view->_restartChapter = BoxOf(PanelButton("RestartChapter", box, {-125, 130}, GameUIPanels::RestartChapterKey,
                                              [view] { view->OnRestartChapter(); }));
    view->_restartEpisode = BoxOf(PanelButton("RestartEpisode", box, {125, 130}, GameUIPanels::RestartEpisodeKey,
                                              [view] { view->OnRestartEpisode(); }));
    view->_selectSeason = BoxOf(PanelButton("SelectSeason", box, {-125, 55}, GameUIPanels::SelectSeasonKey,
                                            [view] { view->OnSelectSeason(); }));
    view->_dramaList = BoxOf(PanelButton("DramaList", box, {125, 55}, GameUIPanels::DramaListKey,
                                         [view] { view->OnDramaList(); }));
    box->SetActive(false);
    panels.gameEnd = view;
    if (modals) modals->_gameEnd = view;
}

} // namespace

// The canvas is required. A null modalArea leaves out the modal boxes, and a null textPanel or
// view leaves out the backlog button; their pointers in the result then stay null.
GameUIPanels GameUIPanels::Build(Host::GameObject* canvas, Host::GameObject* modalArea, Host::GameObject* textPanel,
                                 GameUIView* view) {
    GameUIPanels panels;

    // ---- Choice list ----
    auto* questionArea = Filling("Questions", canvas, 0, 240, 0, 40);
    Host::GameObject* questionObject = questionArea->GetGameObject();
    auto* column = questionObject->AddComponent<Host::UI::VerticalLayoutGroup>();
    column->spacing = 18;
    column->childAlignment = Host::TextAnchor::MiddleCenter;
    // The column places the choices but does not resize them, so they keep their own 760 x 72.
    // Three of them with the spacing of 18 take 3 * 72 + 2 * 18 = 252.
    column->childControlWidth = column->childControlHeight = false;
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    // The settings above are written straight into fields, so the group has to be told that its
    // layout changed.
    column->SetDirty();
    QuestionUI* questions = questionObject->AddComponent<QuestionUI>();
    // The choices are added directly to the object holding the layout group, so the column
    // arranges them.
    questions->_content = questionObject;
    questions->normalTemplate = [](Host::GameObject* content) { return MakeChoice(content, false); };
    questions->premiumTemplate = [](Host::GameObject* content) { return MakeChoice(content, true); };
    questionObject->SetActive(false);
    panels.questions = questions;

    // ---- Backlog ----
    BuildBacklog(panels, canvas);
    // The button hangs 8 above the dialogue panel's top edge. Its click needs the view, so without
    // one there is no button.
    if (textPanel && view)
        panels.backlogButton = AddButton(Rect("Backlog", textPanel, {1, 1}, {1, 1}, {1, 0}, {-228, 8}, {110, 40}),
                                         ButtonOffColor, BacklogKey, 22, [view] { view->OnBacklogBtn(); });
    if (panels.backlogButton)
        I18N::Bind(LabelOf(panels.backlogButton, "Label"));

    // ---- Modal views ----
    auto* modals = modalArea ? modalArea->GetComponent<GameModalUI>() : nullptr;
    if (modalArea) {
        BuildConfirm(panels, modalArea, modals);
        BuildChapterEnd(panels, modalArea, modals);
        BuildGameEnd(panels, modalArea, modals);
        // Later siblings draw on top, so this must follow the creation of the question area and
        // the backlog.
        modalArea->SetAsLastSibling();
    }
    // ShowBacklog does nothing until the view has its backlog, so this step is what makes the
    // panel reachable from the view.
    if (view) {
        view->_questions = questions;
        view->_backlog = panels.backlog;
    }
    return panels;
}

} // namespace Quillora::Player::UI
