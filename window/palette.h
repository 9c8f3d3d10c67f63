// The window's colours, and the light palette every control starts from whatever the desktop's
// theme and colour scheme.
#pragma once

#include <QColor>
#include <QPalette>

class QApplication;

namespace appearance {

inline constexpr QColor lightYellow{255, 255, 192};
inline constexpr QColor navy{0, 0, 128};
inline constexpr QColor blue{0, 0, 192};
inline constexpr QColor red{255, 0, 0};
inline constexpr QColor darkOrange{192, 64, 0};
inline constexpr QColor resultBack{255, 255, 255}; // the classic caption-text colour

const QPalette &lightPalette();
// Sets the light palette for the application, its themed classes and tooltips, and puts it
// back whenever the desktop's theme or colour scheme changes.
void keepLightPalette(QApplication &application);

} // namespace appearance
