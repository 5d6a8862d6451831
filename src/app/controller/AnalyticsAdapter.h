#pragma once

#include <memory>

#include "app/SessionServices.h"

namespace Quillora::Player::Tellcore {

class AnalyticsTracker;

// The platform's analytics tracker as the server session and the play controller see it.
// The device information of the platform's native plug-in, as the server session reads it.
std::shared_ptr<DeviceInfo> MakePlatformDeviceInfo();
std::shared_ptr<SessionAnalytics> MakeSessionAnalytics(std::shared_ptr<AnalyticsTracker> tracker);

} // namespace Quillora::Player::Tellcore
