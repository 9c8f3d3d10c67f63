// How Convertir looks on any desktop: Fusion with a light palette of its own, the window's
// fonts and colours, and Qt's own texts in Spanish.
#pragma once

#include "fonts.h"
#include "palette.h"
#include "widget_look.h"

class QApplication;

namespace appearance {

// The style, palette and Qt's texts of the whole application, and its font, set before any
// control exists; the font needs fontconfig read, the rest does not.
void setApplicationStyle(QApplication &application);
void setApplicationFont();
void setApplicationLook(QApplication &application); // both

} // namespace appearance
