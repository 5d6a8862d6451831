#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "XwdScreen.h"
#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/TestLoop.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/Renderer.h"
#include "host/window/RenderTestLoop.h"
#include "host/window/Window.h"

using namespace Quillora::Testing;
using Host::Color32;

namespace {

// A red square on the left half of a dark-blue frame.
Host::Camera* BuildScene() {
    auto cameraObject = Host::GameObject::Create("camera");
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Host::Camera>();
    camera->SetOrthographicSize(1);
    camera->SetBackgroundColor({0, 0, 0.5f, 1});
    auto square = Host::GameObject::Create("square");
    auto* r = square->AddComponent<Host::MeshRenderer>();
    r->SetMesh(Host::Mesh::Quad(0.5f, 0.5f, {1, 0.5f}));
    r->SetColor({1, 0, 0, 1});
    return camera;
}

TEST(HeadlessWindow, SetsTheScreenSizeAndRendersEveryFrame) {
    int width = Host::Screen::Width(), height = Host::Screen::Height();
    {
        Host::RenderTestLoop loop(40, 30);
        if (!loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
        EXPECT_TRUE(loop.GetWindow()->IsHeadless());
        EXPECT_EQ(Host::Screen::Width(), 40);
        EXPECT_EQ(Host::Screen::Height(), 30);
        BuildScene();
        loop.Step();
        auto frame = loop.ReadScreen();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, 40);
        EXPECT_EQ(frame->At(15, 15), (Color32{255, 0, 0, 255}));
        EXPECT_EQ(frame->At(30, 15), (Color32{0, 0, 128, 255}));
        EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
    }
    // Closing gives back the size code without a window sees.
    EXPECT_EQ(Host::Screen::Width(), width);
    EXPECT_EQ(Host::Screen::Height(), height);
}

TEST(HeadlessWindow, AnOrientationSwapsTheSidesOfAFrameThatStandsTheOtherWay) {
    Host::RenderTestLoop loop(40, 30);
    if (!loop.GetWindow()) GTEST_SKIP() << "no GLES 3 device";
    Host::Window& window = *loop.GetWindow();
    struct Case {
        bool landscape;
        int width, height;
    };
    // From 40x30: landscape keeps it, portrait swaps it, portrait again keeps it, landscape swaps back.
    const Case cases[] = {{true, 40, 30}, {false, 30, 40}, {false, 30, 40}, {true, 40, 30}};
    BuildScene();
    for (const auto& c : cases) {
        EXPECT_TRUE(window.SetOrientation(c.landscape));
        EXPECT_EQ(window.Width(), c.width);
        EXPECT_EQ(window.Height(), c.height);
        EXPECT_EQ(Host::Screen::Width(), c.width);
        EXPECT_EQ(Host::Screen::Height(), c.height);
        loop.Step();
        auto frame = loop.ReadScreen();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, c.width);
        EXPECT_EQ(frame->height, c.height);
        EXPECT_EQ(frame->At(c.width / 2 - 2, c.height / 2), (Color32{255, 0, 0, 255})) << "the whole frame renders";
    }
    EXPECT_FALSE(window.Resize(0, 10));
    EXPECT_EQ(window.Width(), 40);
    EXPECT_EQ(Host::Graphics::TakeErrorCount(), 0);
}

// Runs where a display exists (the window smoke test starts a virtual X server for it).
class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Host::Window::DisplayAvailable()) GTEST_SKIP() << "no display";
        Host::WindowSettings settings;
        settings.width = 80;
        settings.height = 60;
        settings.mode = Host::WindowSettings::Mode::Windowed;
        settings.vsync = false;
        window = Host::Window::Open(settings);
        ASSERT_TRUE(window) << "a display is named but no window opens";
        window->InstallHooks(); // after the loop's reset
    }
    void TearDown() override {
        Host::Loop::Reset();
        window.reset();
    }
    Host::TestLoop loop; // constructed (and the loop reset) before the window opens
    std::unique_ptr<Host::Window> window;
};

