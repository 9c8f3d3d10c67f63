// Where the window opens on its screen.
#pragma once

#include <QPoint>

class QScreen;
class QSize;

namespace placement {

// The top-left corner of a window whose frame is `frame` big, on `screen`, at the fonts' `dpi`:
// centred 500 twips below the top of the screen, as designed, wherever that keeps it wholly on
// the screen's free area (the screen less the panels); else moved the least that does, so that
// no control a user needs is off the screen.
QPoint windowPlace(const QScreen &screen, const QSize &frame, int dpi);

} // namespace placement
