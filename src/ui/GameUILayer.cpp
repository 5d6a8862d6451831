#include "ui/GameUILayer.h"

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "player/engine/Engine.h"
#include "ui/GameTextUI.h"
#include "ui/GameUIView.h"
#include "ui/ModalMessage.h"
#include "ui/ModalUI.h"
#include "ui/UiLayer.h"

namespace Quillora::Player::UI {

namespace {

// Each element a little in front of its parent, so it draws over it.
constexpr float Front = -0.01f;

constexpr Host::Color PanelColor{0.06f, 0.07f, 0.11f, 1};
constexpr Host::Color SpeakerColor{0.62f, 0.38f, 0.2f, 1};
constexpr Host::Color ButtonOnColor{0.85f, 0.66f, 0.3f, 1};
constexpr Host::Color ButtonOffColor{0.22f, 0.24f, 0.3f, 1};
constexpr Host::Color TextColor{0.96f, 0.95f, 0.9f, 1};
constexpr Host::Color DimColor{0, 0, 0, 0.55f};
constexpr Host::Color MessageColor{0.93f, 0.9f, 0.84f, 1};
constexpr Host::Color MessageTextColor{0.1f, 0.1f, 0.14f, 1};

Host::GameObject* Make(const char* name, Host::GameObject* parent) {
    auto object = Host::GameObject::Create(name, parent);
    object->SetLayer(GameUILayer::RenderLayer);
    return object.get();
}

template <class T, class... Args>
T* Add(const char* name, Host::GameObject* parent, Args&&... args) {
    return Make(name, parent)->AddComponent<T>(std::forward<Args>(args)...);
}

Host::TextSettings Text(int size, Host::TextAnchor alignment, Host::Color color, bool wrap = true) {
    Host::TextSettings settings;
    settings.style.size = size;
    settings.style.color = color;
    settings.alignment = alignment;
    settings.wrap = wrap;
    return settings;
}

UiPanel* Button(const char* name, Host::GameObject* parent, UiPlacement placement, Host::Color color,
                const char* label, int size, std::function<void()> onClick) {
    auto* panel = Add<UiPanel>(name, parent, placement, color);
    panel->raycastTarget = true;
    panel->GetGameObject()->AddComponent<UiButton>()->onClick = std::move(onClick);
    Add<UiLabel>("Label", panel->GetGameObject(), UiPlacement::Fill(0, 0, 0, 0, Front),
                 Text(size, Host::TextAnchor::MiddleCenter, TextColor, false))
        ->SetText(label);
    return panel;
}

} // namespace

GameUILayer GameUILayer::Create(Host::Vec2 referenceResolution) {
    GameUILayer layer;
    layer.object = Host::GameObject::Create("GameUI");
    Host::GameObject* top = layer.object.get();
    top->SetLayer(RenderLayer);
    top->SetActive(false); // set up before anything wakes

    Host::GameObject* cameraObject = Make("GameUICamera", top);
    cameraObject->SetLocalPosition({0, 0, -100});
    layer.camera = cameraObject->AddComponent<Host::Camera>();
    layer.camera->SetOrthographicSize(OrthographicSize);
    layer.camera->SetCullingMask(1u << RenderLayer);
    layer.camera->SetClearFlags(Host::CameraClearFlags::Nothing);
    layer.camera->SetClipPlanes(0.3f, 1000);
    layer.camera->SetDepth(CameraDepth);

    layer.root = Add<UiRoot>("Canvas", top, layer.camera, referenceResolution);

    // ---- Dialogue box ----
    Host::GameObject* canvas = layer.root->GetGameObject();
    auto* boxArea = Add<UiBox>("TextBox", canvas, UiPlacement::Fill());
    GameTextUI* box = boxArea->GetGameObject()->AddComponent<GameTextUI>();
    layer.textBox = box;
    UiPlacement panelPlace;
    panelPlace.anchorMin = {0, 0};
    panelPlace.anchorMax = {1, 0};
    panelPlace.pivot = {0.5f, 0};
    panelPlace.anchoredPosition = {0, 24};
    panelPlace.sizeDelta = {-96, 196};
    panelPlace.z = Front;
    layer.textPanel = Add<UiPanel>("TextBg", boxArea->GetGameObject(), panelPlace, PanelColor);
    Host::GameObject* panel = layer.textPanel->GetGameObject();
    box->_textBg = layer.textPanel;
    box->_text = Add<UiLabel>("Text", panel, UiPlacement::Fill(36, 22, 36, 26, Front),
                              Text(30, Host::TextAnchor::UpperLeft, TextColor));
    Host::TextSettings jp = Text(30, Host::TextAnchor::UpperLeft, TextColor);
    jp.richText = false;
    jp.minSize = 14;
    jp.maxSize = 40;
    box->_textJp = Add<UiLabel>("TextJp", panel, UiPlacement::Fill(36, 22, 36, 26, Front), jp);
    box->_readyIcon = Add<UiLabel>("ReadyIcon", panel, UiPlacement::At({1, 0}, {-26, 16}, {24, 24}, Front),
                                   Text(22, Host::TextAnchor::MiddleCenter, ButtonOnColor, false));
    static_cast<UiLabel*>(box->_readyIcon)->SetText("\u25BC");

    auto* speakerBox = Add<UiBox>("SpeakerBox", panel, UiPlacement::At({0, 1}, {28, -10}, {460, 52}, Front));
    speakerBox->placement.pivot = {0, 0};
    box->_speakerBox = speakerBox;
    auto* speakerBg = Add<UiPanel>("SpeakerBg", speakerBox->GetGameObject(),
                                   UiPlacement::At({0, 0.5f}, {0, 0}, {170, 52}, Front), SpeakerColor);
    speakerBg->GetGameObject()->AddComponent<UiFitter>();
    speakerBg->GetGameObject()->AddComponent<UiPadding>(20.0f, 20.0f);
    box->_speakerBg = speakerBg;
    Host::TextSettings speaker = Text(30, Host::TextAnchor::MiddleCenter, TextColor, false);
    speaker.style.bold = true;
    speaker.minSize = 14;
    speaker.maxSize = 30;
    box->_speaker = Add<UiLabel>("Speaker", speakerBg->GetGameObject(), UiPlacement::Fill(20, 0, 20, 0, Front), speaker);

    UiPlacement autoPlace = UiPlacement::At({1, 1}, {-84, 8}, {132, 40}, Front);
    autoPlace.pivot = {1, 0};
    layer.autoOnButton = Button("AutoOn", panel, autoPlace, ButtonOnColor, "AUTO", 22, [box] { box->OnAutoBtn(); });
    layer.autoOffButton = Button("AutoOff", panel, autoPlace, ButtonOffColor, "AUTO", 22, [box] { box->OnAutoBtn(); });
    UiPlacement closePlace = UiPlacement::At({1, 1}, {-24, 8}, {48, 40}, Front);
    closePlace.pivot = {1, 0};
    layer.closeButton = Button("Close", panel, closePlace, ButtonOffColor, "\u00D7", 28, [box] { box->OnCloseBtn(); });
    box->_autoOnBtn = layer.autoOnButton;
    box->_autoOffBtn = layer.autoOffButton;
    box->SetJapaneseText(false);
    box->SetAutoIndicator(false);

    // ---- Modal stack ----
    auto* modalArea = Add<UiBox>("Modals", canvas, UiPlacement::Fill(0, 0, 0, 0, -1));
    layer.modals = modalArea->GetGameObject()->AddComponent<ModalUI>();
    Add<UiPanel>("Dim", modalArea->GetGameObject(), UiPlacement::Fill(0, 0, 0, 0, Front), DimColor)->raycastTarget = true;
    auto* messagePanel = Add<UiPanel>("Message", modalArea->GetGameObject(),
                                      UiPlacement::At({0.5f, 0.5f}, {0, 0}, {760, 320}, 2 * Front), MessageColor);
    Host::GameObject* messageObject = messagePanel->GetGameObject();
    layer.message = messageObject->AddComponent<ModalMessage>();
    Host::TextSettings caption = Text(32, Host::TextAnchor::MiddleCenter, MessageTextColor, false);
    caption.style.bold = true;
    layer.message->_caption = Add<UiLabel>("Caption", messageObject, UiPlacement::At({0.5f, 1}, {0, -44}, {700, 48}, Front), caption);
    layer.message->_message = Add<UiLabel>("Text", messageObject, UiPlacement::Fill(40, 96, 40, 76, Front),
                                           Text(28, Host::TextAnchor::MiddleCenter, MessageTextColor));
    ModalMessage* messageView = layer.message;
    layer.okButton = Button("Ok", messageObject, UiPlacement::At({0.5f, 0}, {0, 52}, {220, 60}, Front), SpeakerColor,
                            OkKey, 28, [messageView] { messageView->OnOK(); });
    auto* okLabel = layer.okButton->GetGameObject()->FindChild("Label")->GetComponent<UiLabel>();
    layer.message->_buttonText = okLabel;
    messageObject->SetActive(false);
    layer.modals->messageView = layer.message;
    modalArea->GetGameObject()->SetActive(false);

    layer.view = top->AddComponent<GameUIView>();
    layer.view->_camera = layer.camera;
    layer.view->_textBox = box;
    layer.view->_modal = layer.modals;
    layer.view->_canvas = layer.root;
    Engine::SetPointerOverUI([root = layer.root->Weak<UiRoot>()] {
        auto alive = root.lock();
        return alive && alive->IsPointerOverTarget();
    });
    top->SetActive(true);
    return layer;
}

} // namespace Quillora::Player::UI