TEST_F(RealWindow, ShowsWhatItRendered) {
    EXPECT_FALSE(window->IsHeadless());
    EXPECT_EQ(Host::Screen::Width(), 80);
    BuildScene();
    std::optional<Host::Image> rendered;
    window->SetFrameRendered([&] { rendered = Host::Graphics::ReadPixels(); });
    loop.Step(3);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->At(30, 30), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(rendered->At(70, 30), (Color32{0, 0, 128, 255}));

    // What the X server shows: the window's pixels somewhere on its screen.
    const char* fbdir = std::getenv("QUILLORA_XVFB_FBDIR");
    if (!fbdir) GTEST_SKIP() << "the screen cannot be read back outside the window smoke test";
    // The red square is the only red on the screen: it places the window.
    auto redBox = [](const Host::Image& image, int& minX, int& minY) {
        minX = minY = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.At(x, y) == Color32{255, 0, 0, 255}) {
                    if (minX < 0 || x < minX) minX = x;
                    if (minY < 0 || y < minY) minY = y;
                }
    };
    int squareX = 0, squareY = 0;
    redBox(*rendered, squareX, squareY);
    ASSERT_GE(squareX, 0);
    bool found = false;
    for (int attempt = 0; attempt < 50 && !found; ++attempt) {
        loop.Step();
        auto screen = ReadXvfbScreen(fbdir);
        ASSERT_TRUE(screen) << "no screen image in " << fbdir;
        int x = 0, y = 0;
        redBox(*screen, x, y);
        int wx = x - squareX, wy = y - squareY;
        if (x >= 0 && wx >= 0 && wy >= 0 && wx + 80 <= screen->width && wy + 60 <= screen->height) {
            found = true;
            for (int py = 0; py < 60 && found; ++py)
                for (int px = 0; px < 80 && found; ++px) found = screen->At(wx + px, wy + py) == rendered->At(px, py);
        }
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(found) << "the window's frame is not on the screen";
}

TEST_F(RealWindow, PointerEventsArriveWithTheOriginAtTheBottomLeft) {
    loop.Step(3); // what the server reports about the new window (pointer enter and motion) first
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 10;
    down.button.y = 5; // from the top
    SDL_PushEvent(&down);
    loop.Step();
    EXPECT_TRUE(Host::Input::GetPointerDown());
    EXPECT_EQ(Host::Input::PointerPosition(), (Host::Vec2{10, 55}));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    loop.Step();
    EXPECT_TRUE(Host::Input::GetKeyDown(Host::Key::Escape));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    loop.Step();
    EXPECT_TRUE(Host::Loop::QuitRequested());
}

TEST_F(RealWindow, FingersWheelPageKeysAndTypedTextArrive) {
    loop.Step(3);
    int width = Host::Screen::Width(), height = Host::Screen::Height();
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f; // from the top
    SDL_PushEvent(&finger);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    SDL_PushEvent(&wheel);
    SDL_Event page{};
    page.type = SDL_KEYDOWN;
    page.key.keysym.sym = SDLK_PAGEDOWN;
    SDL_PushEvent(&page);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "é1");
    SDL_PushEvent(&typed);
    loop.Step();
    ASSERT_EQ(Host::Input::TouchCount(), 1);
    Host::Touch t = Host::Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_TRUE(t.began);
    EXPECT_FLOAT_EQ(t.position.x, static_cast<float>(width) / 2);
    EXPECT_FLOAT_EQ(t.position.y, static_cast<float>(height) * 0.75f);
    EXPECT_EQ(Host::Input::MouseScrollDelta(), (Host::Vec2{0, -2}));
    EXPECT_TRUE(Host::Input::GetKeyDown(Host::Key::PageDown));
    EXPECT_EQ(Host::Input::InputString(), "é1");
    finger.type = SDL_FINGERUP;
    SDL_PushEvent(&finger);
    loop.Step();
    EXPECT_EQ(Host::Input::GetTouch(0).phase, Host::TouchPhase::Ended);
    EXPECT_EQ(Host::Input::MouseScrollDelta(), (Host::Vec2{0, 0}));
    EXPECT_EQ(Host::Input::InputString(), "");
}

} // namespace

namespace {

// A texture uploaded for the window, which takes its GPU objects along when it closes, uploads again
// for the next device.
TEST_F(RealWindow, TexturesOutliveTheWindowsDevice) {
    auto texture = Host::Texture::Create(1, 1, Host::TextureFormat::RGBA32, false);
    const std::uint8_t green[4] = {0, 255, 0, 255};
    texture->LoadRawTextureData(green);
    auto draw = [&] {
        BuildScene();
        auto object = Host::GameObject::Create("textured");
        auto* r = object->AddComponent<Host::SpriteRenderer>();
        r->SetSprite(Host::Sprite::Create(texture, {0, 0, 1, 1}, {0, 0}, 1));
    };
    draw();
    loop.Step();
    EXPECT_NE(texture->GpuName(), 0u);
    Host::Loop::Reset();
    window.reset();
    EXPECT_EQ(texture->GpuName(), 0u);

    Host::RenderTestLoop headless(40, 30);
    ASSERT_TRUE(headless.GetWindow());
    draw();
    headless.Step();
    auto frame = headless.ReadScreen();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->At(25, 20), (Color32{0, 255, 0, 255}));
}

} // namespace
