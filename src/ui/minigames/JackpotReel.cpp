#include "ui/minigames/JackpotReel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Quillora::Player::UI {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Frac(float v) { return v - std::floor(v); }

} // namespace

JackpotReel::JackpotReel(float width, const std::vector<float>& imageWidths) : rectWidth(width) {
    for (float w : imageWidths) images.push_back(Image{w > 0 ? w : 1.0f, 0, 1});
    Tick(0);
}

void JackpotReel::RollTo(int target, std::function<void()> onSet) {
    speed = 0;
    symbol = target;
    const float p = Count() > 0 ? static_cast<float>(target) / static_cast<float>(Count()) : 0.0f;
    Timeline& t = *timeline;
    t.Clear();
    t.AddLerp({}, t.EndTimeSeconds(), 1.0f, Easing::OutElastic,
              [this, p](float k) { position = Clamp01(Frac((p + 1) * k)); });
    t.AddLerp({}, t.EndTimeSeconds(), 0.2f, Easing::InQuad, [this](float k) { centreScale = 1 + 0.1f * k; });
    t.AddEvent({}, t.EndTimeSeconds(), [onSet = std::move(onSet)](float) {
        if (onSet) onSet();
    });
    t.AddLerp({}, t.EndTimeSeconds(), 0.4f, Easing::OutQuad, [this](float k) { centreScale = 1 + 0.1f * (1 - k); });
}

bool JackpotReel::IsRolling() const { return timeline->Remaining() > 0; }

void JackpotReel::Spin(float turnsPerSecond) {
    symbol = -1;
    speed = turnsPerSecond;
}

void JackpotReel::Reset() {
    timeline->Clear();
    position = 0;
    speed = 0;
    symbol = -1;
    centreScale = 1;
    Tick(0);
}

void JackpotReel::Tick(float dt) {
    // Only a stop animation has anything to advance; a free spin skips the timeline.
    if (timeline->Remaining() > 0) timeline->Tick(dt);
    position = Clamp01(Frac(position + speed * dt));
    const int n = Count();
    if (n == 0) return;
    const float length = SlotHeight * rectWidth * static_cast<float>(n);
    const float inverseN = 1.0f / static_cast<float>(n);
    const float window = CentreWindow * length * inverseN;
    for (int i = 0; i < n; ++i) {
        Image& image = images[static_cast<std::size_t>(i)];
        const float e = Clamp01(Frac(static_cast<float>(i) * inverseN - position + 0.5f)) - 0.5f;
        image.y = length * e;
        float g = SymbolWidth * rectWidth / image.ownWidth;
        if (std::fabs(image.y) < window) g *= centreScale;
        image.scale = g;
    }
}

} // namespace Quillora::Player::UI
