#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/core/Input.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/window/RenderTestLoop.h"

namespace Quillora::Testing {

constexpr int UiLayer = 5;

// A headless frame with a UI camera (drawing only the UI layer) and a canvas in front of it, an
// event system and a raycaster: one canvas unit is one pixel unless a scaler says otherwise.
class UiTest : public ::testing::Test {
protected:
    void Open(int width, int height) {
        loop = std::make_unique<Host::RenderTestLoop>(width, height);
        Host::Screen::SetSize(width, height); // the same without a device, so events work anyway
        cameraObject = Host::GameObject::Create("UICamera");
        cameraObject->SetLocalPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Host::Camera>();
        camera->SetOrthographicSize(static_cast<float>(height) / 2);
        camera->SetBackgroundColor({0, 0, 0, 1});
        camera->SetCullingMask(1u << UiLayer);
        canvasRect = Host::UI::RectTransform::Create("Canvas");
        canvasRect->GetGameObject()->SetLayer(UiLayer);
        canvas = canvasRect->GetGameObject()->AddComponent<Host::UI::Canvas>();
        canvas->SetWorldCamera(camera);
        raycaster = canvasRect->GetGameObject()->AddComponent<Host::UI::GraphicRaycaster>();
        auto es = Host::GameObject::Create("EventSystem");
        events = es->AddComponent<Host::UI::EventSystem>();
        canvas->ForceUpdate();
    }
    void SetUp() override { Open(64, 64); }
    void TearDown() override { loop.reset(); }
    bool HasDevice() const { return loop && loop->GetWindow(); }

    // An image anchored at the canvas centre: its lower left corner at (x, y) from the centre.
    Host::UI::Image* AddImage(const std::string& name, Host::GameObject* parent, Host::Color color, float x, float y, float w,
                              float h) {
        auto* rt = Host::UI::RectTransform::Create(name, parent ? parent : canvasRect->GetGameObject());
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {x, y}, {w, h});
        auto* image = rt->GetGameObject()->AddComponent<Host::UI::Image>();
        image->SetColor(color);
        return image;
    }

    // A button on an image, counting its clicks.
    Host::UI::Button* AddButton(const std::string& name, Host::GameObject* parent, float x, float y, float w, float h,
                                int* clicks) {
        auto* image = AddImage(name, parent, {1, 1, 1, 1}, x, y, w, h);
        auto* button = image->GetGameObject()->AddComponent<Host::UI::Button>();
        if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }

    Host::Image Frame() {
        loop->Step();
        auto image = loop->ReadScreen();
        return image ? *image : Host::Image{};
    }

    std::unique_ptr<Host::RenderTestLoop> loop;
    std::shared_ptr<Host::GameObject> cameraObject;
    Host::Camera* camera = nullptr;
    Host::UI::RectTransform* canvasRect = nullptr;
    Host::UI::Canvas* canvas = nullptr;
    Host::UI::GraphicRaycaster* raycaster = nullptr;
    Host::UI::EventSystem* events = nullptr;
};

} // namespace Quillora::Testing
