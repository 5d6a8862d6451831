#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "player/engine/Timeline.h"

namespace Quillora::Player::UI {

// One reel of the slot machine: a vertical strip of symbol images inside a rectangle, spun freely
// or eased to a symbol. Plain object; the machine ticks it every frame.
class JackpotReel {
public:
    // Where a symbol's image sits inside the reel's rectangle.
    struct Image {
        float ownWidth = 100;  // the image's own width in canvas units
        float y = 0;
        float scale = 1;
    };

    // One image per symbol texture, given by its own width.
    JackpotReel(float rectWidth, const std::vector<float>& imageWidths);
    // The stop animation points back at the reel, so it stays where it was made.
    JackpotReel(const JackpotReel&) = delete;
    JackpotReel& operator=(const JackpotReel&) = delete;

    float rectWidth = 0;
    std::vector<Image> images;
    float position = 0;      // 0..1; symbol i is centred at i / n
    float speed = 0;         // strip turns per second
    int symbol = -1;         // the symbol last rolled to, -1 when none
    float centreScale = 1;
    std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();

    int Count() const { return static_cast<int>(images.size()); }
    // Eases the strip one full turn plus the way to target; onSet runs when it has arrived.
    void RollTo(int target, std::function<void()> onSet);
    bool IsRolling() const;
    void Spin(float turnsPerSecond);
    void Reset();
    // Advances the stop animation and the free spin, then lays the images out. Allocation-free.
    void Tick(float dt);

private:
    bool stopping = false; // a stop animation is under way (the timeline has steps to run)

public:
    static constexpr float SlotHeight = 0.8f;     // of the reel's width, per symbol
    static constexpr float SymbolWidth = 0.7f;    // of the reel's width
    static constexpr float CentreWindow = 0.3f;   // of a slot, either side of the centre
};

} // namespace Quillora::Player::UI
