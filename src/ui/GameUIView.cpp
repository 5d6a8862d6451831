/*
 * Carries backlog and text settings between the view's panels and its listener, and draws the
 * layer into a render target on request. For a drawing, RenderTo takes a layout from LayoutFor,
 * applies it, renders and restores the old one. LayoutFor changes no state and only logs.
 */
#include "ui/GameUIView.h"

#include <cmath>

#include "host/core/Log.h"
#include "host/render/Camera.h"
#include "host/render/RenderTarget.h"
#include "ui/BacklogUI.h"
#include "ui/GameTextUI.h"
#include "ui/QuestionUI.h"

namespace Quillora::Player::UI {

namespace {

bool Finite(Host::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Host::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

GameUIView::GameUIView() { instance = this; }

// Clears the pointer only if it is this view's: destroying an older view leaves the newer one
// current.
GameUIView::~GameUIView() {
    if (instance == this) instance = nullptr;
}

GameUIView* GameUIView::Instance() { return instance; }

void GameUIView::SetJapaneseText(bool on) {
    if (_textBox) _textBox->SetJapaneseText(on);
    if (_questions) _questions->japaneseText = on;
}

// Only reports the request; the panel opens when ShowBacklog is called with the text.
void GameUIView::OnBacklogBtn() {
    if (onBacklogVisibility) onBacklogVisibility(true);
}

void GameUIView::ShowBacklog(const std::string& text) {
    if (!_backlog) return;
    _backlog->SetVisible(true);
    _backlog->SetText(text);
    // The panel may outlive the view, so the callback holds it weakly and does nothing once it is
    // gone.
    _backlog->onClosed = [self = Weak<GameUIView>()] {
        if (auto view = self.lock(); view && view->onBacklogVisibility) view->onBacklogVisibility(false);
    };
}

void GameUIView::CloseBacklog() {
    if (_backlog) _backlog->SetVisible(false);
    // Reported even when there is no panel.
    if (onBacklogVisibility) onBacklogVisibility(false);
}

std::optional<UiCanvas::Layout> GameUIView::LayoutFor(int width, int height, const UiCanvas::Layout& current,
                                                      const std::optional<UiCanvas::Scaler>& scaler,
                                                      float orthographicSize) {
    if (width <= 0 || height <= 0) {
        Host::Log::Error("The in-game interface cannot be drawn into a target of no size");
        return std::nullopt;
    }
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    UiCanvas::Layout layout = current;
    // Height is matched and width follows the target. With a 1920 x 1080 canvas and reference, a
    // 1000 x 500 target gives 2160 x 1080: dx is 240, split 120 to each side by a centred pivot.
    if (scaler && scaler->mode == UiCanvas::ScaleMode::ScaleWithScreenSize) {
        const float refH = scaler->referenceResolution.y;
        const Host::Vec2 size = current.Size();
        const float dx = w / h * refH - size.x;
        const float dy = refH - size.y;
        layout.offsetMin = current.offsetMin - Host::Vec2{dx * current.pivot.x, dy * current.pivot.y};
        layout.offsetMax = current.offsetMax + Host::Vec2{dx * (1 - current.pivot.x), dy * (1 - current.pivot.y)};
        const float newHeight = layout.Size().y;
        // Written as a negation so that NaN fails too.
        if (!(newHeight > 0)) {
            Host::Log::Error("The in-game interface's reference resolution has no height");
            return std::nullopt;
        }
        // Makes the canvas exactly as high as the camera's view, 2 * orthographicSize.
        const float s = 2 * orthographicSize / newHeight;
        layout.scale = {s, s, s};
    } else if (scaler && scaler->mode != UiCanvas::ScaleMode::ConstantPixelSize) {
        Host::Log::Error(UnsupportedScalerMessage);
        return current; // drawn as it is
    } else {
        const float factor = scaler ? scaler->scaleFactor : 1;
        if (!(factor > 0)) {
            Host::Log::Error("The in-game interface's scale factor is not above 0");
            return std::nullopt;
        }
        // With factor 2, a 1000 x 500 target gives a 500 x 250 canvas and s = 10 / 250 = 0.04, so
        // its world height is FixedWorldHeight.
        const float k = 1 / factor;
        layout.offsetMin = {-w / 2 * k, -h / 2 * k};
        layout.offsetMax = {w / 2 * k, h / 2 * k};
        const float s = FixedWorldHeight / (k * h);
        layout.scale = {s, s, 0};
    }
    // Catches overflow and NaN from extreme inputs before they reach the canvas.
    if (!Finite(layout.offsetMin) || !Finite(layout.offsetMax) || !Finite(layout.scale)) {
        Host::Log::Error("The in-game interface cannot be laid out for that target");
        return std::nullopt;
    }
    return layout;
}

void GameUIView::RenderTo(Host::RenderTarget* target) {
    if (!target || !_camera || !_canvas) return;
    // Typing is completed even if no layout is found below.
    if (_textBox) _textBox->CompleteText();
    const UiCanvas::Layout before = _canvas->GetLayout();
    auto layout = LayoutFor(target->Width(), target->Height(), before, _canvas->GetScaler(),
                            _camera->GetOrthographicSize());
    if (!layout) return;
    // The camera holds the target only for this call: a non-owning handle is enough.
    _camera->SetTargetTexture(Host::RenderTargetPtr(Host::RenderTargetPtr(), target));
    // The layout must be in place before Render, as the canvas is drawn with it.
    _canvas->SetLayout(*layout);
    _camera->Render();
    _camera->SetTargetTexture(nullptr);
    // The live layer keeps its own layout.
    _canvas->SetLayout(before);
}

} // namespace Quillora::Player::UI
