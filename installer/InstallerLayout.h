#pragma once

#include <QPoint>
#include <QSize>

namespace peliko {

// The installer window's fixed geometry: a heading, the page, and Back and
// Continue in the bottom right corner, where a person finds them.
namespace InstallerLayout {
inline constexpr QSize kWindowSize{620, 440};
inline constexpr QSize kButtonSize{110, 32};
inline constexpr int kMargin = 20;
inline constexpr int kSpacing = 12;

// The middle of each button, in the window's coordinates.
constexpr QPoint continueButtonCentre() {
    return {kWindowSize.width() - kMargin - kButtonSize.width() / 2,
            kWindowSize.height() - kMargin - kButtonSize.height() / 2};
}
constexpr QPoint backButtonCentre() {
    return continueButtonCentre() - QPoint(kButtonSize.width() + kSpacing, 0);
}
} // namespace InstallerLayout

} // namespace peliko
