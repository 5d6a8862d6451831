/*
 * Tests the dialogs that open over the main menu: their answers, the back key, bonus texts, the
 * name filter, review stars, the ad banner and the blocking of the screen below. The Modals
 * fixture turns every kind of answer into a string in `answers`, so one table can check dialogs
 * with different callback types. Answers are given either by calling a dialog's own methods or by
 * keys, taps and typed text. Input of the second kind is followed by a loop step before the result
 * is read.
 */
#include <gtest/gtest.h>

#include "host/core/Input.h"
#include "ui/ModalMessage.h"
#include "ui_menu/MenuFixture.h"

using namespace Quillora::Player::UI;
using namespace Quillora::Testing;

namespace {

struct Modals : MenuFixture {
    // The base class is built first, so `menu` is already set when this initialiser reads it.
    MenuModalUI* modals = menu->_modal;
    std::vector<std::string> answers;
    Modals() {
        // CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE and GET_TICKET_NOW are absent, and the bonus test
        // relies on it: it expects those keys to show as they are. Adding either text here would
        // break it.
        I18N::SetI18N({{"LOGIN_BONUS_TITLE", "Welcome back"},
                       {"LOGIN_BONUS_RUBY_MESSAGE", "You get a ruby"},
                       {"LOGIN_BONUS_RUBIES_MESSAGE", "You get {0} rubies"},
                       {"CHAPTER_COMPLETE_BONUS_TITLE", "Chapter done"},
                       {"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "{0} rubies {1} {oops} {0}"},
                       {"MS_NOT_ENOUGH_RUBY", "Not enough rubies"}});
        // Something has to lie under the dialogs, so that a test can tell whether a key or tap
        // went through to it.
        menu->ShowMainMenu();
    }
    // Makes a callback that notes its answer: a bool as "yes" or "no", an int in digits, and any
    // other type as an optional string whose empty state becomes "<null>". It holds `this`, so it
    // must not run after the fixture is gone.
    template <class T>
    std::function<void(T)> Record() {
        return [this](T value) {
            if constexpr (std::is_same_v<T, bool>) answers.push_back(value ? "yes" : "no");
            else if constexpr (std::is_same_v<T, int>) answers.push_back(std::to_string(value));
            else answers.push_back(value.value_or("<null>"));
        };
    }
};

} // namespace

TEST(MenuModals, EveryDialogAnswersOnceAndTheBackKeyAnswersAsDocumented) {
    using Step = std::function<void(Modals&)>;
    // `answer` has to work right after `show`. In the list, value 1 is the second entry, "b". In
    // the review, star index 2 is the third star, hence "3", while the back key gives "0". The
    // prize has nothing to refuse, so both ways give "ok".
    struct Case {
        const char* name;
        Step show;
        Step answer;
        std::vector<std::string> answered;   // by `answer`
        std::vector<std::string> backAnswer; // by the back key instead
    } cases[] = {
        {"list", [](Modals& m) { m.modals->ShowList("Pick", {"a", "b"}, m.Record<std::optional<std::string>>()); },
         [](Modals& m) { m.modals->_list->_dropDown->SetValue(1); m.modals->_list->OnOK(); }, {"b"}, {"<null>"}},
        {"input", [](Modals& m) { m.modals->ShowNameInput("Name", "Ann", 10, true, m.Record<std::optional<std::string>>()); },
         [](Modals& m) { m.modals->_input->OnOK(); }, {"Ann"}, {"<null>"}},
        {"confirm", [](Modals& m) { m.modals->ShowConfirm("", "Sure?", m.Record<bool>()); },
         [](Modals& m) { m.modals->_confirm->OnOK(); }, {"yes"}, {"no"}},
        {"prize", [](Modals& m) { m.modals->ShowLoginBonus(5, [&m] { m.answers.push_back("ok"); }); },
         [](Modals& m) { m.modals->_prizeRuby->OnOK(); }, {"ok"}, {"ok"}},
        {"ruby", [](Modals& m) { m.modals->ShowNotEnoughRuby(std::nullopt, m.Record<bool>()); },
         [](Modals& m) { m.modals->_notEnoughRuby->OnOK(); }, {"yes"}, {"no"}},
        {"ticket", [](Modals& m) { m.modals->ShowNotEnoughTicket("Get one", m.Record<bool>()); },
         [](Modals& m) { m.modals->_notEnoughTicket->OnOK(); }, {"yes"}, {"no"}},
        {"review", [](Modals& m) { m.modals->ShowReview(m.Record<int>()); },
         [](Modals& m) { m.modals->_review->OnStar(2); m.modals->_review->OnOK(); }, {"3"}, {"0"}},
        {"ad", [](Modals& m) { m.modals->ShowAd(Host::Texture::Create(200, 100, Host::TextureFormat::RGBA32, false), m.Record<bool>()); },
         [](Modals& m) { m.modals->_ad->OnOK(); }, {"yes"}, {"no"}},
    };
    for (const auto& c : cases) {
        // Each case runs twice on a fresh fixture, once answered by its own button and once by the
        // back key, so no answer carries over.
        for (bool byBack : {false, true}) {
            Modals m;
            c.show(m);
            ASSERT_TRUE(m.modals->HasModals()) << c.name;
            if (byBack) {
                m.loop.PressKey(Host::Key::Escape);
                // The key press is handled in a frame, so the dialog closes only during this step.
                m.loop.Step();
            } else {
                c.answer(m);
            }
            c.answer(m); // a second answer runs nothing
            EXPECT_EQ(m.answers, byBack ? c.backAnswer : c.answered) << c.name << (byBack ? " back" : "");
            EXPECT_FALSE(m.modals->HasModals()) << c.name;
            EXPECT_TRUE(m.menu->_mainMenu->IsVisible()) << "the back key went to the modal only: " << c.name;
        }
    }
}

TEST(MenuModals, BonusTextsAndServerFormats) {
    Modals m;
    // The amount selects the text: 1 takes the singular key, 5 the plural one with {0} filled in.
    m.modals->ShowLoginBonus(1, nullptr);
    EXPECT_EQ(m.modals->_prizeRuby->_caption->GetText(), "Welcome back");
    EXPECT_EQ(m.modals->_prizeRuby->_message->GetText(), "You get a ruby");
    // The same dialog object serves every bonus, so it is closed before it is shown again.
    m.modals->CloseAll();
    m.modals->ShowLoginBonus(5, nullptr);
    EXPECT_EQ(m.modals->_prizeRuby->_message->GetText(), "You get 5 rubies");
    m.modals->CloseAll();
    // Only the literal {0} is a placeholder; other braces show as written, and the dialog answers.
    bool ok = false;
    m.modals->ShowEpisodeBonus(3, [&] { ok = true; });
    EXPECT_EQ(m.modals->_prizeRuby->_message->GetText(), "3 rubies {1} {oops} 3");
    EXPECT_EQ(m.modals->_prizeRuby->_caption->GetText(), "Chapter done");
    m.modals->_prizeRuby->OnOK();
    EXPECT_TRUE(ok);
    m.modals->ShowEpisodeBonus(1, nullptr);
    EXPECT_EQ(m.modals->_prizeRuby->_message->GetText(), "CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE") << "a missing key shows as itself";
    m.modals->CloseAll();
    // Without a message of its own the dialog falls back to a text key. The ruby key has a text;
    // the ticket key below has none and appears itself.
    m.modals->ShowNotEnoughRuby(std::nullopt, nullptr);
    EXPECT_EQ(m.modals->_notEnoughRuby->_message->GetText(), "Not enough rubies");
    m.modals->CloseAll();
    m.modals->ShowNotEnoughTicket(std::nullopt, nullptr);
    EXPECT_EQ(m.modals->_notEnoughTicket->_message->GetText(), "GET_TICKET_NOW");
}

TEST(MenuModals, NonCancelableInputHasNoCloseButtonsAndIgnoresTheBackKey) {
    Modals m;
    m.modals->ShowNameInput("Name", "", 10, false, m.Record<std::optional<std::string>>());
    EXPECT_FALSE(m.modals->_input->_closeBtn->IsActive());
    EXPECT_FALSE(m.modals->_input->_backBtn->IsActive());
    m.loop.PressKey(Host::Key::Escape);
    m.loop.Step();
    // Called directly because the buttons are off: the dialog itself has to refuse to close, not
    // merely hide the ways to do it.
    m.modals->_input->OnClose();
    EXPECT_TRUE(m.answers.empty());
    EXPECT_TRUE(m.modals->_input->IsShown());
}

TEST(MenuModals, TheNameFilterTakesLettersAndDigitsOfAnyScriptUpToTheLimitInCodePoints) {
    Modals m;
    m.modals->ShowNameInput("Name", "", 6, true, m.Record<std::optional<std::string>>());
    Host::UI::InputField* field = m.modals->_input->_inputField;
    // The field needs the focus before text is queued, so it is tapped as a user would, and the
    // test stops here if that fails.
    m.loop.Tap(m.layer.ScreenCenter(*field->GetGameObject()));
    m.loop.Step();
    ASSERT_TRUE(field->IsFocused());
    // Spaces, punctuation and the emoji are dropped while the characters around them stay. The
    // ideograph in the eighth case takes four bytes in UTF-8 but is one code point, and the last
    // case is cut from eight letters to the limit of 6.
    struct Case {
        const char* typed;
        const char* text;
    } cases[] = {
        {"Anna", "Anna"}, {"Жук", "Жук"}, {"名前", "名前"}, {"٣7", "٣7"}, {"a b", "ab"}, {"x.y!", "xy"},
        {"😀ok", "ok"},   {"𠀀", "𠀀"},   {"abcdefgh", "abcdef"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, or the texts would add up and run into the limit.
        field->SetText("");
        Host::Input::QueueText(c.typed); // typed, pasted or composed: all arrive as text
        m.loop.Step();
        EXPECT_EQ(field->GetText(), c.text) << c.typed;
    }
    // The initial text is cut to the limit in code points, never inside a character.
    m.modals->CloseAll();
    // Each of these letters takes two bytes, so a cut after three bytes would split the second
    // one; three whole letters are six bytes. The dialog reuses its input field, so `field` still
    // points to the right one.
    m.modals->ShowNameInput("Name", "ЖЖЖЖЖЖЖЖ", 3, true, nullptr);
    EXPECT_EQ(field->GetText(), "ЖЖЖ");
}

TEST(MenuModals, StarsSetThemselvesAndThoseBeforeThemAndAReviewStartsEmpty) {
    Modals m;
    m.modals->ShowReview(m.Record<int>());
    ModalReview* review = m.modals->_review;
    EXPECT_EQ(review->StarsOn(), 0);
    // Indices count from 0, so tapping star 2 turns on three stars, and tapping star 0 later
    // leaves just one.
    m.loop.Tap(m.layer.ScreenCenter(*review->_stars[2]->GetGameObject()));
    m.loop.Step();
    EXPECT_EQ(review->StarsOn(), 3);
    m.loop.Tap(m.layer.ScreenCenter(*review->_stars[2]->GetGameObject())); // on already: stays on
    m.loop.Step();
    EXPECT_EQ(review->StarsOn(), 3);
    m.loop.Tap(m.layer.ScreenCenter(*review->_stars[0]->GetGameObject()));
    m.loop.Step();
    EXPECT_EQ(review->StarsOn(), 1);
    review->OnOK();
    // The same dialog object again: the star left on by the first review must not show in the
    // second.
    m.modals->ShowReview(m.Record<int>());
    EXPECT_EQ(review->StarsOn(), 0);
    review->OnClose();
    EXPECT_EQ(m.answers, (std::vector<std::string>{"1", "0"}));
}

TEST(MenuModals, TheBannerFitsTheFrameWidthAndIsFreedAnsweredOrNot) {
    Modals m;
    bool answered = false;
    // Turns true only if the callback ran and was given false; a callback that never ran would
    // leave it false.
    m.modals->ShowAd(nullptr, [&](bool yes) { answered = !yes; });
    EXPECT_TRUE(answered) << "no texture answers no at once";
    EXPECT_FALSE(m.modals->HasModals());

    auto texture = Host::Texture::Create(300, 150, Host::TextureFormat::RGBA32, false);
    // Watches the texture without keeping it alive.
    std::weak_ptr<Host::Texture> weak = texture;
    m.modals->ShowAd(texture, nullptr);
    ModalAd* ad = m.modals->_ad;
    EXPECT_EQ(ad->_image->GetSprite()->GetTexture(), texture);
    auto* image = Host::UI::RectTransform::Of(ad->_image->GetGameObject());
    // The 300 x 150 picture is enlarged three times to a width of 900, which makes the height 450
    // and keeps its proportions.
    EXPECT_FLOAT_EQ(image->GetSizeDelta().x, 900);
    EXPECT_FLOAT_EQ(image->GetSizeDelta().y, 450);
    // Drops the test's own reference, which would otherwise keep the texture alive whatever the
    // dialog does.
    texture.reset();
    m.modals->CloseAll(); // no answer runs, and the texture still goes
    m.loop.Step();
    EXPECT_EQ(ad->_image->GetSprite()->GetTexture(), Host::Texture::Black());
    // Two outcomes count as freed: the last reference is gone, or something still holds the object
    // but its texture has been destroyed. The order matters, as lock() gives null once the pointer
    // has expired.
    EXPECT_TRUE(weak.expired() || weak.lock()->IsDestroyed());
    EXPECT_FALSE(static_cast<bool>(ad->callback));

    auto second = Host::Texture::Create(300, 150, Host::TextureFormat::RGBA32, false);
    m.modals->ShowAd(second, nullptr);
    // The other way out, by an answer. Here the test keeps its reference so that it can still ask
    // the texture whether it was destroyed.
    ad->OnOK();
    m.loop.Step();
    EXPECT_TRUE(second->IsDestroyed());
}

TEST(MenuModals, AModalOverAScreenBlocksTheScreenUnderIt) {
    Modals m;
    m.menu->SetMainMenuButton(MainMenuUI::ButtonID::Shop, m.Call("shop"), false);
    Host::GameObject* shop = m.menu->_mainMenu->_content->FindChild("BtnShop");
    // A frame after the button is set up, before its position on the screen is asked for.
    m.loop.Step();
    m.modals->ShowMessage("", "Hello", nullptr);
    // Aims at the middle of the shop button, now under the message. Had the tap gone through,
    // "shop" would be in `calls`.
    m.loop.Tap(m.layer.ScreenCenter(*shop));
    m.loop.Step();
    EXPECT_TRUE(m.calls.empty());
}
