// How Convertir looks on any desktop: Fusion with a light palette of its own, the window's
// fonts and colours, and Qt's own texts in Spanish.
#pragma once

#include "fonts.h"
#include "palette.h"
#include "widget_look.h"

class QApplication;

namespace appearance {

// The style, font, palette and Qt's texts of the whole application, set before any control
// exists.
void setApplicationLook(QApplication &application);

} // namespace appearance
