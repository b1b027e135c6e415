#pragma once

#include <QSize>

namespace sonavra {

// The size the window opens at: the phone's 390 x 844 points where the screen's available area
// holds it with room for the window's frame, else the phone's proportions scaled down to fit,
// and never narrower than the narrowest phone the screens are laid out for; on a screen too
// small even for that, as much as the area holds.
QSize fittedWindowSize(QSize availableArea);

inline constexpr QSize kPhoneWindowSize{390, 844};
inline constexpr int kNarrowestWindowWidth = 320;
inline constexpr QSize kWindowFrameAllowance{16, 48}; // a title bar and borders, roughly

} // namespace sonavra
