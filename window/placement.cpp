// The placement rule: the designed place, or the least move that keeps the window on the screen.
#include "placement.h"

#include "layout.h"

#include <QRect>
#include <QScreen>

#include <algorithm> // std::clamp

namespace placement {
namespace {

// The least move that brings `window` wholly inside `area`; a window larger than the area
// has its top-left corner at the area's, where the value box, the list and the result are.
QPoint inside(const QRect &window, const QRect &area)
{
    const auto along = [](int start, int length, int areaStart, int areaLength) {
        if (length >= areaLength)
            return areaStart;
        return std::clamp(start, areaStart, areaStart + areaLength - length);
    };
    return {along(window.x(), window.width(), area.x(), area.width()),
            along(window.y(), window.height(), area.y(), area.height())};
}

} // namespace

QPoint windowPlace(const QScreen &screen, const QSize &frame, int dpi)
{
    const QRect whole = screen.geometry();
    const QPoint designed(whole.x() + qRound((whole.width() - frame.width()) / 2.0),
                          whole.y() + layout::pixels(layout::windowTop, dpi));
    return inside(QRect(designed, frame), screen.availableGeometry());
}

} // namespace placement
