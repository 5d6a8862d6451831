#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/Renderer.h"
#include "host/window/RenderTestLoop.h"
#include "support/TestTextures.h"

namespace Quillora::Testing {

// A headless 64x64 frame with an orthographic camera at z -10 that shows world units as pixels,
// (0, 0) at the centre.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = std::make_unique<Host::RenderTestLoop>(64, 64);
        if (!loop->GetWindow()) GTEST_SKIP() << "no GLES 3 device";
        Host::Graphics::TakeErrorCount();
        cameraObject = Host::GameObject::Create("camera");
        cameraObject->SetLocalPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Host::Camera>();
        camera->SetOrthographicSize(32);
        camera->SetBackgroundColor({0, 0, 0, 1});
    }
    void TearDown() override {
        if (loop && loop->GetWindow()) {
            EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
        }
        loop.reset();
    }

    // A texture of solid colours, one per pixel, rows bottom to top.
    static Host::TexturePtr MakeTexture(int w, int h, const std::vector<Host::Color32>& pixels) {
        return Testing::MakeTexture(w, h, pixels);
    }

    // A sprite of the whole texture, one texture pixel per world unit, pivot at the lower left.
    Host::SpriteRenderer* AddSprite(const std::string& name, const Host::TexturePtr& texture, Host::Vec3 position,
                                    Host::Vec3 size, Host::GameObject* parent = nullptr) {
        auto object = Host::GameObject::Create(name, parent);
        object->SetLocalPosition(position);
        object->SetLocalScale({size.x / static_cast<float>(texture->Width()), size.y / static_cast<float>(texture->Height()), 1});
        auto* r = object->AddComponent<Host::SpriteRenderer>();
        r->SetSprite(Host::Sprite::Create(texture, {0, 0, static_cast<float>(texture->Width()),
                                                    static_cast<float>(texture->Height())},
                                          {0, 0}, 1));
        return r;
    }

    Host::Image Frame() {
        loop->Step();
        auto image = loop->ReadScreen();
        EXPECT_TRUE(image.has_value());
        return image ? *image : Host::Image{};
    }

    std::unique_ptr<Host::RenderTestLoop> loop;
    std::shared_ptr<Host::GameObject> cameraObject;
    Host::Camera* camera = nullptr;
};

} // namespace Quillora::Testing
