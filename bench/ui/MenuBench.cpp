// The menu layer at rest and rebuilding: the shop screen with its header countdown ticking and the
// main menu shown idle (frames should allocate nothing once steady), and a 30-row shop tab rebuilt
// through the shop against the same 30 rows of the same widgets built by hand in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"
#include "host/text/Font.h"
#include "host/ui/Selectable.h"
#include "support/AllocationCounter.h"
#include "ui/I18N.h"
#include "ui/LayerWidgets.h"
#include "ui/UiWidgets.h"
#include "ui/menu/LoadingUI.h"
#include "ui/menu/MenuLayer.h"
#include "ui/menu/MenuUI.h"

namespace {

using namespace Quillora::Player::UI;

std::int64_t clockSeconds = 63'900'000'000;

struct Menu {
    Host::TestLoop loop{1.0f / 60.0f};
    MenuLayer layer;
    Menu() {
        Host::Fonts::EnsureLoaded();
        I18N::SetI18N({{"SHOP_RUBIES_AMOUNT", "{0} rubies"}});
        LoadingUI::ResetStatics();
        CountdownLabelUI::clock = [] { return clockSeconds; };
        layer = MenuLayer::Create();
        loop.Step();
        LoadingUI::ShowLoadingScreen(false);
    }
    ~Menu() {
        CountdownLabelUI::clock = nullptr;
        LoadingUI::ResetStatics();
    }
    // Frames with the clock running: a second every 60 frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            static int frame = 0;
            if (++frame % 60 == 0) ++clockSeconds;
            loop.Step();
        }
    }
};

// "$<i>.99" (appended, not concatenated: GCC 12 warns falsely on `"$" + std::to_string(i)`).
std::string Price(int i) {
    std::string price = "$";
    price += std::to_string(i);
    price += ".99";
    return price;
}

std::vector<ShopItem> Rows(int n) {
    std::vector<ShopItem> items;
    for (int i = 0; i < n; ++i) items.push_back({ShopTab::Rubies, ShopCurrency::Ruby, Price(i), i * 10, false, [] {}});
    return items;
}

void BM_ShopHeaderCountdownTicking(benchmark::State& state) {
    Menu menu;
    menu.layer.menu->SetShopItems(Rows(6), nullptr);
    menu.layer.menu->ShowShop(ShopTab::Tickets);
    menu.layer.menu->SetTicketRefillTimer(3 * 3600);
    menu.layer.menu->SetVideoTimer(3600);
    menu.layer.menu->SetButtonsVisible(true);
    menu.Frames(240); // steady: layout built, labels shown
    Bench::AllocationScope allocations;
    for (auto _ : state) menu.Frames(1);
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_ShopHeaderCountdownTicking);

// The same with the clock standing still: the routine steps but no text changes.
void BM_ShopHeaderCountdownStill(benchmark::State& state) {
    Menu menu;
    menu.layer.menu->ShowShop(ShopTab::Tickets);
    menu.layer.menu->SetTicketRefillTimer(3 * 3600);
    menu.loop.Step(240);
    Bench::AllocationScope allocations;
    for (auto _ : state) menu.loop.Step();
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_ShopHeaderCountdownStill);

void BM_MainMenuIdle(benchmark::State& state) {
    Menu menu;
    for (int i = 0; i <= static_cast<int>(MainMenuUI::ButtonID::VKGroup); ++i)
        menu.layer.menu->SetMainMenuButton(static_cast<MainMenuUI::ButtonID>(i), [] {}, i % 3 == 0);
    menu.layer.menu->ShowMainMenu();
    menu.Frames(240);
    Bench::AllocationScope allocations;
    for (auto _ : state) menu.Frames(1);
    state.counters["allocs/frame"] = allocations.PerIteration(state.iterations());
}
BENCHMARK(BM_MainMenuIdle);

// A 30-row tab rebuilt by the shop (the old rows destroyed at the end of the frame).
void BM_ShopTabRebuild30(benchmark::State& state) {
    Menu menu;
    menu.layer.menu->ShowShop(ShopTab::Rubies);
    menu.Frames(2);
    auto items = Rows(30);
    for (auto _ : state) {
        menu.layer.menu->SetShopItems(items, nullptr);
        menu.loop.Step();
    }
}
BENCHMARK(BM_ShopTabRebuild30)->Unit(benchmark::kMicrosecond);

// The baseline: the same 30 rows of the same widgets made and destroyed by hand.
void BM_Build30RowsByHand(benchmark::State& state) {
    using namespace LayerWidgets;
    Menu menu;
    menu.layer.menu->ShowShop(ShopTab::Rubies);
    menu.Frames(2);
    Host::GameObject* content = menu.layer.menu->_shop->_content;
    for (auto _ : state) {
        for (const auto& child : std::vector(content->GetChildren())) child->Destroy();
        for (int i = 0; i < 30; ++i) {
            auto* row = Rect("RubyItem", content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150});
            auto* image = AddImage(row, PanelColor, true);
            auto* button = row->GetGameObject()->AddComponent<Host::UI::Button>();
            button->SetTargetGraphic(image);
            button->onClick.AddListener([] {});
            AddImage(Rect("Icon", row->GetGameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {110, 110}), TextColor);
            AddText(Rect("Info", row->GetGameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-60, 0}, {420, 80}),
                    Settings(36, Host::TextAnchor::MiddleLeft, false), TextColor, std::to_string(i * 10).append(" rubies"));
            auto* price = Rect("Price", row->GetGameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {240, 96});
            AddImage(price, ButtonOnColor);
            AddText(Filling("Text", price->GetGameObject()), Settings(32, Host::TextAnchor::MiddleCenter, false), MessageTextColor,
                    Price(i));
        }
        menu.loop.Step();
    }
}
BENCHMARK(BM_Build30RowsByHand)->Unit(benchmark::kMicrosecond);

} // namespace
