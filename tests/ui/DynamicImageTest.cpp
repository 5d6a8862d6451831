/*
 * Checks that a dynamic image holds a decoded texture only while its object is active, and shows
 * the shared black texture otherwise. The fixture points the static built-in folder at a temporary
 * one with a valid and a broken picture, and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/render/Image.h"
#include "host/ui/Image.h"
#include "support/TempDir.h"
#include "ui/DynamicImage.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

struct BuiltIn {
    Host::TestLoop loop;
    TempDir folder{"built-in"};
    // Read before the constructor body replaces the folder, so the destructor can put the old one
    // back for other tests.
    std::string previous = DynamicImage::BuiltInFolder();
    BuiltIn() {
        Host::Image picture{6, 4, std::vector<std::uint8_t>(6 * 4 * 4, 200)};
        EXPECT_TRUE(picture.WritePng(folder / "splash.png"));
        // The temporary stream closes at the end of this statement, so the file is fully written
        // before anything reads it.
        std::ofstream(folder / "broken.png") << "not a picture at all, only text";
        DynamicImage::SetBuiltInFolder(folder.Path().string());
    }
    ~BuiltIn() { DynamicImage::SetBuiltInFolder(previous); }
    // An inactive object with a dynamic image of the resource.
    DynamicImage* Make(const std::string& path, bool withImage) {
        // The object stays inactive until the path is set, because enabling it is what starts the
        // decoding. The list keeps it alive, so the returned raw pointer remains usable for the
        // whole test.
        auto object = Host::GameObject::Create("Picture");
        objects.push_back(object);
        object->SetActive(false);
        if (withImage) object->AddComponent<Host::UI::Image>();
        auto* image = object->AddComponent<DynamicImage>();
        image->_path = path;
        image->_keepAspect = true;
        return image;
    }
    static Host::UI::Image* Widget(DynamicImage* d) { return d->GetGameObject()->GetComponent<Host::UI::Image>(); }
    static const Host::TexturePtr& Shown(DynamicImage* d) { return Widget(d)->GetSprite()->GetTexture(); }
    std::vector<std::shared_ptr<Host::GameObject>> objects;
};

} // namespace

TEST(DynamicImage, EnablingDecodesDisablingFreesAndEnablingAgainDecodesAgain) {
    BuiltIn b;
    DynamicImage* image = b.Make("splash.png", false);
    image->GetGameObject()->SetActive(true);
    ASSERT_TRUE(image->Texture());
    auto* widget = BuiltIn::Widget(image);
    ASSERT_NE(widget, nullptr) << "an image widget is added on first use";
    EXPECT_EQ(BuiltIn::Shown(image), image->Texture());
    EXPECT_EQ(widget->GetSprite()->GetRect().width, 6);
    EXPECT_EQ(widget->GetSprite()->GetRect().height, 4);
    EXPECT_TRUE(widget->GetPreserveAspect());
    // Holding the old texture allows the check that it was destroyed, and keeps a new one from
    // reusing its address in the comparison below.
    Host::TexturePtr first = image->Texture();

    image->GetGameObject()->SetActive(false);
    EXPECT_FALSE(image->Texture());
    EXPECT_EQ(BuiltIn::Shown(image), Host::Texture::Black());
    b.loop.Step();
    EXPECT_TRUE(first->IsDestroyed());

    image->GetGameObject()->SetActive(true);
    ASSERT_TRUE(image->Texture());
    EXPECT_NE(image->Texture(), first) << "decoded again";
    EXPECT_EQ(BuiltIn::Widget(image), widget);
}

TEST(DynamicImage, AMissingOrBrokenResourceShowsBlackAndHoldsNothing) {
    BuiltIn b;
    for (const char* path : {"missing.png", "broken.png", "../outside.png"}) {
        DynamicImage* image = b.Make(path, true);
        image->GetGameObject()->SetActive(true);
        EXPECT_FALSE(image->Texture()) << path;
        EXPECT_EQ(BuiltIn::Shown(image), Host::Texture::Black()) << path;
        // Disabling frees the image's own texture, so this step shows that the shared black one is
        // left out of that.
        image->GetGameObject()->SetActive(false);
        b.loop.Step();
        EXPECT_FALSE(Host::Texture::Black()->IsDestroyed()) << "the black texture is never destroyed";
    }
}
