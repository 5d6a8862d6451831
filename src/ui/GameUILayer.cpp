/*
 * Builds the in-game interface in code: camera and canvas, dialogue box, modal stack and further
 * panels, all under one root object. Create keeps the root inactive while it adds widgets and
 * fills the fields that GameTextUI, ModalMessage and GameUIView read, then activates it as the
 * last step. The returned layer holds the root, and its other members point into that tree, so
 * they are valid only as long as the root lives. GameUIBridge looks up the view when it is
 * constructed, so the layer is created first. The remaining methods adjust the canvas scale and
 * map elements to screen coordinates.
 */
#include "ui/GameUILayer.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "player/engine/Engine.h"
#include "ui/GameModalUI.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIView.h"
#include "ui/LayerWidgets.h"
#include "ui/ModalMessage.h"
#include "ui/ModalUI.h"
#include "ui/UiWidgets.h"

namespace Quillora::Player::UI {

using Host::UI::RectTransform;
using namespace LayerWidgets;

GameUILayer GameUILayer::Create(Host::Vec2 referenceResolution) {
    GameUILayer layer;
    layer.object = Host::GameObject::Create("GameUI");
    Host::GameObject* top = layer.object.get();
    top->SetLayer(RenderLayer);
    top->SetActive(false); // set up before anything wakes

    LayerBase base = CreateLayerBase(top, {"GameUICamera", RenderLayer, OrthographicSize, CameraDepth,
                                           referenceResolution, 1, false});
    layer.camera = base.camera;
    layer.canvas = base.canvas;
    layer.scaler = base.scaler;
    Host::GameObject* canvasObject = base.canvasObject;
    // An unchecked cast: it relies on CreateLayerBase having made a WidgetCanvas.
    auto* widgetCanvas = static_cast<WidgetCanvas*>(base.widgetCanvas);

    // ---- Dialogue box ----
    auto* boxArea = Filling("TextBox", canvasObject);
    boxArea->GetGameObject()->AddComponent<WidgetBox>();
    GameTextUI* box = boxArea->GetGameObject()->AddComponent<GameTextUI>();
    layer.textBox = box;
    auto* panelRect = Rect("TextBg", boxArea->GetGameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {-96, 196});
    layer.textPanel = AddImage(panelRect, PanelColor);
    Host::GameObject* panel = panelRect->GetGameObject();
    box->_textBg = Element<WidgetImage>(layer.textPanel);
    // This text and the Japanese one fill the same area with the same margins; SetJapaneseText
    // shows one and hides the other.
    box->_text = Element<WidgetText>(
        AddText(Filling("Text", panel, 36, 22, 36, 26), Settings(30, Host::TextAnchor::UpperLeft), TextColor));
    Host::TextSettings jp = Settings(30, Host::TextAnchor::UpperLeft);
    jp.richText = false;
    // GameTextUI::SetText computes the Japanese font size from the widget's width and keeps it
    // inside the best-fit range, here 14 to 40.
    jp.minSize = 14;
    jp.maxSize = 40;
    auto* jpText = AddText(Filling("TextJp", panel, 36, 22, 36, 26), jp, TextColor);
    box->_textJp = Element<WidgetText>(jpText);
    auto* ready = AddText(Rect("ReadyIcon", panel, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-26, 16}, {24, 24}),
                          Settings(22, Host::TextAnchor::MiddleCenter, false), ButtonOnColor, "\u25BC");
    box->_readyIcon = Element<WidgetText>(ready);

    // The speaker box's 460 is the widest the name background may become, and the background's own
    // 170 is its designed minimum; FitSpeakerBox reads both from these rectangles.
    auto* speakerBox = Rect("SpeakerBox", panel, {0, 1}, {0, 1}, {0, 0}, {28, -10}, {460, 52});
    box->_speakerBox = speakerBox->GetGameObject()->AddComponent<WidgetBox>();
    auto* speakerBgRect = Rect("SpeakerBg", speakerBox->GetGameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {170, 52});
    auto* speakerBg = AddImage(speakerBgRect, SpeakerColor);
    auto* group = speakerBgRect->GetGameObject()->AddComponent<Host::UI::HorizontalLayoutGroup>();
    // The 20 on each side counts toward the name's width in FitSpeakerBox: a 200 wide name needs a
    // background of 240.
    group->padding = {20, 20, 0, 0};
    group->childAlignment = Host::TextAnchor::MiddleCenter;
    // The fields above are written directly, so the group is marked for a new layout by hand.
    group->SetDirty();
    auto* fitter = speakerBgRect->GetGameObject()->AddComponent<Host::UI::ContentSizeFitter>();
    // Only the width follows the name; the height stays at the 52 given to the rectangle.
    fitter->SetFit(Host::UI::ContentSizeFitter::FitMode::PreferredSize, Host::UI::ContentSizeFitter::FitMode::Unconstrained);
    // These two have to sit on the same object as the speaker background's image, because
    // FitSpeakerBox searches that object for its size fitter and layout group.
    speakerBgRect->GetGameObject()->AddComponent<WidgetFitter>();
    speakerBgRect->GetGameObject()->AddComponent<WidgetLayoutGroup>();
    box->_speakerBg = Element<WidgetImage>(speakerBg);
    Host::TextSettings speaker = Settings(30, Host::TextAnchor::MiddleCenter, false);
    speaker.style.bold = true;
    // A name too wide for the box may shrink from 30 down to 14; FitSpeakerBox measures it at the
    // larger size.
    speaker.minSize = 14;
    speaker.maxSize = 30;
    // No anchors or size are given, since the layout group on the parent places the name.
    auto* speakerText = AddText(RectTransform::Create("Speaker", speakerBgRect->GetGameObject()), speaker, TextColor);
    box->_speaker = Element<WidgetText>(speakerText);

