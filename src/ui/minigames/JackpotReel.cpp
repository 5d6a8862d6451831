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
    stopping = true;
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
    // The timeline builds its walking index on its first tick: done here, with the steps, so the
    // frames of the animation allocate nothing. (It starts the turn at once, as the next frame would.)
    t.Tick(0);
}

bool JackpotReel::IsRolling() const { return timeline->Remaining() > 0; }

void JackpotReel::Spin(float turnsPerSecond) {
    symbol = -1;
    speed = turnsPerSecond;
}

void JackpotReel::Reset() {
    timeline->Clear();
    stopping = false;
    position = 0;
    speed = 0;
    symbol = -1;
    centreScale = 1;
    Tick(0);
}

void JackpotReel::Tick(float dt) {
    // Only a stop animation has anything to advance; a free spin skips the timeline.
    if (stopping) {
        timeline->Tick(dt);
        stopping = timeline->Remaining() > 0;
    }
    position = Clamp01(Frac(position + speed * dt));
    const std::size_t n = images.size();
    if (n == 0) return;
    const float length = SlotHeight * rectWidth * static_cast<float>(n);
    const float inverseN = 1.0f / static_cast<float>(n);
    const float window = CentreWindow * length * inverseN;
    const float width = SymbolWidth * rectWidth, centre = centreScale, at = position;
    Image* image = images.data();
    for (std::size_t i = 0; i < n; ++i) {
        const float e = Clamp01(Frac(static_cast<float>(i) * inverseN - at + 0.5f)) - 0.5f;
        const float y = length * e;
        float g = width / image[i].ownWidth;
        if (std::fabs(y) < window) g *= centre;
        image[i].y = y;
        image[i].scale = g;
    }
}

} // namespace Quillora::Player::UI
