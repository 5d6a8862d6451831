/*
 * Holds the one settings instance, made on the first call to Current.
 */
#include "download/DownloadSettings.h"

namespace Quillora::Player {

DownloadSettings& DownloadSettings::Current() {
    static DownloadSettings settings;
    return settings;
}

} // namespace Quillora::Player
