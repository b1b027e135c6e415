#include "shell/app/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace sonavra {

QSize fittedWindowSize(QSize availableArea)
{
    if (availableArea.isEmpty())
        return kPhoneWindowSize; // no screen to go by
    const int roomWidth = std::max(1, availableArea.width() - kWindowFrameAllowance.width());
    const int roomHeight = std::max(1, availableArea.height() - kWindowFrameAllowance.height());
    const double scale = std::min(
        {1.0, double(roomWidth) / kPhoneWindowSize.width(), double(roomHeight) / kPhoneWindowSize.height()});
    const QSize scaled(int(std::lround(kPhoneWindowSize.width() * scale)),
                       int(std::lround(kPhoneWindowSize.height() * scale)));
    if (scaled.width() >= kNarrowestWindowWidth)
        return scaled;
    // Too low for the proportions at a usable width: the usable width, and the height there is.
    return {std::min(kNarrowestWindowWidth, roomWidth), std::min(kPhoneWindowSize.height(), roomHeight)};
}

} // namespace sonavra