    // The two auto buttons share one rectangle and one handler. SetAutoIndicator shows one at a
    // time, and OnAutoBtn tells from the visible one which way to switch. The handlers capture box
    // as a plain pointer, which works because the buttons and the box belong to the same object
    // tree.
    layer.autoOnButton = AddButton(Rect("AutoOn", panel, {1, 1}, {1, 1}, {1, 0}, {-84, 8}, {132, 40}), ButtonOnColor,
                                   "AUTO", 22, [box] { box->OnAutoBtn(); });
    layer.autoOffButton = AddButton(Rect("AutoOff", panel, {1, 1}, {1, 1}, {1, 0}, {-84, 8}, {132, 40}), ButtonOffColor,
                                    "AUTO", 22, [box] { box->OnAutoBtn(); });
    layer.closeButton = AddButton(Rect("Close", panel, {1, 1}, {1, 1}, {1, 0}, {-24, 8}, {48, 40}), ButtonOffColor,
                                  "\u00D7", 28, [box] { box->OnCloseBtn(); });
    // Adds the element through which GameTextUI shows and hides the whole button, label included.
    box->_autoOnBtn = layer.autoOnButton->GetGameObject()->AddComponent<WidgetBox>();
    box->_autoOffBtn = layer.autoOffButton->GetGameObject()->AddComponent<WidgetBox>();
    // Brings both pairs, the texts and the auto buttons, to a definite start: normal text and auto
    // mode off, with one of each pair showing.
    box->SetJapaneseText(false);
    box->SetAutoIndicator(false);

    // ---- Modal stack ----
    auto* modalArea = Filling("Modals", canvasObject);
    layer.modals = modalArea->GetGameObject()->AddComponent<GameModalUI>();
    // Lets the modal stack ask for an immediate layout of its area without knowing the area's
    // transform.
    layer.modals->rebuildLayout = [modalArea] { Host::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(modalArea); };
    AddImage(Filling("Dim", modalArea->GetGameObject()), DimColor, true);
    auto* messageRect = Rect("Message", modalArea->GetGameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 320});
    AddImage(messageRect, MessageColor);
    Host::GameObject* messageObject = messageRect->GetGameObject();
    layer.message = messageObject->AddComponent<ModalMessage>();
    Host::TextSettings caption = Settings(32, Host::TextAnchor::MiddleCenter, false);
    caption.style.bold = true;
    layer.message->_caption =
        Element<WidgetText>(AddText(Rect("Caption", messageObject, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -44}, {700, 48}),
                                    caption, MessageTextColor));
    layer.message->_message = Element<WidgetText>(
        AddText(Filling("Text", messageObject, 40, 96, 40, 76), Settings(28, Host::TextAnchor::MiddleCenter), MessageTextColor));
    // A separate pointer for the handler: capturing layer would copy the whole structure or refer
    // to a local that is gone after Create returns.
    ModalMessage* messageView = layer.message;
    layer.okButton = AddButton(Rect("Ok", messageObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 52}, {220, 60}),
                               SpeakerColor, OkKey, 28, [messageView] { messageView->OnOK(); });
    // Relies on AddButton naming the text child "Label"; neither the child nor its text component
    // is checked for null, so a renamed child would crash here.
    layer.message->_buttonText = Element<WidgetText>(layer.okButton->GetGameObject()->FindChild("Label")->GetComponent<Host::UI::Text>());
    // The message and the whole modal area start hidden, so the dim image does not cover the game
    // before a modal is shown.
    messageObject->SetActive(false);
    layer.modals->messageView = layer.message;
    modalArea->GetGameObject()->SetActive(false);

    layer.view = top->AddComponent<GameUIView>();
    layer.view->_camera = layer.camera;
    layer.view->_textBox = box;
    layer.view->_modal = layer.modals;
    layer.view->_canvas = widgetCanvas;
    // Comes after the view, the modal area and the text panel exist, since the further panels are
    // built into them.
    layer.panels = GameUIPanels::Build(canvasObject, modalArea->GetGameObject(), panel, layer.view);
    // Lets the engine ask whether the pointer is over the interface. The callback captures
    // nothing, so it does not depend on this layer's lifetime.
    Engine::SetPointerOverUI([] { return Host::UI::EventSystem::IsPointerOverUI(); });
    // Has to stay after all the wiring: components that wake here find their fields already set.
    top->SetActive(true);
    return layer;
}

void GameUILayer::SetReferenceResolution(Host::Vec2 size) const {
    // A zero or negative size is ignored and the earlier one stays, as the scaler cannot derive a
    // usable scale from it.
    if (scaler && size.x > 0 && size.y > 0) scaler->referenceResolution = size;
}

// Projects two opposite corners through the layer's camera. Without a rectangle transform or a
// camera the result is an empty rectangle, which looks the same as an element of no size.
Host::Rect GameUILayer::ScreenRect(const Host::GameObject& element) const {
    auto* rt = RectTransform::Of(&element);
    if (!rt || !camera) return {};
    Host::Vec3 corners[4];
    rt->GetWorldCorners(corners);
    const Host::Vec3 a = camera->WorldToScreenPoint(corners[0]);
    const Host::Vec3 b = camera->WorldToScreenPoint(corners[2]);
    // The minimum and the absolute difference keep the size non-negative whichever corner comes
    // first: corners (100, 300) and (40, 50) give x 40, y 50, width 60 and height 250.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Inherits the empty result of ScreenRect, so callers cannot tell a missing transform from an
// element centred at the origin. The rectangle 40, 50, 60, 250 has its centre at (70, 175).
Host::Vec2 GameUILayer::ScreenCenter(const Host::GameObject& element) const {
    const Host::Rect r = ScreenRect(element);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

} // namespace Quillora::Player::UI
