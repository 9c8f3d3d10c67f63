// The placement rule: the designed place, or the least move that keeps the window on the screen.
#include "placement.h"

#include "layout.h"

#include <QRect>
#include <QScreen>
#include <QtGlobal>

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

// The screen's free area in the window's own (logical) pixels. Qt 6.11.2 on X11 reports it with
// its size scaled by the device pixel ratio and its offset from the screen's corner not: at 2x on
// a 1024x768 screen with a 64 px panel at the left, 64,0 480x384 rather than 32,0 480x384, an
// area reaching past the screen's right edge (6.4.2 and 6.8.2 scale both). A panel at the left
// or top makes such an area stick out of its screen unless a panel on the opposite side is at
// least (ratio - 1) times as large; that is the sign it needs mending. An area inside its
// screen is taken as Qt gives it, so with such a pair of panels the window may open too far
// from the left or top one, still whole on the screen. To check a newer Qt, run
// window.placement with this left out: the rows beside a left panel and below a top one at 1.5
// and 2 fail where Qt still reports it so.
QRect freeArea(const QScreen &screen)
{
    QRect area = screen.availableGeometry();
#if QT_VERSION >= QT_VERSION_CHECK(6, 11, 0)
    if (const QRect whole = screen.geometry(); !whole.contains(area)) {
        const qreal ratio = screen.devicePixelRatio();
        const QPoint offset = area.topLeft() - whole.topLeft();
        area.moveTopLeft(whole.topLeft() +
                         QPoint(qRound(offset.x() / ratio), qRound(offset.y() / ratio)));
    }
#endif
    return area;
}

} // namespace

QPoint windowPlace(const QScreen &screen, const QSize &frame, int dpi)
{
    const QRect whole = screen.geometry();
    const QPoint designed(whole.x() + qRound((whole.width() - frame.width()) / 2.0),
                          whole.y() + layout::pixels(layout::windowTop, dpi));
    return inside(QRect(designed, frame), freeArea(screen));
}

} // namespace placement
