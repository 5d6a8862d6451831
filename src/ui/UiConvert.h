#pragma once

#include <cmath>
#include <limits>

namespace Quillora::Player::UI {

// A float truncated toward zero into an int: NaN gives 0, values beyond the int range saturate.
inline int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace Quillora::Player::UI
